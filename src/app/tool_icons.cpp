/*
 * Supplies the tool-bar icons and two small glyphs. ToolIcon looks a button's object name up in a
 * fixed table and loads the matching SVG, returning a null icon for names not in the table.
 * ColorGlyph and SizeGlyph paint 24 x 24 icons through Draw, which prepares a transparent pixmap
 * at pixel ratio 2, antialiasing and a round-capped ink pen before calling the painting function.
 */
#include "app/tool_icons.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <functional>
#include <utility>

#include "app/svg_pictures.h"

namespace morvelo::app {

namespace {

constexpr int kIconSize = 24;
const QColor kInk(40, 40, 48);

QIcon Draw(const std::function<void(QPainter&)>& paint) {
  // 48 x 48 real pixels at ratio 2 make a 24 x 24 logical icon.
  QPixmap pixmap(kIconSize * 2, kIconSize * 2);  // sharp on high-density screens
  pixmap.setDevicePixelRatio(2.0);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kInk, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  paint(p);
  p.end();
  return QIcon(pixmap);
}

// The picture of each tool-bar button, by the button's object name, under
// resources/icons/tools/.
constexpr std::pair<const char*, const char*> kToolPictures[] = {
    {"newWorkButton", "new_work"},
    {"openWorkButton", "open_work"},
    {"saveWorkButton", "save_work"},
    {"renameWorkButton", "rename_work"},
    {"publishWorkButton", "publish_work"},
    {"worksCentreButton", "works_centre"},
    {"microblogButton", "follow"},
    {"pointerTool", "pointer"},
    {"mediumBrushTool", "medium_brush"},
    {"smallBrushTool", "small_brush"},
    {"fountainPenTool", "fountain_pen"},
    {"pencilTool", "pencil"},
    {"airbrushTool", "airbrush"},
    {"eraserTool", "eraser"},
    {"areaClearTool", "area_clear"},
    {"clearCanvasButton", "clear_canvas"},
    {"areaMoveTool", "area_move"},
    {"colorMixerButton", "color_mixer"},
    {"dashedLineTool", "dashed_line"},
    {"straightLineTool", "straight_line"},
    {"verticalLineTool", "vertical_line"},
    {"horizontalLineTool", "horizontal_line"},
    {"fillStyleButton", "fill_style"},
    {"colorFillTool", "color_fill"},
    {"rectangleTool", "rectangle"},
    {"circleTool", "circle"},
    {"shapeChooserButton", "shape_library"},
    {"textTool", "text"},
};

}  // namespace

QIcon ToolIcon(const QString& name) {
  // A linear search of the table, where the first matching button name wins.
  for (const auto& [button, picture] : kToolPictures) {
    if (name == QLatin1String(button)) return SvgIcon(QStringLiteral("icons/tools/") + picture);
  }
  return QIcon();
}

QIcon ColorGlyph(const QColor& color) {
  return Draw([color](QPainter& p) {
    // The colour fills the square, while its outline keeps the ink pen that Draw set.
    p.setBrush(color);
    p.drawRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
  });
}

QIcon SizeGlyph(int pen_size) {
  return Draw([pen_size](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // The bar is centred on y = 12; pen_size 4 gives a thickness of 6.0, spanning y 9 to 15, and
    // pen_size 20 clamps to 8, giving 12.0, spanning y 6 to 18.
    const double thickness = std::clamp(pen_size, 1, 8) * 1.5;
    p.drawRect(QRectF(3, 12 - thickness / 2, 18, thickness));
  });
}

}  // namespace morvelo::app

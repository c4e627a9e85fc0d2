/*
 * Makes bar pixmaps for colour and size buttons and installs them as button icons, on the button's
 * default action when it has one.
 */
#include "app/palettes/palette_glyphs.h"

#include <QAbstractButton>
#include <QAction>
#include <QPainter>
#include <QToolButton>

namespace morvelo::app {

namespace {

QPixmap Bar(int width, int height, const QColor& color) {
  // The pixmap is at least one row high, but the fill uses the given height, so a size-0 bar stays
  // all white.
  QPixmap pixmap(width, std::max(1, height));
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  painter.fillRect(QRect(1, 0, width - 1, height), color);
  return pixmap;
}

void SetGlyph(QAbstractButton* button, const QPixmap& pixmap) {
  if (!button) return;
  // A tool button shows its default action's icon, so the glyph goes on the action.
  if (auto* tool = qobject_cast<QToolButton*>(button); tool && tool->defaultAction()) {
    tool->defaultAction()->setIcon(QIcon(pixmap));
  } else {
    button->setIcon(QIcon(pixmap));
  }
  // The icon size matches the pixmap, so the bar is shown unscaled.
  button->setIconSize(pixmap.size());
}

}  // namespace

QPixmap ColorGlyphPixmap(ColorRef color) { return Bar(24, 15, ToQColor(color)); }

QPixmap SizeGlyphPixmap(int size, int width) { return Bar(width, size, Qt::black); }

void PaintColorGlyph(QAbstractButton* button, ColorRef color) {
  SetGlyph(button, ColorGlyphPixmap(color));
}

void PaintSizeGlyph(QAbstractButton* button, int size) { SetGlyph(button, SizeGlyphPixmap(size)); }

void PaintSizeSample(QAbstractButton* button, int size) {
  SetGlyph(button, SizeGlyphPixmap(size, 100));
}

}  // namespace morvelo::app

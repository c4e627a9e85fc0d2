/*
 * Measures and rasterizes single text lines with Qt. A Font becomes a QFont, QFontMetrics gives
 * the advance and line height, and a line is painted into an 8-bit alpha image whose bytes become
 * the TextMask coverage. The mask's offsets place it relative to the line box's top-left.
 * InstallQtTextRasterizer installs the family substitutions first, then registers the rasterizer.
 */
#include "qttext/qt_text_rasterizer.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace morvelo {

namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace

QFont QtTextRasterizer::ToQFont(const Font& font) {
  QFont qfont(QString::fromStdString(font.Name));
  // The magnitude of PixelHeight is used, and at least 1, so a zero or negative height still gives
  // a positive pixel size.
  qfont.setPixelSize(std::max(std::abs(font.PixelHeight()), 1));
  qfont.setBold(font.Bold);
  qfont.setItalic(font.Italic);
  qfont.setUnderline(font.Underline);
  qfont.setStrikeOut(font.StrikeOut);
  return qfont;
}

TextExtent QtTextRasterizer::MeasureLine(const Font& font, std::string_view utf8) const {
  const QFontMetrics metrics(ToQFont(font));
  return TextExtent{metrics.horizontalAdvance(FromUtf8(utf8)), metrics.height()};
}

TextMask QtTextRasterizer::RenderLine(const Font& font, std::string_view utf8) const {
  TextMask mask;
  const QString text = FromUtf8(utf8);
  // Empty text gives a 0 x 0 mask with no coverage.
  if (text.isEmpty()) return mask;
  const QFont qfont = ToQFont(font);
  const QFontMetrics metrics(qfont);
  // The line box, widened by whatever glyphs (italics, accents) reach past it.
  const QRect box(0, 0, metrics.horizontalAdvance(text), metrics.height());
  // boundingRect is measured from the baseline; shifting it by the ascent puts it in the line
  // box's top-left coordinates.
  const QRect ink = metrics.boundingRect(text).translated(0, metrics.ascent());
  // One pixel of margin on each side for antialiased edges.
  const QRect area = box.united(ink).adjusted(-1, -1, 1, 1);
  QImage image(area.size(), QImage::Format_Alpha8);
  image.fill(0);
  QPainter painter(&image);
  painter.setFont(qfont);
  painter.setPen(Qt::black);  // alpha 255: full coverage
  // Moves the area's top-left to the image origin, with the baseline at the ascent.
  painter.drawText(QPoint(-area.left(), -area.top() + metrics.ascent()), text);
  painter.end();

  mask.Width = image.width();
  mask.Height = image.height();
  // Negative where ink reaches left of or above the line box.
  mask.OffsetX = area.left();
  mask.OffsetY = area.top();
  mask.Coverage.resize(size_t(mask.Width) * size_t(mask.Height));
  for (int y = 0; y < mask.Height; ++y) {
    // Copied row by row because scanlines may be padded, while Coverage holds exactly Width bytes
    // per row.
    std::memcpy(mask.Coverage.data() + size_t(y) * size_t(mask.Width), image.constScanLine(y),
                size_t(mask.Width));
  }
  return mask;
}

// Each named family falls back to the listed families, tried in order, when it is not installed.
void InstallFontSubstitutions() {
  QFont::insertSubstitutions(QStringLiteral("宋体"),
                             {QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC"),
                              QStringLiteral("AR PL SungtiL GB")});
  QFont::insertSubstitutions(QStringLiteral("楷体_GB2312"),
                             {QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL KaitiM GB")});
  QFont::insertSubstitutions(QStringLiteral("楷体"), {QStringLiteral("AR PL UKai CN")});
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("DejaVu Sans"), QStringLiteral("AR PL UMing CN")});
}

void InstallQtTextRasterizer() {
  InstallFontSubstitutions();
  SetTextRasterizer(std::make_shared<QtTextRasterizer>());
}

}  // namespace morvelo

#pragma once

#include <QPixmap>

#include "core/system/types.h"

class QAbstractButton;

namespace morvelo::app {

// The swatch of a colour button: 24 x 15, column 0 left white, the rest in
// `color`.
QPixmap ColorGlyphPixmap(ColorRef color);

// A size bar: `width` x `size` (at least 1 high), column 0 left white, the
// rest black.
QPixmap SizeGlyphPixmap(int size, int width = 24);

// Gives `button` a new swatch glyph. A button driven by an action gets the
// glyph on its action, which the button shows.
void PaintColorGlyph(QAbstractButton* button, ColorRef color);

// Gives `button` a black bar `size` pixels high, 24 wide.
void PaintSizeGlyph(QAbstractButton* button, int size);

// The size popup's variant: a bar 100 pixels wide.
void PaintSizeSample(QAbstractButton* button, int size);

// The colour of a ColorRef as Qt sees it.
inline QColor ToQColor(ColorRef color) {
  return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}
inline ColorRef FromQColor(const QColor& color) {
  return RGBColor(color.red(), color.green(), color.blue());
}

}  // namespace morvelo::app

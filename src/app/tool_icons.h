#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace morvelo::app {

// The tool-bar picture of the button with this object name, drawn from its
// SVG picture at whatever size and pixel ratio the button asks. Unknown names
// give an empty icon.
QIcon ToolIcon(const QString& component_name);

// A swatch of `color` for the colour buttons, 24 x 24 at up to twice the
// pixel density (these depend on the colour, so they are drawn in code).
QIcon ColorGlyph(const QColor& color);

// A horizontal stroke `pen_size` pixels thick (1-8) for the size button.
QIcon SizeGlyph(int pen_size);

}  // namespace morvelo::app

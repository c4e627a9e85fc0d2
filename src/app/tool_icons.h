#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace morvelo::app {

// The tool-bar picture of the button with this object name, drawn in code
// at 24 x 24 device-independent pixels. Unknown names give an empty icon.
QIcon ToolIcon(const QString& component_name);

// A swatch of `color` for the colour buttons.
QIcon ColorGlyph(const QColor& color);

// A horizontal stroke `pen_size` pixels thick (1-8) for the size button.
QIcon SizeGlyph(int pen_size);

}  // namespace morvelo::app

#pragma once

#include <QImage>

namespace morvelo::app {

// The colour mixer's chart, built from its description rather than stored as
// a picture: 145 x 144 pixels, 16 columns by 15 rows of 8 x 8 swatches on a
// 9-pixel pitch, with 1-pixel grid lines of RGB(120, 124, 135) from pixel 0.
// Row 1 holds 16 standard colours, row 2 a grey ramp, rows 3 to 15 thirteen
// hues 22.5 degrees apart (red to purple), each from a dark shade on the left
// through the full colour to a near-white tint on the right.
QImage MakeColorChart();

// The grid line colour.
inline constexpr QRgb kChartGridColor = 0xFF787C87;

}  // namespace morvelo::app

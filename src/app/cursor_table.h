#pragma once

#include <QCursor>

namespace morvelo::app {

// The program's own cursors, registered under the numbers the tools use.
inline constexpr int kCursorEraser = 81;       // "ERASER": eraser and area clear
inline constexpr int kCursorPen = 82;          // "PEN": pencil, airbrush, pen sizes
inline constexpr int kCursorBusy = 85;         // "BUSY": whole-screen wait
inline constexpr int kCursorEraser20 = 86;     // "ERASER20": registered only
inline constexpr int kCursorBrushPen = 87;     // "PENBRUSH": brush pen
inline constexpr int kCursorFountainPen = 88;  // "PENGB": fountain pen
inline constexpr int kCursorColorFill = 89;    // "COLORFILL": colour fill

// Draws the seven cursors from their SVG pictures at the pixel density of the
// sharpest screen and registers them. Calling it again replaces them.
void RegisterCursors();

// The cursor registered under `number`; the arrow for an unknown number.
QCursor CursorFromTable(int number);

// True once `number` has been registered.
bool IsCursorRegistered(int number);

}  // namespace morvelo::app

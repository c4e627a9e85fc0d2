#pragma once

// Writes a courseware page's drawing commands, the records that
// ReplayDrawCommands replays: a 4-byte opcode and a payload of the
// opcode's fixed size, little-endian. Positions are canvas pixels stored as
// 16-bit numbers (clamped to their range); pen widths are bytes (1..255);
// colours are indexes into the 40-colour table (NearestPaletteIndex).

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/system/types.h"

namespace morvelo {

enum class LineStyle : uint8_t { Dashed, Solid };
enum class ShapeFill : uint8_t { Outline, Filled };

// The font of a text command.
struct CommandFont {
  std::string_view Name;  // UTF-8, stored as GBK (at most 50 bytes)
  int PointSize = 11;
  ColorRef Color = 0x000001;  // any colour: text keeps its own
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
};

class DrawCommandWriter {
 public:
  // Opcode 2: the start of the next line.
  void MoveTo(Point at);
  // Opcode 0: a line from the last point to `to` with a round pen; `to`
  // becomes the last point.
  void LineTo(Point to, int width, uint8_t color_index);
  // Opcode 3: a straight line, solid or dashed.
  void StraightLine(Point from, Point to, int width, uint8_t color_index, LineStyle style);
  // Opcodes 5 and 6: a rectangle or an ellipse between two corners, in any
  // order.
  void Rectangle(Point a, Point b, int width, uint8_t color_index, ShapeFill fill);
  void Ellipse(Point a, Point b, int width, uint8_t color_index, ShapeFill fill);
  // Opcode 17: text whose first line's top-left corner is `at`; lines
  // separated by "\n". The text is stored as GBK, cut at a character
  // boundary to 1023 bytes.
  void Text(Point at, std::string_view utf8_lines, const CommandFont& font);
  // Opcode 12: the whole drawing cleared (mode 0), or the rectangle between
  // two corners (mode 1; negative positions count as 0).
  void ClearAll();
  void ClearArea(Point a, Point b);
  // Opcode 1: the 24 x 24 square from `at` erased.
  void EraseSquare(Point at);
  // Opcode 18: the piece between two corners lifted (mode 0) and stamped
  // stretched into the rectangle `placed` (mode 2).
  void MoveArea(Rect from, Rect placed);
  // Records written elsewhere, appended as they are.
  void AppendRecords(const std::vector<uint8_t>& records);

  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  std::vector<uint8_t> TakeBytes() { return std::move(m_bytes); }

 private:
  // Starts a record: the opcode and its zeroed payload; returns the
  // payload's offset.
  size_t Begin(uint8_t opcode, size_t payload_size);
  void Put16(size_t at, int value);
  void Put32(size_t at, int32_t value);
  void PutShape(uint8_t opcode, Point a, Point b, int width, uint8_t color_index, ShapeFill fill);

  std::vector<uint8_t> m_bytes;
};

}  // namespace morvelo

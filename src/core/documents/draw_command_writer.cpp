/*
 * Builds a flat byte buffer of drawing records in the order the public methods are called. Each
 * method calls Begin, which appends the opcode as one byte followed by three zero bytes and a
 * zeroed payload of the opcode's fixed size. The method then fills chosen payload offsets with
 * Put16, Put32 or single bytes, and every offset it skips stays zero. Bytes exposes the buffer,
 * TakeBytes moves it out, and AppendRecords splices in prebuilt records unchanged.
 */
#include "core/documents/draw_command_writer.h"

#include <algorithm>

#include "core/system/encoding.h"

namespace morvelo {
namespace {

// Text command layout (payload offsets).
constexpr size_t kTextBytes = 1024;
// The text field runs from offset 6 to 1029. The flags, the 51-byte font name (1033 to 1083), the
// charset, the colour and the size follow it, and the size fills the last four bytes of the
// 1096-byte payload.
constexpr size_t kTextItalicAt = 1030;
constexpr size_t kTextBoldAt = 1031;
constexpr size_t kTextUnderlineAt = 1032;
constexpr size_t kFontNameAt = 1033;
constexpr size_t kFontNameBytes = 51;
constexpr size_t kCharsetAt = 1084;
constexpr size_t kTextColorAt = 1088;
constexpr size_t kTextSizeAt = 1092;
constexpr uint8_t kGb2312Charset = 134;

// A width below 1 becomes 1 and one above 255 becomes 255, so 0 gives 1 and 300 gives 255.
uint8_t PenWidth(int width) { return uint8_t(std::clamp(width, 1, 255)); }

}  // namespace

// For example, on an empty buffer Begin(2, 6) grows it to 1 + 3 + 6 = 10 bytes and returns 4, the
// payload's first offset.
size_t DrawCommandWriter::Begin(uint8_t opcode, size_t payload_size) {
  m_bytes.push_back(opcode);
  m_bytes.insert(m_bytes.end(), 3 + payload_size, 0);
  return m_bytes.size() - payload_size;
}

void DrawCommandWriter::Put16(size_t at, int value) {
  // Out-of-range values are clamped before the cast and written low byte first: 40000 is stored as
  // 32767 (bytes FF 7F), and -1 as FF FF.
  const auto v = uint16_t(int16_t(std::clamp(value, -32768, 32767)));
  m_bytes[at] = uint8_t(v);
  m_bytes[at + 1] = uint8_t(v >> 8);
}

void DrawCommandWriter::Put32(size_t at, int32_t value) {
  // Writes little-endian two's complement, with byte i taking bits 8i to 8i+7.
  for (int i = 0; i < 4; ++i) m_bytes[at + size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
}

void DrawCommandWriter::MoveTo(Point at) {
  const size_t p = Begin(2, 6);
  Put16(p, at.X);
  Put16(p + 2, at.Y);
}

void DrawCommandWriter::LineTo(Point to, int width, uint8_t color_index) {
  // The width sits at offset 6 and the colour index at 7, while payload bytes 4-5 and 8-9 stay
  // zero.
  const size_t p = Begin(0, 10);
  Put16(p, to.X);
  Put16(p + 2, to.Y);
  m_bytes[p + 6] = PenWidth(width);
  m_bytes[p + 7] = color_index;
}

void DrawCommandWriter::StraightLine(Point from, Point to, int width, uint8_t color_index,
                                     LineStyle style) {
  const size_t p = Begin(3, 14);
  // Dashed is stored as 0 and Solid as 1, and byte 3 and bytes 12-13 stay zero.
  m_bytes[p] = style == LineStyle::Dashed ? 0 : 1;
  m_bytes[p + 1] = PenWidth(width);
  m_bytes[p + 2] = color_index;
  Put16(p + 4, from.X);
  Put16(p + 6, from.Y);
  Put16(p + 8, to.X);
  Put16(p + 10, to.Y);
}

void DrawCommandWriter::PutShape(uint8_t opcode, Point a, Point b, int width, uint8_t color_index,
                                 ShapeFill fill) {
  const size_t p = Begin(opcode, 14);
  // Rectangle and Ellipse both use this layout and differ only in the opcode.
  m_bytes[p] = fill == ShapeFill::Filled ? 1 : 0;
  m_bytes[p + 1] = PenWidth(width);
  m_bytes[p + 2] = color_index;
  Put16(p + 4, a.X);
  Put16(p + 6, a.Y);
  Put16(p + 8, b.X);
  Put16(p + 10, b.Y);
}

void DrawCommandWriter::Rectangle(Point a, Point b, int width, uint8_t color_index,
                                  ShapeFill fill) {
  PutShape(5, a, b, width, color_index, fill);
}

void DrawCommandWriter::Ellipse(Point a, Point b, int width, uint8_t color_index, ShapeFill fill) {
  PutShape(6, a, b, width, color_index, fill);
}

void DrawCommandWriter::Text(Point at, std::string_view utf8_lines, const CommandFont& font) {
  const size_t p = Begin(17, 1096);
  Put16(p, at.X);
  Put16(p + 2, at.Y);
  // Lines as CR LF; the field keeps a terminating zero.
  std::string text;
  // Each bare CR is dropped and each LF becomes CR LF, so "a\r\nb" and "a\nb" both come out as
  // "a\r\nb", and a lone CR vanishes.
  for (char c : utf8_lines) {
    if (c == '\n')
      text += "\r\n";
    else if (c != '\r')
      text += c;
  }
  // The limit passed is one less than the 1024-byte field, which leaves room for the zero the
  // field keeps.
  CopyTextToFixedBuffer(Utf8ToGbk(text), &m_bytes[p + 6], kTextBytes - 1);
  m_bytes[p + kTextItalicAt] = font.Italic ? 1 : 0;
  m_bytes[p + kTextBoldAt] = font.Bold ? 1 : 0;
  m_bytes[p + kTextUnderlineAt] = font.Underline ? 1 : 0;
  // The font name follows the same rule: at most 50 of its 51 bytes, with the last byte left for
  // the terminating zero.
  CopyUtf8ToFixedGbkField(font.Name, &m_bytes[p + kFontNameAt], kFontNameBytes - 1);
  m_bytes[p + kCharsetAt] = kGb2312Charset;
  Put32(p + kTextColorAt, font.Color);
  Put32(p + kTextSizeAt, font.PointSize);
}

// Every payload byte stays zero here, including the mode at offset 10, which ClearArea sets to 1.
void DrawCommandWriter::ClearAll() { Begin(12, 12); }

void DrawCommandWriter::ClearArea(Point a, Point b) {
  // x and y are signed, the far corner unsigned: corners are stored in
  // order, the far one clamped at 0 (nothing left of or above the canvas
  // is there to clear).
  const Rect r = NormalizeRect(Rect{a.X, a.Y, b.X, b.Y});
  const size_t p = Begin(12, 12);
  Put16(p, r.Left);
  Put16(p + 2, r.Top);
  // A far corner left of or above the canvas becomes 0 (Right -5 gives 0), while the near corner
  // keeps its sign through Put16.
  const auto far_x = uint16_t(std::clamp(r.Right, 0, 65535));
  const auto far_y = uint16_t(std::clamp(r.Bottom, 0, 65535));
  m_bytes[p + 6] = uint8_t(far_x);
  m_bytes[p + 7] = uint8_t(far_x >> 8);
  m_bytes[p + 8] = uint8_t(far_y);
  m_bytes[p + 9] = uint8_t(far_y >> 8);
  m_bytes[p + 10] = 1;
}

void DrawCommandWriter::EraseSquare(Point at) {
  const size_t p = Begin(1, 8);
  Put16(p, at.X);
  Put16(p + 2, at.Y);
}

// The lift record (mode 0) must come before the stamp record (mode 2). In each record the four
// sides are 32-bit values at offsets 2 to 17, and bytes 0-1 and 19 stay zero.
void DrawCommandWriter::MoveArea(Rect from, Rect placed) {
  auto put = [this](const Rect& r, uint8_t mode) {
    const size_t p = Begin(18, 20);
    Put32(p + 2, r.Left);
    Put32(p + 6, r.Top);
    Put32(p + 10, r.Right);
    Put32(p + 14, r.Bottom);
    m_bytes[p + 18] = mode;
  };
  put(from, 0);
  put(placed, 2);
}

void DrawCommandWriter::AppendRecords(const std::vector<uint8_t>& records) {
  m_bytes.insert(m_bytes.end(), records.begin(), records.end());
}

}  // namespace morvelo

/*
 * Converts a WorkFileHeader to and from its 140-byte little-endian record, writing and reading
 * each field at a fixed offset through the Put/Get helpers. It also converts the work name between
 * UTF-8 and its fixed-size GBK field.
 */
#include "core/documents/work_file_header.h"

#include <algorithm>

#include "core/system/encoding.h"

namespace morvelo {
namespace {

// Values are stored low byte first; Put32 writes the two 16-bit halves in turn.
void Put16(uint8_t* at, uint32_t value) {
  at[0] = uint8_t(value);
  at[1] = uint8_t(value >> 8);
}
void Put32(uint8_t* at, uint32_t value) {
  Put16(at, value);
  Put16(at + 2, value >> 16);
}
uint16_t Get16(const uint8_t* at) { return uint16_t(at[0] | (at[1] << 8)); }
uint32_t Get32(const uint8_t* at) { return uint32_t(Get16(at)) | (uint32_t(Get16(at + 2)) << 16); }

}  // namespace

std::array<uint8_t, kWorkFileHeaderSize> WorkFileHeader::Serialize() const {
  // The record starts zeroed, so the unused bytes 15, 30–31 and 137–139 come out as zero.
  std::array<uint8_t, kWorkFileHeaderSize> b{};
  Put32(&b[0], uint32_t(CanvasWidth));
  Put32(&b[4], uint32_t(CanvasHeight));
  Put32(&b[8], uint32_t(CanvasColor));
  b[12] = NoResave;
  b[13] = BackgroundMode;
  b[14] = SteleLayout;
  Put16(&b[16], SteleSpacing);
  Put32(&b[20], uint32_t(SteleColor));
  Put16(&b[24], GridRows);
  Put16(&b[26], GridColumns);
  Put16(&b[28], GridCellSize);
  Put32(&b[32], uint32_t(GridColor));
  std::copy(WorkName.begin(), WorkName.end(), b.begin() + 36);
  b[136] = FormatMark;
  return b;
}

WorkFileHeader WorkFileHeader::Parse(std::span<const uint8_t> bytes) {
  std::array<uint8_t, kWorkFileHeaderSize> b{};
  // Short input is copied into a zeroed record, so missing trailing fields read as 0, and any
  // bytes past 140 are ignored. Example: 20 bytes fill the fields up to SteleSpacing and leave the
  // rest zero.
  std::copy_n(bytes.begin(), std::min(bytes.size(), b.size()), b.begin());
  WorkFileHeader h;
  h.CanvasWidth = int32_t(Get32(&b[0]));
  h.CanvasHeight = int32_t(Get32(&b[4]));
  h.CanvasColor = ColorRef(Get32(&b[8]));
  h.NoResave = b[12];
  h.BackgroundMode = b[13];
  h.SteleLayout = b[14];
  h.SteleSpacing = Get16(&b[16]);
  h.SteleColor = ColorRef(Get32(&b[20]));
  h.GridRows = Get16(&b[24]);
  h.GridColumns = Get16(&b[26]);
  h.GridCellSize = Get16(&b[28]);
  h.GridColor = ColorRef(Get32(&b[32]));
  std::copy_n(b.begin() + 36, kWorkNameSize, h.WorkName.begin());
  h.FormatMark = b[136];
  return h;
}

std::string WorkFileHeader::WorkNameUtf8() const {
  return FixedGbkFieldToUtf8(WorkName.data(), WorkName.size());
}

void WorkFileHeader::SetWorkNameUtf8(std::string_view utf8) {
  CopyUtf8ToFixedGbkField(utf8, WorkName.data(), WorkName.size());
}

}  // namespace morvelo

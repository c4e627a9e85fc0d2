#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/system/types.h"

namespace morvelo {

inline constexpr size_t kWorkFileHeaderSize = 140;
inline constexpr size_t kWorkNameSize = 100;

// Values of WorkFileHeader::BackgroundMode. A file holding 0 is read as plain.
inline constexpr uint8_t kBackgroundPlain = 1;
inline constexpr uint8_t kBackgroundGrid = 2;
inline constexpr uint8_t kBackgroundStele = 3;

// Values of WorkFileHeader::SteleLayout.
inline constexpr uint8_t kSteleVertical = 0;    // "竖向碑"
inline constexpr uint8_t kSteleHorizontal = 1;  // "横向碑"
inline constexpr uint8_t kSteleBoth = 2;        // "格子碑"

// The 140-byte description of a work at the start of every work file: canvas,
// background kind with the parameters of both backgrounds, and the work name.
// Little-endian at fixed offsets; Serialize and Parse write and read each
// field at its offset, so the in-memory layout never matters.
struct WorkFileHeader {
  int32_t CanvasWidth = 0;                        // offset 0
  int32_t CanvasHeight = 0;                       // 4
  ColorRef CanvasColor = 0;                       // 8
  uint8_t NoResave = 0;                           // 12: non-zero forbids saving the work again
  uint8_t BackgroundMode = 0;                     // 13: kBackground*
  uint8_t SteleLayout = 0;                        // 14: kStele*
  uint16_t SteleSpacing = 0;                      // 16
  ColorRef SteleColor = 0;                        // 20
  uint16_t GridRows = 0;                          // 24
  uint16_t GridColumns = 0;                       // 26
  uint16_t GridCellSize = 0;                      // 28
  ColorRef GridColor = 0;                         // 32
  std::array<uint8_t, kWorkNameSize> WorkName{};  // 36: GBK, zero-ended when shorter
  uint8_t FormatMark = 0;                         // 136: 1 in files we write; ignored on reading

  // The 140 bytes, padding and reserved bytes zero.
  std::array<uint8_t, kWorkFileHeaderSize> Serialize() const;
  // Reads the fields from `bytes`; bytes missing at the end count as zeros.
  static WorkFileHeader Parse(std::span<const uint8_t> bytes);

  // WorkName as UTF-8 (up to its first zero byte).
  std::string WorkNameUtf8() const;
  // Clears WorkName and copies the GBK form of `utf8` into it: at most 100
  // bytes, whole characters only.
  void SetWorkNameUtf8(std::string_view utf8);

  friend bool operator==(const WorkFileHeader&, const WorkFileHeader&) = default;
};

}  // namespace morvelo

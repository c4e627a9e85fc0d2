#pragma once

// The model characters of a work (范字) as its extension section
// kModelTextSectionTag stores them, so a reopened work shows them again:
//
//   u8       section version (1)
//   u8       mode: 0 none, 1 描红 (trace), 2 临摹 (copy)
//   varuint  length of the text, then the text in UTF-8 (at most
//            kMaxModelTextBytes)

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/system/result.h"

namespace morvelo {

inline constexpr size_t kMaxModelTextBytes = size_t(64) << 10;

// How the models are laid out; the numbers are stored.
enum class StoredModelMode : uint8_t {
  None = 0,
  Trace = 1,  // 描红: every cell holds its model
  Copy = 2,   // 临摹: a model at the start of each row
};

struct ModelTextSection {
  std::string Text;  // UTF-8
  StoredModelMode Mode = StoredModelMode::None;
  friend bool operator==(const ModelTextSection&, const ModelTextSection&) = default;
};

// The section's payload. Fails for a text above kMaxModelTextBytes or one
// that is not UTF-8.
Result<std::vector<uint8_t>> EncodeModelText(const ModelTextSection& models);

// Reads the payload; fails (ErrorKind::Damaged, or Unsupported for a newer
// version) for anything but a payload EncodeModelText could have written.
Result<ModelTextSection> DecodeModelText(std::span<const uint8_t> payload);

}  // namespace morvelo

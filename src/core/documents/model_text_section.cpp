/*
 * Converts the model-text section to and from its byte payload with ByteWriter and ByteReader.
 * Both directions require well-formed UTF-8 within kMaxModelTextBytes, so decoding accepts only
 * what encoding could produce.
 */
#include "core/documents/model_text_section.h"

#include <string_view>

#include "core/system/byte_io.h"

namespace morvelo {
namespace {

constexpr uint8_t kModelTextVersion = 1;

// Whether `text` is well-formed UTF-8: no stray continuation bytes, no
// overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view text) {
  // ASCII bytes advance one at a time; any other lead byte sets how many continuation bytes must
  // follow.
  size_t i = 0;
  while (i < text.size()) {
    const uint8_t b = uint8_t(text[i]);
    int extra;
    uint32_t cp;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      extra = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2;
      cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3;
      cp = b & 0x07;
    } else {
      // Rejects continuation bytes used as leads, 0xC0 and 0xC1 (always overlong), and 0xF5 upward
      // (beyond U+10FFFF).
      return false;
    }
    // With E4 B8 as the last two bytes, i=0 and extra=2, so 2 >= 2 and the check fails.
    if (i + size_t(extra) >= text.size()) return false;  // cut at the end
    for (int k = 1; k <= extra; ++k) {
      const uint8_t c = uint8_t(text[i + size_t(k)]);
      if ((c & 0xC0) != 0x80) return false;
      cp = cp << 6 | (c & 0x3F);
    }
    // ED A0 80 decodes to 0xD800, a surrogate, and F4 90 80 80 decodes to 0x110000, which is too
    // high; both fail.
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += size_t(extra) + 1;
  }
  return true;
}

Error Damaged(const std::string& why) {
  return MakeError(ErrorKind::Damaged, "范字数据已损坏：" + why);
}

}  // namespace

Result<std::vector<uint8_t>> EncodeModelText(const ModelTextSection& models) {
  // The length is checked before the slower UTF-8 scan.
  if (models.Text.size() > kMaxModelTextBytes)
    return MakeError(ErrorKind::TooLarge, "范字太长，无法保存。");
  if (!IsUtf8(models.Text)) return MakeError(ErrorKind::InvalidArgument, "范字不是有效的文字。");
  std::vector<uint8_t> payload;
  ByteWriter out(payload);
  out.Put8(kModelTextVersion);
  out.Put8(uint8_t(models.Mode));
  out.PutVarUint(models.Text.size());
  out.PutBytes(models.Text);
  return payload;
}

Result<ModelTextSection> DecodeModelText(std::span<const uint8_t> payload) {
  ByteReader in(payload);
  const uint8_t version = in.Get8();
  const uint8_t mode = in.Get8();
  // One check after both reads covers a payload too short to hold the version and the mode.
  if (in.Failed()) return Damaged("数据不完整。");
  if (version == 0) return Damaged("版本为 0。");
  if (version > kModelTextVersion)
    return MakeError(ErrorKind::Unsupported, "范字数据来自更新的版本，无法读取。");
  if (mode > uint8_t(StoredModelMode::Copy)) return Damaged("未知的范字方式。");
  const uint64_t size = in.GetVarUint();
  // The length is bounded before GetBytes, so a damaged varuint cannot request a huge copy.
  if (in.Failed() || size > kMaxModelTextBytes) return Damaged("文字长度无效。");
  const auto bytes = in.GetBytes(size_t(size));
  // Any bytes left after the text also count as damage.
  if (in.Failed() || !in.AtEnd()) return Damaged("文字长度与数据不符。");
  ModelTextSection models;
  models.Mode = StoredModelMode(mode);
  models.Text.assign(bytes.begin(), bytes.end());
  if (!IsUtf8(models.Text)) return Damaged("文字不是有效的 UTF-8。");
  return models;
}

}  // namespace morvelo

/*
 * Decodes and encodes UTF-8 by hand. DecodeOne reads one character at an offset and rejects
 * truncated, overlong, surrogate and out-of-range forms by returning 0. SingleCodePoint accepts a
 * text only when one such character fills it exactly. DecodeUtf8 walks a whole text, skipping bad
 * bytes. EncodeUtf8 produces the matching byte form.
 */
#include "core/teaching/utf8_characters.h"

namespace morvelo {

namespace {

// Decodes the character at `utf8[at]`; returns its length in bytes, or 0 when
// the bytes there are not a well-formed character.
size_t DecodeOne(std::string_view utf8, size_t at, char32_t& out) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(utf8[i]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  // Bytes below 0x80 are whole characters; a stray continuation byte (10xxxxxx) falls to the final
  // else and is rejected.
  if (lead < 0x80) {
    out = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is malformed.
  if (at + length > utf8.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits.
    value = (value << 6) | (byte(at + i) & 0x3F);
  }
  // The smallest value per length rejects overlong forms: C0 80 decodes to 0, which is below 0x80.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  out = value;
  return length;
}

}  // namespace

std::optional<char32_t> SingleCodePoint(std::string_view utf8) {
  if (utf8.empty()) return std::nullopt;
  char32_t value = 0;
  const size_t length = DecodeOne(utf8, 0, value);
  // Any trailing byte after the first character makes the length differ, so the text is refused.
  if (length == 0 || length != utf8.size()) return std::nullopt;
  return value;
}

std::string EncodeUtf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    // For values up to 0x10FFFF, c >> 18 is at most 4, so the lead byte stays in F0–F4.
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
  return out;
}

std::vector<char32_t> DecodeUtf8(std::string_view utf8) {
  std::vector<char32_t> out;
  size_t at = 0;
  while (at < utf8.size()) {
    char32_t value = 0;
    const size_t length = DecodeOne(utf8, at, value);
    if (length == 0) {
      // Skipping one byte resynchronises; continuation bytes after a bad lead are each rejected
      // and skipped in turn.
      ++at;
      continue;
    }
    out.push_back(value);
    at += length;
  }
  return out;
}

}  // namespace morvelo

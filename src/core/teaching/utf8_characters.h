#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvelo {

// The code point of a text that holds exactly one well-formed UTF-8
// character (no overlong forms, surrogates or values past U+10FFFF);
// nothing for anything else, the empty text included.
std::optional<char32_t> SingleCodePoint(std::string_view utf8);

// The UTF-8 form of a code point (which must be a valid scalar value).
std::string EncodeUtf8(char32_t code_point);

// The characters of a UTF-8 text, one code point each, in order; malformed
// bytes are skipped.
std::vector<char32_t> DecodeUtf8(std::string_view utf8);

}  // namespace morvelo

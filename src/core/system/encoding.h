#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvelo {

// Texts that other machines read (work names, courseware texts, multipart text
// fields) are GBK: Windows code page 936, a superset of GB2312. Everything
// local is UTF-8. The conversions go through glibc's iconv; they never fail.

// UTF-8 to GBK. A character GBK cannot hold (an emoji, most of CJK extension B)
// and every malformed UTF-8 sequence become one "?" each.
std::string Utf8ToGbk(std::string_view utf8);

// GBK to UTF-8. Decodes GBK (with the euro sign at 0x80, as code page 936 has
// it) and the four-byte sequences of GB18030, never strict GB2312, because data
// labelled GB2312 is often GBK. A byte that starts no valid character becomes
// U+FFFD, and decoding goes on with the next byte.
std::string GbkToUtf8(std::string_view gbk);

// The length in bytes of the GBK (or GB18030) character that starts `text`:
// 1 for ASCII and for bytes that start no multi-byte character, 2 for a lead
// byte 0x81-0xFE, 4 for a GB18030 four-byte sequence. Past the end of a
// truncated text the length can exceed text.size(): that character is cut.
std::size_t GbkCharLength(std::string_view text);

// Sets the first `size` bytes of `buffer` to 0, then copies the leading bytes
// of the GBK text `gbk`: at most `size`, and only whole characters. A
// two-byte character that would not fit entirely is left out, since half a
// character is corrupted data for every reader. Returns the number of bytes copied. No terminating
// zero is promised when the text fills the field.
std::size_t CopyTextToFixedBuffer(std::string_view gbk, void* buffer, std::size_t size);

// Utf8ToGbk, then CopyTextToFixedBuffer.
std::size_t CopyUtf8ToFixedGbkField(std::string_view utf8, void* buffer, std::size_t size);

// Reads a fixed GBK field back: the bytes up to the first zero (or all `size`
// bytes), without a trailing incomplete character (a full field may end in
// half a character), decoded to UTF-8.
std::string FixedGbkFieldToUtf8(const void* buffer, std::size_t size);

}  // namespace morvelo

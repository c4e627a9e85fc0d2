/*
 * Tests conversion between UTF-8 and GBK text, and the helpers that store GBK in fixed-size byte
 * fields. Round trips and known byte pairs check the mapping. Characters GBK lacks become '?', and
 * invalid GBK decodes to the replacement character. GbkCharLength gives the byte length of the
 * character starting the text, and the fixed-field helpers must cut only between whole characters,
 * zero-fill the rest of the field and never write past it.
 */
#include "core/system/encoding.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace morvelo {
namespace {

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(Encoding, ChineseTextsSurviveTheRoundTrip) {
  const char* texts[] = {
      "",
      "plain ASCII ~!@#$%^&*()",
      "Vornel书法大师V2.0.0.6",
      "可以开始您的原创之路了。",
      "米字格，横竖碑；“引号”——《书名》",
      "繁體字與简体字",
      "欧元€",
      "全角ＡＢＣ１２３",
      "·…—～",
  };
  // Each text must come back unchanged, including empty text, the euro sign, full-width forms and
  // punctuation.
  for (const char* text : texts) EXPECT_EQ(GbkToUtf8(Utf8ToGbk(text)), text) << text;
}

TEST(Encoding, KnownBytes) {
  struct Row {
    const char* utf8;
    std::string gbk;
  };
  const Row rows[] = {
      {"中文", "\xD6\xD0\xCE\xC4"},
      {"a书b",
       "a\xCA\xE9"
       "b"},
      {"€", "\x80"},  // code page 936 has the euro sign at 0x80
      {"。", "\xA1\xA3"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Utf8ToGbk(row.utf8), row.gbk) << row.utf8;
    EXPECT_EQ(GbkToUtf8(row.gbk), row.utf8) << row.utf8;
  }
}

TEST(Encoding, WhatGbkCannotHoldBecomesAQuestionMark) {
  struct Row {
    const char* name;
    std::string utf8;
    std::string gbk;
  };
  const Row rows[] = {
      {"emoji",
       "a\xF0\x9F\x98\x80"
       "b",
       "a?b"},
      {"two emoji", "\xF0\x9F\x98\x80\xF0\x9F\x8E\xA8", "??"},
      {"CJK extension B", "\xF0\xA0\x80\x80", "?"},
      {"Korean",
       "\xED\x95\x9C"
       "字",
       "?\xD7\xD6"},
      {"stray continuation byte", "x\x80y", "x?y"},
      {"invalid byte", "\xFF", "?"},
      {"cut UTF-8 at the end", "中\xE4\xB8", "\xD6\xD0?"},
      {"overlong slash", "\xC0\xAF", "??"},
  };
  // Each unmappable character gives one '?', so two emoji give two. Invalid UTF-8 is not replaced
  // byte for byte: the overlong two-byte form gives two marks, while a sequence cut off at the end
  // gives one.
  for (const Row& row : rows) EXPECT_EQ(Utf8ToGbk(row.utf8), row.gbk) << row.name;
}

TEST(Encoding, DecodingInvalidGbkGivesReplacementCharacters) {
  struct Row {
    const char* name;
    std::string gbk;
    std::string utf8;
  };
  const Row rows[] = {
      {"lone lead byte at the end", "a\x81", "a\xEF\xBF\xBD"},
      {"0xFF",
       "\xFF"
       "b",
       "\xEF\xBF\xBD"
       "b"},
      {"GB18030 four-byte U+0080", "\x81\x30\x81\x30", "\xC2\x80"},
      {"GB18030 four-byte U+20000", "\x95\x32\x82\x36", "\xF0\xA0\x80\x80"},
  };
  // A lead byte with no trail byte, or a byte that starts no sequence, becomes U+FFFD, while
  // GB18030 four-byte sequences decode to their code points.
  for (const Row& row : rows) EXPECT_EQ(GbkToUtf8(row.gbk), row.utf8) << row.name;
}

TEST(Encoding, CharacterLength) {
  EXPECT_EQ(GbkCharLength(""), 0u);
  EXPECT_EQ(GbkCharLength("a"), 1u);
  EXPECT_EQ(GbkCharLength("\x80"), 1u);
  EXPECT_EQ(GbkCharLength("\xD6\xD0"), 2u);
  // A lone lead byte still reports 2, because the length comes from the lead byte, not from how
  // many bytes follow.
  EXPECT_EQ(GbkCharLength("\xD6"), 2u);
  EXPECT_EQ(GbkCharLength("\x81\x30\x81\x30"), 4u);
}

TEST(FixedBuffer, CutsOnlyAtACharacterBoundary) {
  const std::string zhong = "\xD6\xD0";  // 中
  const std::string four = "\x81\x30\x81\x30";
  struct Row {
    const char* name;
    std::string text;
    std::size_t size;
    std::size_t copied;
  };
  const Row rows[] = {
      {"short text", "abc", 10, 3},
      {"exact fit", "abcd", 4, 4},
      {"ASCII cut", "abcdef", 4, 4},
      {"51 characters into 100 bytes", Repeat(zhong, 51), 100, 100},
      {"odd cut point", "a" + Repeat(zhong, 50), 100, 99},
      {"odd cut, ASCII after", "a" + Repeat(zhong, 49) + "z", 100, 100},
      {"one byte field, two-byte character", zhong, 1, 0},
      {"zero size", "abc", 0, 0},
      {"text ends in half a character", "ab\xD6", 10, 2},
      {"four-byte character does not fit", "ab" + four, 5, 2},
      {"four-byte character fits", "ab" + four, 6, 6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::array<char, 128> buffer;
    // The buffer is filled with 0xAA so that any write beyond the given size shows up.
    buffer.fill('\xAA');
    ASSERT_LE(row.size, buffer.size());
    // In "odd cut point", the text is 'a' plus 50 two-byte characters, 101 bytes. 'a' and 49
    // characters fill 99 bytes, and the 50th would end at 101, so 99 bytes are copied.
    EXPECT_EQ(CopyTextToFixedBuffer(row.text, buffer.data(), row.size), row.copied);
    EXPECT_EQ(std::string(buffer.data(), row.copied), row.text.substr(0, row.copied));
    // Bytes after the copied text, up to size, are zeroed; an exact fit leaves no terminator.
    for (std::size_t i = row.copied; i < row.size; ++i) EXPECT_EQ(buffer[i], '\0') << i;
    for (std::size_t i = row.size; i < buffer.size(); ++i)
      ASSERT_EQ(buffer[i], '\xAA') << "wrote past the field at " << i;
  }
}

TEST(FixedBuffer, LongChineseNameIsCutToWholeCharacters) {
  // 60 Chinese characters: 120 bytes in GBK, into the 100-byte name field.
  std::string name = Repeat("书法", 30);
  std::array<char, 100> field;
  // 100 bytes hold 50 characters, which is 25 repeats of the pair.
  EXPECT_EQ(CopyUtf8ToFixedGbkField(name, field.data(), field.size()), 100u);
  EXPECT_EQ(FixedGbkFieldToUtf8(field.data(), field.size()), Repeat("书法", 25));

  std::string odd = "V" + name;
  // With 'V' first, 'V' and 49 characters take 99 bytes, and the 50th would need 101, so byte 99
  // is the zero fill.
  EXPECT_EQ(CopyUtf8ToFixedGbkField(odd, field.data(), field.size()), 99u);
  EXPECT_EQ(field[99], '\0');
  EXPECT_EQ(FixedGbkFieldToUtf8(field.data(), field.size()), "V" + Repeat("书法", 24) + "书");
}

TEST(FixedBuffer, ReadsFieldsBack) {
  struct Row {
    const char* name;
    std::string field;
    std::string utf8;
  };
  const Row rows[] = {
      {"zero-terminated", std::string("\xD6\xD0\xCE\xC4\0\0\0\0", 8), "中文"},
      {"full field", "\xD6\xD0\xCE\xC4", "中文"},
      {"bytes after the zero are ignored", std::string("ab\0cd", 5), "ab"},
      {"half a character at the end", "ab\xD6\xD0\xCE", "ab中"},
      {"half a character before the zero", std::string("a\xD6\0", 3), "a"},
      {"empty", std::string(4, '\0'), ""},
  };
  // Reading stops at the first zero or at the field's end, and a half character left at either
  // point is dropped.
  for (const Row& row : rows)
    EXPECT_EQ(FixedGbkFieldToUtf8(row.field.data(), row.field.size()), row.utf8) << row.name;
}

}  // namespace
}  // namespace morvelo

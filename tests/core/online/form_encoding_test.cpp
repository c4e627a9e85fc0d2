/*
 * Tests the text helpers used with the server. They cover form bodies of name=value pairs joined
 * by '&', percent-encoding of field text, line-end normalisation of replies, and trimming.
 */
#include "core/online/form_encoding.h"

#include <gtest/gtest.h>

namespace morvelo {
namespace {

TEST(FormEncoding, BodyOfTwoFields) {
  EXPECT_EQ(EncodeFormBody({{"user", "red pen"}, {"note", "a&b=c"}}),
            "user=red+pen&note=a%26b%3Dc");
  // An empty value still writes its name and '='.
  EXPECT_EQ(EncodeFormBody({{"user", "dave"}, {"passwd", ""}}), "user=dave&passwd=");
  EXPECT_EQ(EncodeFormBody({}), "");
}

TEST(FormEncoding, ReservedAndUnreservedBytes) {
  // Each of the 23 reserved characters, in a row.
  EXPECT_EQ(EncodeFormText("+&*%<>\"#{}|\\^~[]'?!=/:$"),
            "%2B%26%2A%25%3C%3E%22%23%7B%7D%7C%5C%5E%7E%5B%5D%27%3F%21%3D%2F%3A%24");
  EXPECT_EQ(EncodeFormText("aZ09-_.,;()@\t`"), "aZ09-_.,;()@\t`");
  // A multibyte UTF-8 character gets one uppercase %XX escape per byte.
  EXPECT_EQ(EncodeFormText("中"), "%E4%B8%AD");
  EXPECT_EQ(EncodeFormText("a b"), "a+b");
}

TEST(ResponseText, EveryLineEndsWithCrLf) {
  struct Row {
    const char* body;
    const char* text;
  } rows[] = {
      {"", ""},
      {"1", "1\r\n"},
      {"a\nb", "a\r\nb\r\n"},
      {"a\rb\r\n", "a\r\nb\r\n"},
      {"a\r\n\r\nb", "a\r\n\r\nb\r\n"},
      {"\n", "\r\n"},
  };
  // A bare "\n" or a bare "\r" becomes "\r\n", and existing pairs stay. A last line without an
  // ending gets one, and an empty body stays empty.
  for (const Row& row : rows) EXPECT_EQ(NormalizeResponseText(row.body), row.text) << row.body;
}

TEST(ResponseText, TrimRemovesSpacesAndControlCharacters) {
  EXPECT_EQ(TrimBlanks(" \t-1 \r\n"), "-1");
  // Bytes 0x01 and 0x1F count as blanks, so a string of only control characters trims to nothing.
  EXPECT_EQ(TrimBlanks("\x01\x1f"), "");
  EXPECT_EQ(TrimBlanks("a b"), "a b");
}

}  // namespace
}  // namespace morvelo

// The text rules every name, comment and form value passes through.

#include <gtest/gtest.h>

#include "server/class_space.h"
#include "server/html_writer.h"

namespace morvelo::server {
namespace {

TEST(TextRulesTest, Utf8IsCheckedStrictly) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {"中文 ✓ 🖌", true},
      {"\xC0\xAF", false},          // overlong "/"
      {"\xE0\x80\xAF", false},      // overlong "/" in three bytes
      {"\xED\xA0\x80", false},      // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xE4\xB8", false},          // cut short
      {"\x80", false},              // a lone continuation byte
      {"\xD6\xD0\xCE\xC4", false},  // GBK, not UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(TextRulesTest, NamesRefuseWhatCannotBeShownOrTyped) {
  EXPECT_EQ(ClassSpace::CheckName("小明"), "");
  EXPECT_EQ(ClassSpace::CheckName("'; DROP TABLE accounts; --"), "") << "only text, stored as such";
  for (const std::string& bad :
       {std::string(), std::string(65, 'a'), std::string("a\nb"), std::string("a\0b", 3),
        std::string(" padded"), std::string("\xC0\xAF")})
    EXPECT_NE(ClassSpace::CheckName(bad), "") << bad;
}

TEST(TextRulesTest, EscapeCoversContentAndQuotedAttributes) {
  EXPECT_EQ(Escape("<script>alert('x' & \"y\")</script>"),
            "&lt;script&gt;alert(&#39;x&#39; &amp; &quot;y&quot;)&lt;/script&gt;");
}

}  // namespace
}  // namespace morvelo::server

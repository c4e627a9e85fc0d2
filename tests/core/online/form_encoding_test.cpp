#include "core/online/form_encoding.h"

#include <gtest/gtest.h>

#include "core/online/http_request.h"

namespace morvelo {
namespace {

TEST(FormEncoding, BodyOfTwoFields) {
  EXPECT_EQ(EncodeFormBody({{"user", "red pen"}, {"note", "a&b=c"}}),
            "user=red+pen&note=a%26b%3Dc");
  EXPECT_EQ(EncodeFormBody({{"user", "dave"}, {"passwd", ""}}), "user=dave&passwd=");
  EXPECT_EQ(EncodeFormBody({}), "");
}

TEST(FormEncoding, ReservedAndUnreservedBytes) {
  // Each of the 23 reserved characters, in a row.
  EXPECT_EQ(EncodeFormText("+&*%<>\"#{}|\\^~[]'?!=/:$"),
            "%2B%26%2A%25%3C%3E%22%23%7B%7D%7C%5C%5E%7E%5B%5D%27%3F%21%3D%2F%3A%24");
  EXPECT_EQ(EncodeFormText("aZ09-_.,;()@\t`"), "aZ09-_.,;()@\t`");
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
  for (const Row& row : rows) EXPECT_EQ(NormalizeResponseText(row.body), row.text) << row.body;
}

TEST(ResponseText, TrimRemovesSpacesAndControlCharacters) {
  EXPECT_EQ(TrimBlanks(" \t-1 \r\n"), "-1");
  EXPECT_EQ(TrimBlanks("\x01\x1f"), "");
  EXPECT_EQ(TrimBlanks("a b"), "a b");
}

TEST(FormRequest, RequestLineAndHeaders) {
  auto url = ParseHttpUrl("http://acct.example:8080/space1/login");
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(FormRequestHead(*url, "www.vornel.example", 27),
            "POST /space1/login HTTP/1.1\r\n"
            "Host: acct.example:8080\r\n"
            "Accept: */*\r\n"
            "User-Agent: www.vornel.example\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\n"
            "Content-Length: 27\r\n"
            "Accept-Encoding: gzip, deflate\r\n"
            "Connection: Keep-Alive\r\n"
            "\r\n");
}

TEST(FormRequest, HostPortAndPathRules) {
  struct Row {
    const char* url;
    const char* host_line;
    const char* request_line;
  } rows[] = {
      {"http://h", "Host: h\r\n", "POST / HTTP/1.1\r\n"},
      {"https://h:443/a?b=c", "Host: h\r\n", "POST /a?b=c HTTP/1.1\r\n"},
      {"HTTPS://h:80?q", "Host: h\r\n", "POST /?q HTTP/1.1\r\n"},
      {"http://h:8443/", "Host: h:8443\r\n", "POST / HTTP/1.1\r\n"},
  };
  for (const Row& row : rows) {
    auto url = ParseHttpUrl(row.url);
    ASSERT_TRUE(url.ok()) << row.url;
    const std::string head = FormRequestHead(*url, "ua", 0);
    EXPECT_EQ(head.rfind(row.request_line, 0), 0u) << row.url;
    EXPECT_NE(head.find(row.host_line), std::string::npos) << row.url;
  }
  for (const char* bad :
       {"ftp://h/", "http://", "http://h:0/", "http://h:99999/", "h/x", "http://h:x/"})
    EXPECT_FALSE(ParseHttpUrl(bad).ok()) << bad;
}

}  // namespace
}  // namespace morvelo

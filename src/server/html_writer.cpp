/*
 * Builds server-rendered HTML. It escapes outside text into character references, wraps page
 * bodies in a shared frame whose navigation depends on who is logged in, formats timestamps and
 * returns the shared style sheet. RenderPage escapes the title and user name itself but inserts
 * the body verbatim, so callers must escape any outside text in the body first. The frame's
 * log-out form carries the CSRF token through CsrfField, which escapes the token as well.
 */
#include "server/html_writer.h"

#include <ctime>

namespace morvelo::server {

std::string Escape(std::string_view text) {
  std::string out;
  // Extra room because every escaped character grows the output: "a<b" becomes "a&lt;b", from 3
  // bytes to 6.
  out.reserve(text.size() + 16);
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // Every other byte, including the parts of UTF-8 multibyte characters, is copied
        // unchanged.
        out += c;
    }
  }
  return out;
}

std::string CsrfField(std::string_view token) {
  return "<input type=\"hidden\" name=\"csrf\" value=\"" + Escape(token) + "\">";
}

std::string FormatTime(int64_t seconds) {
  const std::time_t time = std::time_t(seconds);
  std::tm local{};
  // The reentrant form fills a local tm, so concurrent request threads do not share a static
  // buffer.
  localtime_r(&time, &local);
  char text[32];
  // The result is 16 characters, such as "2026-01-31 14:05", well inside the 32-byte buffer.
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

std::string RenderPage(std::string_view title, const PageHeader& header, std::string_view body) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>" +
      Escape(title) +
      " - Vornel原创空间</title><link rel=\"stylesheet\" href=\"/style.css\"></head><body>"
      "<header><a class=\"brand\" href=\"/space.html\">Vornel原创空间</a><nav>";
  // An empty user name means nobody is logged in, so the frame offers log-in and registration
  // links instead of the user menu.
  if (header.UserName.empty()) {
    page += "<a href=\"/login\">登录</a><a href=\"/register.html\">注册</a>";
  } else {
    page += "<span class=\"who\">" + Escape(header.UserName) + "</span>";
    if (header.IsTeacher) page += "<a href=\"/teacher\">教师管理</a>";
    // Log-out is a POST form that carries the CSRF field, not a plain link.
    page += "<form method=\"post\" action=\"/logout\" class=\"inline\">" +
            CsrfField(header.CsrfToken) + "<button type=\"submit\">退出</button></form>";
  }
  page += "</nav></header><main>";
  // Appended without escaping; the caller owns the body's HTML.
  page += body;
  page += "</main></body></html>\n";
  return page;
}

std::string_view StyleSheet() {
  // The raw string literal has static storage, so the returned view never dangles.
  return R"css(*{box-sizing:border-box}
body{margin:0;font:16px/1.6 "Noto Sans CJK SC","WenQuanYi Micro Hei",sans-serif;color:#222;background:#f6f4ef}
header{display:flex;flex-wrap:wrap;align-items:center;justify-content:space-between;gap:8px;padding:10px 16px;background:#8b1e1e;color:#fff}
header a,header button{color:#fff;text-decoration:none;margin-left:12px;background:none;border:0;font:inherit;cursor:pointer}
.brand{font-weight:bold;font-size:1.2em;margin-left:0}
.who{margin-left:12px;opacity:.85}
main{max-width:960px;margin:0 auto;padding:16px}
h1{font-size:1.5em;margin:.4em 0}
.gallery{display:grid;grid-template-columns:repeat(auto-fill,minmax(150px,1fr));gap:12px;list-style:none;padding:0}
.gallery li{background:#fff;border-radius:6px;overflow:hidden;box-shadow:0 1px 3px #0002}
.gallery a{color:inherit;text-decoration:none;display:block}
.gallery img{width:100%;height:150px;object-fit:cover;display:block;background:#eee}
.gallery .caption{padding:6px 8px;font-size:.9em;word-break:break-all}
.muted{color:#777;font-size:.85em}
.picture{max-width:100%;height:auto;background:#fff;box-shadow:0 1px 4px #0003}
form.card,section.card{background:#fff;padding:16px;border-radius:6px;box-shadow:0 1px 3px #0002;margin:12px 0}
label{display:block;margin:8px 0 2px}
input[type=text],input[type=password],textarea{width:100%;padding:10px;font:inherit;border:1px solid #bbb;border-radius:4px}
button,.button{display:inline-block;margin-top:12px;padding:10px 18px;font:inherit;background:#8b1e1e;color:#fff;border:0;border-radius:4px;text-decoration:none;cursor:pointer}
form.inline{display:inline}
form.inline button{margin-top:0;padding:2px 6px}
.error{color:#b00020;font-weight:bold}
.notice{color:#1b5e20}
.comment{background:#fff8e1;border-left:4px solid #f9a825;padding:8px 12px;white-space:pre-wrap}
.pages{display:flex;gap:16px;align-items:center;margin:16px 0}
table{border-collapse:collapse;width:100%;background:#fff}
td,th{border-bottom:1px solid #ddd;padding:6px;text-align:left;vertical-align:top}
th,td:nth-child(-n+2){white-space:nowrap}
button.secondary{background:#5f6368}
code{font-size:1.2em;background:#fff3;padding:2px 6px;border:1px dashed #8b1e1e}
)css";
}

}  // namespace morvelo::server

#pragma once

// Server-rendered pages: every text that came from outside goes through
// Escape before it becomes part of a page.

#include <string>
#include <string_view>

namespace morvelo::server {

// `text` with &, <, >, " and ' written as character references, safe inside
// element content and quoted attribute values.
std::string Escape(std::string_view text);

// The navigation of the page frame.
struct PageHeader {
  std::string UserName;  // empty: nobody logged in
  bool IsTeacher = false;
  std::string CsrfToken;  // for the log-out form
};

// A whole Chinese HTML page around `body` (already HTML), readable on a
// phone: one column, large touch targets, the shared style sheet.
std::string RenderPage(std::string_view title, const PageHeader& header, std::string_view body);

// The hidden CSRF field every form carries.
std::string CsrfField(std::string_view token);

// "2026-01-31 14:05" in the server's local time.
std::string FormatTime(int64_t seconds);

// The style sheet served at /style.css.
std::string_view StyleSheet();

}  // namespace morvelo::server

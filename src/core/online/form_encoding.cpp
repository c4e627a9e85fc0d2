/*
 * Builds URL-encoded form bodies and normalises line breaks in response text. Every function works
 * byte by byte without shared state and does no character-set conversion.
 */
#include "core/online/form_encoding.h"

namespace morvelo {

namespace {

// Compared unsigned, so UTF-8 bytes of 0x80 and above are not blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool IsReserved(unsigned char c) {
  static constexpr std::string_view kReserved = "+&*%<>\"#{}|\\^~[]'?!=/:$";
  // The view ends before the literal's terminator, so a zero byte is not reserved.
  return kReserved.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string TrimBlanks(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

std::string EncodeFormText(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size());
  for (char ch : utf8) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == ' ') {
      out += '+';
    } else if (byte >= 0x80 || IsReserved(byte)) {
      out += '%';
      // High nibble, then low: byte 0xC3 gives "%C3".
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string EncodeFormBody(const std::vector<FormField>& fields) {
  std::string body;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) body += '&';
    body += EncodeFormText(fields[i].first);
    body += '=';
    body += EncodeFormText(fields[i].second);
  }
  return body;
}

std::string NormalizeResponseText(std::string_view body) {
  std::string out;
  // Two extra bytes leave room for the final CR LF.
  out.reserve(body.size() + 2);
  bool at_line_start = true;
  for (size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '\r' || c == '\n') {
      // A CR LF pair is one break: "a\r\n\rb" gives "a\r\n\r\nb\r\n".
      if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
      out += "\r\n";
      at_line_start = true;
    } else {
      out += c;
      at_line_start = false;
    }
  }
  // The last line ends with a break too, unless the body already did.
  if (!at_line_start) out += "\r\n";
  return out;
}

}  // namespace morvelo

/*
 * Parses an http or https address into lower-case scheme, host, port and path with query, and
 * writes the head of a form POST from such a parsed address. ParseHttpUrl removes the scheme,
 * splits off the path at the first '/' or '?', drops anything up to the last '@' of what remains,
 * and takes a trailing ":digits" as the port. FormRequestHead only reads those fields back, one
 * header line after another.
 */
#include "core/online/http_request.h"

#include <cctype>

namespace morvelo {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char matters because std::tolower on a negative char, such as a byte
  // above 0x7F, is undefined.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

Result<HttpUrl> ParseHttpUrl(std::string_view url) {
  const size_t scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return MakeError("地址不完整: " + std::string(url));
  HttpUrl parsed;
  parsed.scheme = Lower(url.substr(0, scheme_end));
  if (parsed.scheme == "http") {
    parsed.port = 80;
  } else if (parsed.scheme == "https") {
    parsed.port = 443;
  } else {
    return MakeError("不支持的地址: " + std::string(url));
  }
  std::string_view rest = url.substr(scheme_end + 3);
  const size_t path_start = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, path_start);
  if (path_start == std::string_view::npos || rest[path_start] == '?') parsed.path_and_query += '/';
  if (path_start != std::string_view::npos) parsed.path_and_query += rest.substr(path_start);
  // Credentials in the address are not used by any exchange.
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
    authority = authority.substr(at + 1);
  // The last colon is taken, and an authority ending in ']' has no port, so "[::1]" keeps its
  // colons. "[::1]:8080" ends in digits, so its port is 8080 and the host keeps the brackets.
  const size_t colon = authority.rfind(':');
  const bool bracketed = !authority.empty() && authority.back() == ']';
  if (colon != std::string_view::npos && !bracketed) {
    std::string_view digits = authority.substr(colon + 1);
    int port = 0;
    // Five digits at most keeps port * 10 within int. "0" and "99999" still fail at the range
    // check below.
    if (digits.empty() || digits.size() > 5)
      return MakeError("地址的端口无效: " + std::string(url));
    for (char c : digits) {
      if (c < '0' || c > '9') return MakeError("地址的端口无效: " + std::string(url));
      port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) return MakeError("地址的端口无效: " + std::string(url));
    parsed.port = port;
    authority = authority.substr(0, colon);
  }
  if (authority.empty()) return MakeError("地址没有主机名: " + std::string(url));
  parsed.host = std::string(authority);
  return parsed;
}

std::string FormRequestHead(const HttpUrl& url, std::string_view user_agent, size_t body_length) {
  // Built by appending only: GCC 12 warns falsely (-Wrestrict) on
  // literal + std::string here.
  std::string head;
  head.append("POST ").append(url.path_and_query).append(" HTTP/1.1\r\n");
  head.append("Host: ").append(url.host);
  if (url.port != 80 && url.port != 443) head.append(":").append(std::to_string(url.port));
  head.append("\r\n");
  head.append("Accept: */*\r\n");
  head.append("User-Agent: ").append(user_agent).append("\r\n");
  head.append("Content-Type: application/x-www-form-urlencoded\r\n");
  head.append("Content-Length: ").append(std::to_string(body_length)).append("\r\n");
  head.append("Accept-Encoding: gzip, deflate\r\n");
  head.append("Connection: Keep-Alive\r\n");
  // The empty line ends the head. The body of `body_length` bytes is expected right after it.
  head.append("\r\n");
  return head;
}

}  // namespace morvelo

/*
 * Reads per-request facts from the request and ServerOptions: the client address, the scheme, the
 * base of handed-out addresses, a named cookie and a log-safe path. It also builds plain-text
 * replies.
 */
#include "server/request_context.h"

namespace morvelo::server {

std::string ClientAddress(const httplib::Request& request, const ServerOptions& options) {
  if (options.TrustForwardedFor && request.has_header("X-Forwarded-For")) {
    std::string forwarded = request.get_header_value("X-Forwarded-For");
    const size_t comma = forwarded.rfind(',');
    if (comma != std::string::npos) forwarded = forwarded.substr(comma + 1);
    const size_t first = forwarded.find_first_not_of(' ');
    if (first != std::string::npos) return forwarded.substr(first);
  }
  return request.remote_addr;
}

bool ServedOverHttps(const httplib::Request& request, const ServerOptions& options) {
  // A configured public URL decides the scheme, whatever the connection itself used.
  if (!options.PublicUrl.empty()) return options.PublicUrl.starts_with("https://");
  return request.ssl != nullptr;
}

std::string BaseUrl(const httplib::Request& request, const ServerOptions& options) {
  std::string base = options.PublicUrl;
  if (base.empty()) {
    std::string host = request.get_header_value("Host");
    // A Host header is echoed into the address only when it looks like one.
    const bool plain = !host.empty() && host.size() < 256 &&
                       host.find_first_not_of(
                           "abcdefghijklmnopqrstuvwxyz"
                           "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]") == std::string::npos;
    // An empty, over-long or oddly spelled Host is replaced by the listener's own address and
    // port.
    if (!plain) host = request.local_addr + ":" + std::to_string(request.local_port);
    base = std::string(request.ssl ? "https://" : "http://") + host;
  }
  while (base.ends_with('/')) base.pop_back();
  return base;
}

std::string CookieValue(const httplib::Request& request, std::string_view name) {
  const size_t count = request.get_header_value_count("Cookie");
  for (size_t i = 0; i < count; ++i) {
    const std::string header = request.get_header_value("Cookie", i);
    size_t at = 0;
    while (at < header.size()) {
      size_t end = header.find(';', at);
      if (end == std::string::npos) end = header.size();
      // Pairs are split on ';' and their leading spaces removed, so in "a=1; b=2" the name b
      // yields "2". The first match across all Cookie headers wins.
      std::string_view pair(header.data() + at, end - at);
      while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
      const size_t equals = pair.find('=');
      if (equals != std::string_view::npos && pair.substr(0, equals) == name)
        return std::string(pair.substr(equals + 1));
      at = end + 1;
    }
  }
  return {};
}

std::string LoggablePath(const httplib::Request& request) {
  static constexpr std::string_view kUpload = "/space1/upload/";
  // Everything after this prefix is the upload token, so it is replaced by "…".
  if (request.path.starts_with(kUpload)) return std::string(kUpload) + "…";
  return request.path;
}

void ReplyText(httplib::Response& response, int status, const std::string& text) {
  response.status = status;
  response.set_content(text, "text/plain; charset=utf-8");
}

}  // namespace morvelo::server

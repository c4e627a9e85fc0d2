#pragma once

// Addresses of the services and the head of the form request as it goes on
// the wire.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/system/result.h"

namespace morvelo {

// The parts of an "http://" or "https://" address that the request needs.
struct HttpUrl {
  std::string scheme;          // "http" or "https", lower case
  std::string host;            // as written in the address
  int port = 0;                // 80 or 443 when the address names none
  std::string path_and_query;  // "/" when the address has no path
};

// Splits an absolute address. Fails for any scheme but http and https, an
// empty host, or a port that is not a number from 1 to 65535.
Result<HttpUrl> ParseHttpUrl(std::string_view url);

// The request line and headers of PostForm, ending with the empty line:
// "POST <path> HTTP/1.1", then Host (with ":port" only when the port is
// neither 80 nor 443), Accept "*/*", User-Agent, Content-Type
// "application/x-www-form-urlencoded", Content-Length (`body_length` bytes,
// decimal), Accept-Encoding "gzip, deflate" and Connection "Keep-Alive", each
// line ending with CR LF.
std::string FormRequestHead(const HttpUrl& url, std::string_view user_agent, size_t body_length);

}  // namespace morvelo

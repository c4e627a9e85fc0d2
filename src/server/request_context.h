#pragma once

// Small readings of a request that every route needs.

#include <httplib.h>

#include <string>

#include "server/server_options.h"

namespace morvelo::server {

// The client's address: the peer, or behind a trusted reverse proxy the last
// X-Forwarded-For entry.
std::string ClientAddress(const httplib::Request& request, const ServerOptions& options);

// "https://host[:port]" or "http://…" by which this request reached us: the
// public URL when configured, else the Host header and the listener's
// scheme. Never ends in "/".
std::string BaseUrl(const httplib::Request& request, const ServerOptions& options);

// True when pages are served to the browser over https (built-in TLS or a
// public https address), so cookies get the Secure attribute.
bool ServedOverHttps(const httplib::Request& request, const ServerOptions& options);

// The value of cookie `name` in the Cookie headers, empty when absent.
std::string CookieValue(const httplib::Request& request, std::string_view name);

// A request path for logs, with the secret part of an upload address hidden.
std::string LoggablePath(const httplib::Request& request);

// Plain text replies of the program's routes.
void ReplyText(httplib::Response& response, int status, const std::string& text);

}  // namespace morvelo::server

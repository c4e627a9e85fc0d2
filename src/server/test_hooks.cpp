/*
 * Serves test-only routes on an httplib server and keeps a JSON snapshot of the latest request, so
 * a test can read back exactly what arrived. Remember builds the snapshot for each request and
 * stores it under a mutex; the reader route returns it under the same mutex. Register also
 * installs four reply makers, each on both GET and POST, that give a chosen status, a fixed text,
 * a gzip body or a chain of redirects.
 */
#include "server/test_hooks.h"

#include <sodium.h>
#include <zlib.h>

#include "server/event_log.h"

namespace morvelo::server {
namespace {

std::string Base64(const std::string& bytes) {
  // ENCODED_LEN counts a terminating NUL, which sodium writes and pop_back then removes.
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();
  return text;
}

std::string Gzip(const std::string& text) {
  z_stream stream{};
  // A windowBits of 15 + 16 asks zlib for a gzip header and trailer instead of the zlib wrapper.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // deflateBound plus 32 bytes leaves room for the gzip wrapper, so a single Z_FINISH call can
  // finish the stream; total_out then trims the buffer to what was written.
  std::string out(deflateBound(&stream, uLong(text.size())) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = uInt(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

int NumberParam(const httplib::Request& request, const char* name, int fallback) {
  const std::string text = request.get_param_value(name);
  // Empty values, values longer than nine characters, or values with anything but digits and '-'
  // fall back to the default. Nine characters keep an accepted number inside int range.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("-0123456789") != std::string::npos)
    return fallback;
  return std::stoi(text);
}

}  // namespace

void TestHooks::Remember(const httplib::Request& request) {
  // The reader's own request is not recorded, so fetching the snapshot does not replace it.
  if (request.path == "/test/last-request") return;
  std::string record = "{\"method\":" + JsonString(request.method) +
                       ",\"path\":" + JsonString(request.path) + ",\"request_line\":" +
                       JsonString(request.method + " " + request.target + " " + request.version) +
                       ",\"headers\":[";
  bool first = true;
  for (const auto& [key, value] : request.headers) {
    if (!first) record += ",";
    first = false;
    // Headers go out as [name, value] pairs, so repeated names and the order the library gives
    // them are kept.
    record += "[" + JsonString(key) + "," + JsonString(value) + "]";
  }
  // The body is Base64-encoded so that binary uploads survive the trip through JSON text.
  record += "],\"body\":" + JsonString(Base64(request.body)) + "}";
  std::lock_guard lock(m_mutex);
  m_last_request = std::move(record);
}

void TestHooks::Register(httplib::Server& server) {
  server.Get("/test/last-request", [this](const httplib::Request&, httplib::Response& response) {
    std::lock_guard lock(m_mutex);
    response.set_content(m_last_request, "application/json");
  });
  const auto status = [](const httplib::Request& request, httplib::Response& response) {
    // Without a usable `code` the reply is 500, for example /test/status?text=x gives 500 with
    // body "x".
    response.status = NumberParam(request, "code", 500);
    response.set_content(request.get_param_value("text"), "text/plain; charset=utf-8");
  };
  const auto reply = [](const httplib::Request& request, httplib::Response& response) {
    response.set_content(request.get_param_value("text"), "text/plain; charset=utf-8");
  };
  const auto gzip = [](const httplib::Request& request, httplib::Response& response) {
    response.set_header("Content-Encoding", "gzip");
    // Not a text type, so the library does not compress it a second time.
    response.set_content(Gzip(request.get_param_value("text")), "application/octet-stream");
  };
  // Redirects `left` more times (endlessly without it), then answers "done".
  const auto redirect = [](const httplib::Request& request, httplib::Response& response) {
    // Without `left` the count starts at a million, which is endless in practice. For example
    // left=2 gives a 302 to left=1, then a 302 to left=0, which answers "done".
    const int left = NumberParam(request, "left", 1000000);
    if (left <= 0) {
      response.set_content("done", "text/plain; charset=utf-8");
      return;
    }
    response.status = 302;
    response.set_header("Location", "/test/redirect?left=" + std::to_string(left - 1));
  };
  for (auto [path, handler] :
       {std::pair<const char*, httplib::Server::Handler>{"/test/status", status},
        {"/test/reply", reply},
        {"/test/gzip", gzip},
        {"/test/redirect", redirect}}) {
    // Every reply maker is reachable by GET and by POST, so tests can exercise both methods.
    server.Get(path, handler);
    server.Post(path, handler);
  }
}

}  // namespace morvelo::server

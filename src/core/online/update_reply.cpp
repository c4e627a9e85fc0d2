#include "core/online/update_reply.h"

#include "core/online/form_encoding.h"

namespace morvelo {

UpdateReply ParseUpdateReply(std::string_view reply) {
  UpdateReply parsed;
  std::string rest;
  if (const size_t p = reply.find('='); p == std::string_view::npos) {
    rest = TrimBlanks(reply);
  } else {
    parsed.NewVersion = TrimBlanks(reply.substr(0, p));
    rest = TrimBlanks(reply.substr(p + 1));
  }
  std::string middle;
  // Without a second '=' the whole rest is the type and the middle stays empty. So "0" gives type
  // "0", no address, and no update offered.
  if (const size_t q = rest.find('='); q == std::string::npos) {
    parsed.UpdateType = rest;
  } else {
    middle = TrimBlanks(std::string_view(rest).substr(0, q));
    parsed.UpdateType = TrimBlanks(std::string_view(rest).substr(q + 1));
  }
  if (const size_t u = middle.find('_'); u == std::string::npos) {
    parsed.DownloadUrl = middle;
  } else {
    parsed.UpdaterArgument = TrimBlanks(std::string_view(middle).substr(0, u));
    parsed.DownloadUrl = TrimBlanks(std::string_view(middle).substr(u + 1));
  }
  return parsed;
}

std::string BuildUpdateUrl(std::string_view base, std::string_view version,
                           std::string_view drive_id, std::string_view machine_id) {
  // Only one trailing slash is dropped, so "h/" and "h" both give "h/?Morvelov=…".
  if (!base.empty() && base.back() == '/') base.remove_suffix(1);
  std::string url(base);
  url += "/?Morvelov=";
  url += version;
  url += "&r=";
  url += drive_id;
  url += "&mac=";
  url += machine_id;
  return url;
}

}  // namespace morvelo

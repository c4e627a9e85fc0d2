#pragma once

// Everything `morvelo-server serve` is told on its command line.

#include <cstdint>
#include <optional>
#include <string>

#include "server/http_listener.h"

namespace morvelo::server {

struct ServerOptions {
  std::string DataFolder;
  std::string ListenHost = "127.0.0.1";
  int ListenPort = 8080;    // 0 picks a free port, printed as "PORT <n>"
  std::string DatabaseUrl;  // empty: SQLite in DataFolder
  std::string TlsCertificate;
  std::string TlsKey;
  // The address the outside world reaches this server by (behind a reverse
  // proxy); empty: taken from each request's Host header.
  std::string PublicUrl;
  int64_t UploadAddressSeconds = 3600;
  int64_t MaxPreviewBytes = 10 * 1000 * 1000;
  int64_t MaxWorkBytes = 64 * 1000 * 1000;
  // The update answer: the option's text, else the file update-reply.txt in
  // the data folder (read at each request), else empty.
  std::optional<std::string> UpdateReply;
  // The tablet registry file: this file, else wintabInit.reg in the data
  // folder, else a built-in one.
  std::string RegistryFile;
  // Take the client's address from the last X-Forwarded-For entry (only
  // behind a reverse proxy that sets it).
  bool TrustForwardedFor = false;
  bool LogRequests = true;
  ConnectionLimits Limits;

  // Test hooks, refused without --test-hooks.
  bool TestHooks = false;
  std::optional<std::string> FixedLoginReply;
  double UploadDelaySeconds = 0;
  bool VnlsAddresses = false;
};

}  // namespace morvelo::server

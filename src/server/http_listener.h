#pragma once

// The HTTP(S) listener: cpp-httplib parses every request; this class owns
// the connections around it. It adds what a class space on the open
// internet needs: a deadline for slow clients (a request's headers must
// arrive within a grace period, its body must keep up a minimum rate), a way
// to close a connection whose refused body was never read, and TLS through
// OpenSSL.

#include <httplib.h>
#include <openssl/ssl.h>

#include <chrono>
#include <memory>
#include <string>

#include "core/system/result.h"

namespace morvelo::server {

struct ConnectionLimits {
  // A request must have sent its headers within this time, and after it the
  // body must arrive at MinBytesPerSecond at least; otherwise the connection
  // is dropped, so slow clients cannot hold the worker threads.
  std::chrono::milliseconds RequestGrace{20000};
  size_t MinBytesPerSecond = 16 * 1024;
  // An idle kept-alive connection is closed after this time.
  std::chrono::milliseconds KeepAliveIdle{5000};
  size_t KeepAliveMaxRequests = 1000;
  // One blocked read or write gives up after this time.
  std::chrono::milliseconds SocketTimeout{10000};
  // Worker threads, each serving one connection at a time.
  size_t WorkerThreads = 64;
};

class ConnectionWatchdog;

class HttpListener : public httplib::Server {
 public:
  explicit HttpListener(const ConnectionLimits& limits);
  ~HttpListener() override;

  // Serves https with this certificate chain and key (PEM files). Fails with
  // a message when either cannot be loaded or they do not match.
  Status EnableTls(const std::string& certificate_path, const std::string& key_path);
  bool TlsEnabled() const { return m_tls != nullptr; }

  // The library listens with a backlog of 5: a burst of new connections
  // would wait for SYN retries (a second each). Call after binding.
  void WidenBacklog();

  // Called from a handler: the connection closes after the current response
  // instead of waiting for another request. Used when a body was refused
  // before it was read.
  static void CloseAfterResponse();

 private:
  bool process_and_close_socket(socket_t sock) override;

  ConnectionLimits m_limits;
  std::unique_ptr<ConnectionWatchdog> m_watchdog;
  SSL_CTX* m_tls = nullptr;
};

}  // namespace morvelo::server

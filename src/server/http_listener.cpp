/*
 * Replaces cpp-httplib's per-connection loop with one that owns the socket. It sets kernel
 * timeouts, optionally completes a TLS handshake, and passes requests to the library through a
 * buffered ConnectionStream. Each connection is registered with a single ConnectionWatchdog
 * thread. The stream adds up received bytes and switches to Answering on its first write, while
 * the loop marks Waiting and Receiving around each kept-alive request. The watchdog shuts down
 * sockets whose Receiving phase outlasts the grace period plus a byte-rate allowance, which makes
 * blocked reads fail. A handler can ask for the connection to close after the current response;
 * the loop then drains unread input briefly before closing.
 */
#include "server/http_listener.h"

#include <netdb.h>
#include <openssl/err.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>
#include <thread>

#include "server/event_log.h"

namespace morvelo::server {
namespace {

using Clock = std::chrono::steady_clock;

// One per worker thread, and each thread serves one connection at a time. It is reset before each
// request and read on the same thread after process_request returns.
thread_local bool t_close_after_response = false;

// A steady clock, so deadlines are unaffected by changes to the wall clock.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

// What the watchdog knows of one connection.
struct ConnectionState {
  enum Phase { Waiting, Receiving, Answering };
  int Socket = -1;
  // Atomic because the worker writes these without the watchdog's mutex while the watchdog thread
  // reads them; the mutex guards only the list.
  std::atomic<int> CurrentPhase{Receiving};
  std::atomic<int64_t> PhaseStartMs{0};
  std::atomic<uint64_t> BytesReceived{0};

  // Each phase starts with zero bytes and a fresh start time, so the watchdog's allowance is
  // measured from the beginning of the phase.
  void Enter(Phase phase) {
    BytesReceived = 0;
    PhaseStartMs = NowMs();
    CurrentPhase = phase;
  }
};

}  // namespace

// One thread for all connections: it shuts down the socket of a connection
// that is receiving too slowly, which wakes its worker from any blocked read.
class ConnectionWatchdog {
 public:
  // m_thread is declared last, so the thread starts only after the limits, mutex, condition
  // variable and list are constructed.
  explicit ConnectionWatchdog(const ConnectionLimits& limits)
      : m_limits(limits), m_thread([this] { Run(); }) {}
  // The stop flag is set under the lock and the thread is woken, so it exits at its next check
  // instead of after a full 250 ms wait.
  ~ConnectionWatchdog() {
    {
      std::lock_guard lock(m_mutex);
      m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
  }

  // std::list iterators stay valid while other elements are added or erased, so each worker keeps
  // its iterator, and a reference to the element, for the whole connection.
  std::list<ConnectionState>::iterator Register(int socket) {
    std::lock_guard lock(m_mutex);
    m_connections.emplace_back();
    auto state = std::prev(m_connections.end());
    state->Socket = socket;
    state->Enter(ConnectionState::Receiving);
    return state;
  }

  // After this the watchdog never touches the socket again, so it may close.
  void Unregister(std::list<ConnectionState>::iterator state) {
    std::lock_guard lock(m_mutex);
    m_connections.erase(state);
  }

 private:
  void Run() {
    // The lock is held during each scan and released only while waiting, so Register and
    // Unregister run between scans.
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
      m_wake.wait_for(lock, std::chrono::milliseconds(250));
      const int64_t now = NowMs();
      for (ConnectionState& state : m_connections) {
        if (state.CurrentPhase != ConnectionState::Receiving || state.Socket < 0) continue;
        // The allowance grows with the bytes received. With a 20000 ms grace and 16384 B/s, 163840
        // bytes received give 20000 + 10000 = 30000 ms from the phase start. The max with 1 avoids
        // a division by zero.
        const int64_t allowed =
            m_limits.RequestGrace.count() +
            int64_t(state.BytesReceived * 1000 / std::max<size_t>(1, m_limits.MinBytesPerSecond));
        if (now - state.PhaseStartMs > allowed) {
          EventLog::Write(LogLevel::Warning, "slow_client_dropped",
                          {{"received_bytes", std::to_string(state.BytesReceived.load())}});
          ::shutdown(state.Socket, SHUT_RDWR);
          // Marks the connection as handled, so later scans skip it at the check above and do not
          // shut it down again.
          state.Socket = -1;
        }
      }
    }
  }

  ConnectionLimits m_limits;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::list<ConnectionState> m_connections;
  bool m_stop = false;
  std::thread m_thread;
};

namespace {

// Retries after signal interruptions. A hang-up or error also counts as ready, so the next read
// reports the end. Returns false on timeout or any other poll failure.
bool PollSocket(int socket, short events, std::chrono::milliseconds timeout) {
  pollfd entry{socket, events, 0};
  for (;;) {
    const int ready = ::poll(&entry, 1, int(timeout.count()));
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0;
  }
}

// ip and port are left unchanged when the numeric conversion fails.
void AddressOf(const sockaddr_storage& address, socklen_t length, std::string& ip, int& port) {
  char host[NI_MAXHOST];
  char service[NI_MAXSERV];
  if (::getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    ip = host;
    port = std::atoi(service);
  }
}

// One connection's bytes, plain or through TLS, with a read buffer: the
// library reads request lines a byte at a time.
class ConnectionStream : public httplib::Stream {
 public:
  ConnectionStream(int socket, SSL* tls, ConnectionState& state, const ConnectionLimits& limits)
      : m_socket(socket), m_tls(tls), m_state(state), m_limits(limits) {}

  // Bytes in the local buffer, or bytes already decrypted inside the TLS session, are readable
  // without new socket data, which poll alone would not see.
  bool is_readable() const override {
    return m_begin < m_end || (m_tls && SSL_pending(m_tls) > 0) ||
           PollSocket(m_socket, POLLIN, m_limits.SocketTimeout);
  }

  bool is_writable() const override {
    return PollSocket(m_socket, POLLOUT, m_limits.SocketTimeout);
  }

  // Waits for the first byte of the next request on a kept-alive connection.
  bool WaitForRequest() const {
    return m_begin < m_end || (m_tls && SSL_pending(m_tls) > 0) ||
           PollSocket(m_socket, POLLIN, m_limits.KeepAliveIdle);
  }

  // Serves from the buffer when it holds bytes, otherwise refills it with one raw read. Requests
  // of at least the buffer's size go straight into the caller's memory to skip a copy. Returns -1
  // when nothing becomes readable within SocketTimeout, and 0 at end of stream.
  ssize_t read(char* ptr, size_t size) override {
    if (m_begin == m_end) {
      if (!is_readable()) return -1;
      if (size >= sizeof m_buffer) {
        const ssize_t n = RawRead(ptr, size);
        if (n > 0) m_state.BytesReceived += uint64_t(n);
        return n;
      }
      const ssize_t n = RawRead(m_buffer, sizeof m_buffer);
      if (n <= 0) return n;
      m_state.BytesReceived += uint64_t(n);
      m_begin = 0;
      m_end = size_t(n);
    }
    // If the buffer holds 10 bytes and the library asks for 1, this returns 1 and keeps 9, so
    // byte-at-a-time request-line reads cost no system calls.
    const size_t count = std::min(size, m_end - m_begin);
    std::memcpy(ptr, m_buffer + m_begin, count);
    m_begin += count;
    return ssize_t(count);
  }

  ssize_t write(const char* ptr, size_t size) override {
    // The first write of a response ends the Receiving phase, which takes the connection out of
    // the watchdog's slow-client check while the answer is sent.
    if (m_state.CurrentPhase != ConnectionState::Answering)
      m_state.Enter(ConnectionState::Answering);
    if (!is_writable()) return -1;
    if (m_tls) {
      // SSL_write takes an int length, so sizes are capped at 1 GiB; a short count leaves the rest
      // to the caller.
      const int n = SSL_write(m_tls, ptr, int(std::min<size_t>(size, 1 << 30)));
      return n > 0 ? n : -1;
    }
    for (;;) {
      // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; the error comes back as -1 instead.
      const ssize_t n = ::send(m_socket, ptr, size, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      return n;
    }
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      AddressOf(address, length, ip, port);
  }

  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      AddressOf(address, length, ip, port);
  }

  socket_t socket() const override { return m_socket; }

 private:
  ssize_t RawRead(char* ptr, size_t size) {
    if (m_tls) {
      const int n = SSL_read(m_tls, ptr, int(std::min<size_t>(size, 1 << 30)));
      // A clean TLS close maps to 0, like an orderly TCP close; every other failure is -1.
      return n > 0 ? n : (SSL_get_error(m_tls, n) == SSL_ERROR_ZERO_RETURN ? 0 : -1);
    }
    for (;;) {
      const ssize_t n = ::recv(m_socket, ptr, size, 0);
      if (n < 0 && errno == EINTR) continue;
      return n;
    }
  }

  int m_socket;
  SSL* m_tls;
  ConnectionState& m_state;
  const ConnectionLimits& m_limits;
  char m_buffer[16 * 1024];
  size_t m_begin = 0;
  size_t m_end = 0;
};

// Splits the limit into seconds and microseconds: 1500 ms gives 1 s and 500000 µs. This bounds
// each blocking recv or send in the kernel.
void SetSocketTimeouts(int socket, std::chrono::milliseconds timeout) {
  timeval tv{};
  tv.tv_sec = time_t(timeout.count() / 1000);
  tv.tv_usec = suseconds_t((timeout.count() % 1000) * 1000);
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// A refused request's body is still arriving. Closing at once would make the
// kernel reset the connection, and the client could lose the answer it has
// not read yet; so the server stops sending, then reads and drops what comes
// for a short, bounded while (never the whole of a large body).
void LingerBeforeClose(int socket) {
  ::shutdown(socket, SHUT_WR);
  const auto until = Clock::now() + std::chrono::seconds(2);
  size_t dropped = 0;
  char buffer[16 * 1024];
  // Stops after 4 MiB dropped, after 2 seconds, or at end of stream or error, whichever comes
  // first.
  while (dropped < (size_t(4) << 20) && Clock::now() < until) {
    // A quiet 100 ms poll only loops back to check the deadline again.
    if (!PollSocket(socket, POLLIN, std::chrono::milliseconds(100))) continue;
    const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    dropped += size_t(n);
  }
}

}  // namespace

HttpListener::HttpListener(const ConnectionLimits& limits)
    : m_limits(limits), m_watchdog(std::make_unique<ConnectionWatchdog>(limits)) {
  // At least two workers. The library builds its pool through this factory.
  const size_t threads = std::max<size_t>(2, limits.WorkerThreads);
  new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  // At least one request per connection, the same floor the serving loop uses.
  set_keep_alive_max_count(std::max<size_t>(1, limits.KeepAliveMaxRequests));
}

HttpListener::~HttpListener() {
  if (m_tls) SSL_CTX_free(m_tls);
}

Status HttpListener::EnableTls(const std::string& certificate_path, const std::string& key_path) {
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  if (context == nullptr) return MakeError(ErrorKind::Unavailable, "无法初始化 TLS。");
  // At least TLS 1.2, with compression and renegotiation turned off.
  SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
  SSL_CTX_set_options(context, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
  if (SSL_CTX_use_certificate_chain_file(context, certificate_path.c_str()) != 1) {
    SSL_CTX_free(context);
    return MakeError(ErrorKind::CannotRead, "无法读取证书：" + certificate_path);
  }
  if (SSL_CTX_use_PrivateKey_file(context, key_path.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_check_private_key(context) != 1) {
    SSL_CTX_free(context);
    return MakeError(ErrorKind::CannotRead, "无法读取私钥，或私钥与证书不匹配：" + key_path);
  }
  // The earlier context is replaced only after the new one has loaded and matched, so a failed
  // call leaves the previous setup in place.
  if (m_tls) SSL_CTX_free(m_tls);
  m_tls = context;
  return {};
}

void HttpListener::WidenBacklog() {
  const int socket = svr_sock_;
  // Calling listen again on a socket that is already listening changes only its backlog.
  if (socket != INVALID_SOCKET) ::listen(socket, SOMAXCONN);
}

void HttpListener::CloseAfterResponse() { t_close_after_response = true; }

bool HttpListener::process_and_close_socket(socket_t sock) {
  SetSocketTimeouts(sock, m_limits.SocketTimeout);
  // Registered before the handshake, starting in Receiving, so the watchdog also bounds a client
  // that stalls during TLS setup.
  auto state = m_watchdog->Register(sock);
  SSL* tls = nullptr;
  bool served = false;
  if (m_tls) {
    tls = SSL_new(m_tls);
    if (tls == nullptr || SSL_set_fd(tls, sock) != 1 || SSL_accept(tls) != 1) {
      ERR_clear_error();
      if (tls) SSL_free(tls);
      tls = nullptr;
      // Unregistered before the close, so the watchdog never shuts down a descriptor number the
      // kernel may hand out again.
      m_watchdog->Unregister(state);
      ::shutdown(sock, SHUT_RDWR);
      ::close(sock);
      return false;
    }
  }
  {
    // Scoped so the stream, which holds a reference to the watchdog's list element, is destroyed
    // before Unregister erases that element.
    ConnectionStream stream(sock, tls, *state, m_limits);
    size_t left = std::max<size_t>(1, m_limits.KeepAliveMaxRequests);
    bool first = true;
    // Ends when the listening socket is closed or the connection's request budget is used up.
    while (svr_sock_ != INVALID_SOCKET && left > 0) {
      // Between requests the connection is Waiting, which the watchdog ignores; KeepAliveIdle
      // bounds that wait instead.
      if (!first) state->Enter(ConnectionState::Waiting);
      if (!stream.WaitForRequest()) break;
      if (!first) state->Enter(ConnectionState::Receiving);
      first = false;
      // Reset for each request, since the thread-local keeps its value across the connections this
      // thread has served.
      t_close_after_response = false;
      bool closed = false;
      // left == 1 marks the last request the budget allows, so the library treats the connection
      // as closing after it.
      served = process_request(stream, left == 1, closed,
                               [tls](httplib::Request& request) { request.ssl = tls; });
      if (!served || closed || t_close_after_response) break;
      --left;
    }
  }
  m_watchdog->Unregister(state);
  if (tls) {
    SSL_shutdown(tls);
    SSL_free(tls);
    ERR_clear_error();
  }
  // The flag belongs to the last request handled, because the loop breaks right after a handler
  // sets it.
  if (t_close_after_response) LingerBeforeClose(sock);
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return served;
}

}  // namespace morvelo::server

/*
 * Starts the class-space server. OpenStore picks PostgreSQL or SQLite and initialises the store.
 * Serve then clears the upload spool, builds the ClassSpace with its gateway, web site and
 * optional test hooks, and registers them all on one HttpListener. A pre-routing check rejects
 * request bodies by their declared length before reading them, while shared headers, request
 * logging and a 500 handler apply to every route. The listener binds, prints its port and blocks
 * until a signal stops it through g_listener.
 */
#include "server/class_space_server.h"

#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "server/class_space.h"
#include "server/event_log.h"
#include "server/postgres_database.h"
#include "server/program_gateway.h"
#include "server/request_context.h"
#include "server/sqlite_database.h"
#include "server/test_hooks.h"
#include "server/web_site.h"

namespace morvelo::server {
namespace fs = std::filesystem;
namespace {

// Body limit for every POST, PUT or PATCH outside the upload paths: 64 KiB.
constexpr int64_t kMaxFormBytes = 64 * 1024;

// Set only while listen_after_bind runs, so a signal before or after that does nothing.
HttpListener* g_listener = nullptr;

// The library stops its accept loop; the main thread then returns.
void StopOnSignal(int) {
  if (g_listener) g_listener->stop();
}

}  // namespace

Result<std::unique_ptr<ClassSpaceStore>> OpenStore(const std::string& data_folder,
                                                   const std::string& database_url) {
  std::error_code error;
  fs::create_directories(data_folder, error);
  if (error) return MakeError(ErrorKind::CannotWrite, "无法创建数据文件夹：" + data_folder);
  std::unique_ptr<Database> database;
  if (!database_url.empty()) {
    auto opened = PostgresDatabase::Open(database_url);
    if (!opened.ok()) return opened.error();
    database = std::move(opened.value());
  } else {
    // Without a URL the database file sits in the data folder; the files folder below is passed in
    // either case.
    auto opened = SqliteDatabase::Open((fs::path(data_folder) / "classspace.db").string());
    if (!opened.ok()) return opened.error();
    database = std::move(opened.value());
  }
  auto store = std::make_unique<ClassSpaceStore>(std::move(database),
                                                 (fs::path(data_folder) / "files").string());
  MORVELO_TRY(store->Initialize());
  return store;
}

int Serve(const ServerOptions& options) {
  EventLog::SetInfoEnabled(options.LogRequests);
  auto store = OpenStore(options.DataFolder, options.DatabaseUrl);
  if (!store.ok()) {
    std::fprintf(stderr, "morvelo-server: %s\n", store.error().message.c_str());
    return 1;
  }
  const std::string spool = (fs::path(options.DataFolder) / "spool").string();
  std::error_code error;
  // Errors from these three calls are not checked; the server starts regardless.
  fs::remove_all(spool, error);  // uploads that a stopped server never finished
  fs::create_directories(spool, error);
  fs::create_directories(fs::path(options.DataFolder) / "static", error);

  ClassSpace space(**store, options);
  ProgramGateway gateway(space, spool);
  WebSite site(space);
  TestHooks hooks;

  HttpListener listener(options.Limits);
  if (!options.TlsCertificate.empty()) {
    Status tls = listener.EnableTls(options.TlsCertificate, options.TlsKey);
    if (!tls.ok()) {
      std::fprintf(stderr, "morvelo-server: %s\n", tls.error().message.c_str());
      return 1;
    }
  }
  // The library's own cap equals the largest upload, which is the biggest body any route accepts.
  listener.set_payload_max_length(size_t(gateway.MaxUploadBytes()));
  listener.set_read_timeout(options.Limits.SocketTimeout);
  listener.set_write_timeout(options.Limits.SocketTimeout);
  // The idle time's count is divided by 1000 and raised to at least 1, so 500 gives 1 second and
  // 30000 gives 30.
  listener.set_keep_alive_timeout(
      std::max<time_t>(1, time_t(options.Limits.KeepAliveIdle.count() / 1000)));
  listener.set_default_headers({{"X-Content-Type-Options", "nosniff"},
                                {"Referrer-Policy", "same-origin"},
                                {"X-Frame-Options", "DENY"},
                                {"Content-Security-Policy",
                                 "default-src 'none'; img-src 'self'; style-src 'self'; "
                                 "form-action 'self'; frame-ancestors 'none'; base-uri 'none'"}});

  // Bodies are judged by their declared size before a byte of them is read:
  // too large is answered 413 at once and the connection closed.
  listener.set_pre_routing_handler(
      [&](const httplib::Request& request, httplib::Response& response) {
        if (request.method != "POST" && request.method != "PUT" && request.method != "PATCH")
          return httplib::Server::HandlerResponse::Unhandled;
        // A body sent with Transfer-Encoding has no length to judge in advance, so it is refused
        // with 411 and the connection closed.
        if (request.has_header("Transfer-Encoding")) {
          HttpListener::CloseAfterResponse();
          ReplyText(response, 411, "需要 Content-Length。");
          return httplib::Server::HandlerResponse::Handled;
        }
        const std::string length_text = request.get_header_value("Content-Length");
        int64_t length = 0;
        // A request with no Content-Length counts as length 0 and passes.
        if (!length_text.empty()) {
          // At most 15 digits keeps stoll below 10^15, well inside int64; signs, spaces or other
          // characters get a 400.
          if (length_text.size() > 15 ||
              length_text.find_first_not_of("0123456789") != std::string::npos) {
            HttpListener::CloseAfterResponse();
            ReplyText(response, 400, "请求格式不正确。");
            return httplib::Server::HandlerResponse::Handled;
          }
          length = std::stoll(length_text);
        }
        const bool upload = request.path.starts_with(kUploadPathPrefix);
        // Example: a 70000-byte form post exceeds 65536 and gets 413, while the same length under
        // the upload prefix passes unless it is above MaxUploadBytes.
        const int64_t limit = upload ? gateway.MaxUploadBytes() : kMaxFormBytes;
        if (length > limit) {
          HttpListener::CloseAfterResponse();
          ReplyText(response, 413, "文件太大。");
          EventLog::Write(LogLevel::Info, "body_too_large",
                          {{"path", LoggablePath(request)}, {"length", length_text}});
          return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
      });

  gateway.Register(listener);
  site.Register(listener);
  if (options.TestHooks) hooks.Register(listener);
  // The root serves two things: with the update query key it is the program's update check,
  // otherwise it is the home page.
  listener.Get("/", [&](const httplib::Request& request, httplib::Response& response) {
    if (request.has_param(std::string(kUpdateQueryKey)))
      return gateway.ReplyUpdate(request, response);
    site.Home(request, response);
  });
  // Files an operator puts into DATA/static (a logo, a notice) are served
  // as they are.
  listener.set_mount_point("/static", (fs::path(options.DataFolder) / "static").string());
  // Any exception that escapes a handler becomes a plain 500; only the path is logged, not the
  // exception.
  listener.set_exception_handler(
      [](const httplib::Request& request, httplib::Response& response, std::exception_ptr) {
        EventLog::Write(LogLevel::Error, "request_failed", {{"path", LoggablePath(request)}});
        ReplyText(response, 500, "服务器内部错误。");
      });
  // Kept before the answer goes out, so a test that reads it next sees it.
  if (options.TestHooks)
    listener.set_post_routing_handler(
        [&](const httplib::Request& request, httplib::Response&) { hooks.Remember(request); });
  listener.set_logger([&](const httplib::Request& request, const httplib::Response& response) {
    EventLog::Write(LogLevel::Info, "request",
                    {{"method", request.method},
                     {"path", LoggablePath(request)},
                     {"status", std::to_string(response.status)},
                     {"client", ClientAddress(request, options)}});
  });

  int port = options.ListenPort;
  if (port == 0) {
    // Port 0 lets the system choose the port; a result of 0 or below means binding failed.
    port = listener.bind_to_any_port(options.ListenHost);
    if (port <= 0) {
      std::fprintf(stderr, "morvelo-server: 无法监听 %s\n", options.ListenHost.c_str());
      return 1;
    }
  } else if (!listener.bind_to_port(options.ListenHost, port)) {
    std::fprintf(stderr, "morvelo-server: 无法监听 %s:%d\n", options.ListenHost.c_str(), port);
    return 1;
  }
  listener.WidenBacklog();
  // Flushed at once, so a process reading standard output sees the port before listen blocks.
  std::printf("PORT %d\n", port);
  std::fflush(stdout);
  EventLog::Write(LogLevel::Info, "serving",
                  {{"listen", options.ListenHost + ":" + std::to_string(port)},
                   {"database", options.DatabaseUrl.empty() ? "sqlite" : "postgresql"},
                   {"tls", listener.TlsEnabled() ? "on" : "off"},
                   {"test_hooks", options.TestHooks ? "on" : "off"}});

  g_listener = &listener;
  // Flags and mask are zeroed. The handler only asks the listener to stop, so listen_after_bind
  // returns and the function logs and exits.
  struct sigaction action {};
  action.sa_handler = StopOnSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // Writes to a client that has gone away return an error instead of ending the process.
  signal(SIGPIPE, SIG_IGN);
  const bool served = listener.listen_after_bind();
  g_listener = nullptr;
  EventLog::Write(LogLevel::Info, "stopped");
  // A failed listen gives exit status 1.
  return served ? 0 : 1;
}

}  // namespace morvelo::server

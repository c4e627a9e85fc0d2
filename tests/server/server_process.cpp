/*
 * Helpers that run the server binary as a child process for the tests, either to completion with
 * captured output or as a long-lived listener, plus HTTP clients that speak to the running server
 * the way a browser and the desktop program do. RunServerCommand forks, wires stdin, stdout and
 * stderr through pipes, and waits for the exit status. ServerProcess::Start must come first: it
 * captures the "PORT <n>" line on stdout and sends stderr to a temporary log file, which Log reads
 * and the destructor deletes. Stop, Kill and the destructor reap the child, and each sets m_pid to
 * -1 so a second call does nothing. Browser keeps cookies and the latest CSRF token between Get
 * and Post calls through Absorb.
 */
#include "server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "core/online/form_encoding.h"
#include "core/online/multipart_body.h"
#include "core/system/encoding.h"

namespace morvelo::server::testing {
namespace {

// Reads until end of file or a read error, retrying reads interrupted by a signal, so the result
// is complete only once every write end of the pipe is closed.
std::string ReadAllFrom(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, size_t(n));
  }
  return text;
}

// The returned pointers point into `words`, so `words` must outlive the returned vector and must
// not be resized while it is in use; the trailing nullptr is the terminator execv requires.
std::vector<char*> Argv(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

CommandResult RunServerCommand(const std::vector<std::string>& args, const std::string& input) {
  int in[2], out[2], err[2];
  // Any failed pipe returns a default result with ExitStatus -1 and empty output.
  if (::pipe(in) || ::pipe(out) || ::pipe(err)) return {};
  std::vector<std::string> words = {MORVELO_SERVER_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // The child closes every original pipe end after dup2 so that no extra write end stays open,
    // which would otherwise keep the parent's reads from ever seeing end of file.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
    auto argv = Argv(words);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  (void)!::write(in[1], input.data(), input.size());
  ::close(in[1]);
  // Input is written and its pipe closed before any output is read, so the child sees end of
  // input; stdout is then drained completely before stderr.
  CommandResult result;
  result.Output = ReadAllFrom(out[0]);
  result.Errors = ReadAllFrom(err[0]);
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // 127 means execv failed in the child; death by a signal is reported as -1.
  result.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

ServerProcess::~ServerProcess() {
  if (m_pid > 0) Kill();
  if (!m_log_path.empty()) ::unlink(m_log_path.c_str());
}

bool ServerProcess::Start(const std::vector<std::string>& args) {
  int out[2];
  if (::pipe(out)) return false;
  char log_template[] = "/tmp/morvelo-server-test-log-XXXXXX";
  // The unique log file is created before the fork, so the child can inherit it as stderr and the
  // parent still knows its path afterwards.
  const int log = ::mkstemp(log_template);
  // A log left by an earlier Start on the same object is removed before its path is replaced.
  if (!m_log_path.empty()) ::unlink(m_log_path.c_str());
  m_log_path = log_template;
  // Port 0 lets the server pick a free port, which it reports on stdout.
  std::vector<std::string> words = {MORVELO_SERVER_BINARY, "serve", "--listen", "127.0.0.1:0"};
  words.insert(words.end(), args.begin(), args.end());
  m_pid = ::fork();
  if (m_pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(log, 2);
    ::close(out[0]);
    ::close(out[1]);
    ::close(log);
    auto argv = Argv(words);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(log);
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Collects stdout until the first newline, with each poll waiting up to 200 ms and the whole
  // wait limited to 30 seconds; end of file or a read error stops it early.
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd entry{out[0], POLLIN, 0};
    if (::poll(&entry, 1, 200) <= 0) continue;
    char buffer[256];
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, size_t(n));
  }
  ::close(out[0]);
  // Any first output other than "PORT <n>", including a timeout or a child that exited, kills and
  // reaps the child.
  if (!line.starts_with("PORT ")) {
    Kill();
    return false;
  }
  // For "PORT 41234\n", atoi reads from offset 5 and stops at the newline, giving 41234.
  m_port = std::atoi(line.c_str() + 5);
  return m_port > 0;
}

// Returns -1 when no child is running, and also when the child ended on a signal instead of
// exiting.
int ServerProcess::Stop() {
  if (m_pid <= 0) return -1;
  ::kill(m_pid, SIGTERM);
  int status = 0;
  ::waitpid(m_pid, &status, 0);
  m_pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ServerProcess::Kill() {
  if (m_pid <= 0) return;
  ::kill(m_pid, SIGKILL);
  ::waitpid(m_pid, nullptr, 0);
  m_pid = -1;
}

long ServerProcess::PeakMemoryKiB() const {
  // After Stop or Kill m_pid is -1, so the path names no process, the file does not open, and the
  // result is -1.
  std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
  return -1;
}

std::string ServerProcess::Log() const {
  std::ifstream in(m_log_path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Failed requests are ignored; each Set-Cookie keeps only the text between the first '=' and the
// first ';' as the value.
void Browser::Absorb(const httplib::Result& result) {
  if (!result) return;
  const size_t count = result->get_header_value_count("Set-Cookie");
  for (size_t i = 0; i < count; ++i) {
    const std::string cookie = result->get_header_value("Set-Cookie", i);
    const size_t equals = cookie.find('=');
    // Without a ';', end is npos and the unsigned length wraps to a huge count, so substr takes
    // the rest of the header.
    const size_t end = cookie.find(';');
    if (equals == std::string::npos) continue;
    m_cookies[cookie.substr(0, equals)] = cookie.substr(equals + 1, end - equals - 1);
  }
  static const std::regex kCsrf("name=\"csrf\" value=\"([0-9a-f]+)\"");
  std::smatch match;
  // The token is replaced only when the page contains a csrf field, so pages without a form leave
  // the previous token in place.
  if (std::regex_search(result->body, match, kCsrf)) m_csrf = match[1];
}

httplib::Headers Browser::CookieHeader() const {
  std::string header;
  for (const auto& [name, value] : m_cookies) {
    // Cookies whose stored value is empty, such as ones the server cleared, are not sent.
    if (value.empty()) continue;
    if (!header.empty()) header += "; ";
    header += name + "=" + value;
  }
  if (header.empty()) return {};
  return {{"Cookie", header}};
}

httplib::Result Browser::Get(const std::string& path) {
  httplib::Client client("127.0.0.1", m_port);
  auto result = client.Get(path, CookieHeader());
  Absorb(result);
  return result;
}

httplib::Result Browser::Post(const std::string& path, httplib::Params fields) {
  // An explicit "csrf" entry, even an empty one, is kept as given.
  if (!fields.count("csrf")) fields.emplace("csrf", m_csrf);
  httplib::Client client("127.0.0.1", m_port);
  auto result = client.Post(path, CookieHeader(), fields);
  Absorb(result);
  return result;
}

bool Browser::LogIn(const std::string& name, const std::string& password) {
  // Loading the login page first picks up its form cookie and CSRF token, which the Post then
  // sends.
  Get("/login");
  auto result = Post("/login", {{"name", name}, {"password", password}, {"next", "/space.html"}});
  return result && result->status == 303 && !Cookie("morvelo_session").empty();
}

const std::string& Browser::Cookie(const std::string& name) const {
  // A missing cookie returns a reference to a shared empty string, so callers can test `.empty()`.
  static const std::string kNone;
  auto found = m_cookies.find(name);
  return found == m_cookies.end() ? kNone : found->second;
}

httplib::Result ProgramLogin(int port, const std::string& user, const std::string& password) {
  httplib::Client client("127.0.0.1", port);
  const std::string body = EncodeFormBody({{"user", user}, {"passwd", password}});
  return client.Post("/space1/login", {{"Accept", "*/*"}, {"Connection", "Keep-Alive"}}, body,
                     "application/x-www-form-urlencoded");
}

// The title is converted to GBK before it goes into the form parts, and the boundary is chosen
// from the current time and the parts; timeouts are 60 seconds.
httplib::Result ProgramUpload(int port, const std::string& path, const std::string& preview,
                              const std::string& work, const std::string& title_utf8,
                              const std::string& category) {
  const auto parts =
      PublishFormParts("dave.jpg", preview, "dave.vnlf", work, Utf8ToGbk(title_utf8), category);
  const std::string boundary = ChooseMultipartBoundary(std::chrono::system_clock::now(), parts);
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(60);
  client.set_write_timeout(60);
  return client.Post(path,
                     {{"Accept", "text/html, */*"},
                      {"Accept-Language", "en-us"},
                      {"User-Agent", "Mozilla/4.0 (compatible; Clever Internet Suite)"}},
                     BuildMultipartBody(boundary, parts), MultipartContentType(boundary));
}

std::string PathOf(const std::string& address) {
  const size_t scheme = address.find("://");
  const size_t slash = address.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  return slash == std::string::npos ? "/" : address.substr(slash);
}

}  // namespace morvelo::server::testing

#pragma once

// Runs morvelo-server as a child process on a free loopback port, and talks
// to it the way the program and a browser do.

#include <httplib.h>
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace morvelo::server::testing {

// Result of running a morvelo-server command to its end.
struct CommandResult {
  int ExitStatus = -1;
  std::string Output;  // standard output
  std::string Errors;  // standard error
};

// Runs `morvelo-server args…` with `input` on standard input.
CommandResult RunServerCommand(const std::vector<std::string>& args, const std::string& input = "");

class ServerProcess {
 public:
  ServerProcess() = default;
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  ~ServerProcess();

  // Starts `morvelo-server serve --listen 127.0.0.1:0 args…` and waits for
  // its "PORT <n>" line. False when it did not come up.
  bool Start(const std::vector<std::string>& args);
  // SIGTERM and wait; returns the exit status.
  int Stop();
  // SIGKILL and wait: a crash as far as the server can tell.
  void Kill();

  int Port() const { return m_port; }
  pid_t Pid() const { return m_pid; }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
  // Peak resident memory of the process so far, in KiB (VmHWM).
  long PeakMemoryKiB() const;
  // Everything it logged so far.
  std::string Log() const;

 private:
  pid_t m_pid = -1;
  int m_port = 0;
  std::string m_log_path;
};

// A client that keeps cookies and the CSRF token of the last page, like a
// browser filling in the site's forms.
class Browser {
 public:
  explicit Browser(int port) : m_port(port) {}
  void SetPort(int port) { m_port = port; }

  httplib::Result Get(const std::string& path);
  // Posts a form; the last page's CSRF token is added unless `fields` has one.
  httplib::Result Post(const std::string& path, httplib::Params fields);
  // Logs in through the web form; true when a session cookie came back.
  bool LogIn(const std::string& name, const std::string& password);
  const std::string& Cookie(const std::string& name) const;
  const std::string& LastCsrf() const { return m_csrf; }

 private:
  void Absorb(const httplib::Result& result);
  httplib::Headers CookieHeader() const;

  int m_port;
  std::map<std::string, std::string> m_cookies;
  std::string m_csrf;
};

// The program's login: the form body exactly as it sends it.
httplib::Result ProgramLogin(int port, const std::string& user, const std::string& password);

// The program's publish: the multipart body exactly as it sends it, with the
// title given in UTF-8 and sent in GBK. `path` is the upload address's path.
httplib::Result ProgramUpload(int port, const std::string& path, const std::string& preview,
                              const std::string& work, const std::string& title_utf8,
                              const std::string& category = "0");

// The path of an absolute address ("http://h:p/x" gives "/x").
std::string PathOf(const std::string& address);

}  // namespace morvelo::server::testing

#pragma once

// The class space on the web: login, registration with a join code, class
// galleries, students' pages, works with their teacher's comment, and the
// teacher's pages for classes and accounts. Sessions are cookies that name a
// server-side row; every form carries a CSRF token.

#include <httplib.h>

#include <optional>
#include <string>

#include "server/class_space.h"

namespace morvelo::server {

inline constexpr std::string_view kSessionCookie = "morvelo_session";
inline constexpr std::string_view kFormCookie = "morvelo_form";
inline constexpr int64_t kSessionSeconds = 14 * 24 * 3600;
inline constexpr int64_t kWorksPerPage = 24;

class WebSite {
 public:
  explicit WebSite(ClassSpace& space);

  void Register(httplib::Server& server);

  // "/" and "/space.html": the start page.
  void Home(const httplib::Request& request, httplib::Response& response);

 private:
  // Who is asking, and the CSRF token their forms carry.
  struct Visitor {
    std::optional<Account> User;
    std::string SessionHash;
    std::string CsrfToken;
  };

  Visitor Identify(const httplib::Request& request, httplib::Response& response);
  // False (and a 403 page) when the form's CSRF token does not match.
  bool CheckCsrf(const httplib::Request& request, httplib::Response& response,
                 const Visitor& visitor);
  // Sends the visitor without a session to the login page and returns false.
  bool RequireLogin(const httplib::Request& request, httplib::Response& response,
                    const Visitor& visitor);
  void SendPage(httplib::Response& response, const Visitor& visitor, std::string_view title,
                const std::string& body, int status = 200);
  void SendError(httplib::Response& response, const Visitor& visitor, int status,
                 const std::string& message);
  void StartSession(const httplib::Request& request, httplib::Response& response,
                    const Account& account);
  std::string CookieAttributes(const httplib::Request& request, int64_t max_age) const;

  void LoginPage(const httplib::Request& request, httplib::Response& response);
  void Login(const httplib::Request& request, httplib::Response& response);
  void Logout(const httplib::Request& request, httplib::Response& response);
  void RegisterPage(const httplib::Request& request, httplib::Response& response);
  void RegisterAccount(const httplib::Request& request, httplib::Response& response);
  void PasswordHelp(const httplib::Request& request, httplib::Response& response);
  void JoinPage(const httplib::Request& request, httplib::Response& response);
  void Join(const httplib::Request& request, httplib::Response& response);
  void Gallery(const httplib::Request& request, httplib::Response& response);
  void StudentPage(const httplib::Request& request, httplib::Response& response);
  void WorkPage(const httplib::Request& request, httplib::Response& response);
  void WorkFile(const httplib::Request& request, httplib::Response& response);
  void Comment(const httplib::Request& request, httplib::Response& response);
  void TeacherPage(const httplib::Request& request, httplib::Response& response);
  void CreateClass(const httplib::Request& request, httplib::Response& response);
  void StudentAction(const httplib::Request& request, httplib::Response& response);

  // The work and whether `visitor` may see it; a reply is sent when not.
  std::optional<WorkRecord> VisibleWork(const httplib::Request& request,
                                        httplib::Response& response, const Visitor& visitor);
  std::string WorkGrid(const std::vector<WorkRecord>& works) const;

  ClassSpace& m_space;
};

}  // namespace morvelo::server

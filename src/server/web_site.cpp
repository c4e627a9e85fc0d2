/*
 * Serves the class space's HTML pages with httplib. Each handler first calls Identify to turn the
 * session cookie or form cookie into a Visitor. It then applies RequireLogin, CheckCsrf and the
 * ClassSpace permission checks before it reads or changes the store, and answers with SendPage,
 * SendError or a 303 redirect. The store keeps sessions only as token hashes, while the browser
 * holds the raw token. Form POSTs must carry a csrf field equal to the session's token, or to the
 * form cookie when there is no session. Work files pass the same visibility check as the work page
 * and are then sent from memory or streamed from disk.
 */
#include "server/web_site.h"

#include <fstream>
#include <memory>

#include "server/event_log.h"
#include "server/html_writer.h"
#include "server/request_context.h"
#include "server/secret_token.h"

namespace morvelo::server {
namespace {

using httplib::Request;
using httplib::Response;

// Limit on a teacher's comment, counted in UTF-8 bytes and not in characters.
constexpr size_t kMaxCommentBytes = 2000;

// Only paths of this site are followed after a login: "/x", never "//host".
std::string SafeNext(const std::string& next) {
  // Anything empty, longer than 512, not starting with '/', starting "//" or "/\" (which browsers
  // treat as another host), or containing CR or LF falls back to the home page. So "/class/3" is
  // kept and "//example" becomes "/space.html".
  if (next.size() < 1 || next.size() > 512 || next[0] != '/' ||
      (next.size() > 1 && (next[1] == '/' || next[1] == '\\')) ||
      next.find_first_of("\r\n") != std::string::npos)
    return "/space.html";
  return next;
}

void Redirect(Response& response, const std::string& location) {
  // 303 makes the browser follow with GET, so a form POST is not resubmitted on reload.
  response.status = 303;
  response.set_header("Location", location);
}

int64_t PathNumber(const Request& request, size_t index = 1) {
  // Routes capture digits with (\d+); a missing group or one over 18 digits gives 0, so std::stoll
  // cannot overflow and id 0 simply finds nothing.
  if (request.matches.size() <= index) return 0;
  const std::string text = request.matches[index].str();
  if (text.empty() || text.size() > 18) return 0;
  return std::stoll(text);
}

std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    // Letters, digits, "-_.~" and "/" pass through unchanged and every other byte is
    // percent-encoded, so "/work/5 x" becomes "/work/5%20x".
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string FormError(const std::string& message) {
  // An empty message adds nothing to the page.
  return message.empty() ? std::string() : "<p class=\"error\">" + Escape(message) + "</p>";
}

}  // namespace

WebSite::WebSite(ClassSpace& space) : m_space(space) {}

void WebSite::Register(httplib::Server& server) {
  // Adapts a member function pointer into an httplib handler that calls it on this WebSite, which
  // therefore must outlive the server.
  auto bind = [this](void (WebSite::*method)(const Request&, Response&)) {
    return [this, method](const Request& request, Response& response) {
      (this->*method)(request, response);
    };
  };
  server.Get("/space.html", bind(&WebSite::Home));
  server.Get("/login", bind(&WebSite::LoginPage));
  server.Post("/login", bind(&WebSite::Login));
  server.Post("/logout", bind(&WebSite::Logout));
  server.Get("/register.html", bind(&WebSite::RegisterPage));
  server.Post("/register", bind(&WebSite::RegisterAccount));
  server.Get("/sitecp.html", bind(&WebSite::PasswordHelp));
  server.Get("/join", bind(&WebSite::JoinPage));
  server.Post("/join", bind(&WebSite::Join));
  // Routes with (\d+) groups are where PathNumber reads its number, and the second group names the
  // file or action.
  server.Get(R"(/class/(\d+))", bind(&WebSite::Gallery));
  server.Get(R"(/student/(\d+))", bind(&WebSite::StudentPage));
  server.Get(R"(/work/(\d+))", bind(&WebSite::WorkPage));
  server.Get(R"(/work/(\d+)/(preview\.jpg|thumbnail\.jpg|work\.vnlf))", bind(&WebSite::WorkFile));
  server.Post(R"(/work/(\d+)/comment)", bind(&WebSite::Comment));
  server.Get("/teacher", bind(&WebSite::TeacherPage));
  server.Post("/teacher/classes", bind(&WebSite::CreateClass));
  server.Post(R"(/teacher/students/(\d+)/(password|disable|enable))",
              bind(&WebSite::StudentAction));
  server.Get("/style.css", [](const Request&, Response& response) {
    response.set_header("Cache-Control", "public, max-age=3600");
    response.set_content(std::string(StyleSheet()), "text/css; charset=utf-8");
  });
}

std::string WebSite::CookieAttributes(const Request& request, int64_t max_age) const {
  std::string attributes = "; Path=/; HttpOnly; SameSite=Lax; Max-Age=" + std::to_string(max_age);
  // Secure is added only when the request arrived over HTTPS, so cookies still work on plain HTTP.
  if (ServedOverHttps(request, m_space.options())) attributes += "; Secure";
  return attributes;
}

WebSite::Visitor WebSite::Identify(const Request& request, Response& response) {
  Visitor visitor;
  const std::string token = CookieValue(request, kSessionCookie);
  // Tokens longer than 128 characters are not looked up. The store is searched by the token's
  // hash, never by the raw token.
  if (!token.empty() && token.size() <= 128) {
    visitor.SessionHash = TokenHash(token);
    auto found = m_space.store().FindSessionAccount(visitor.SessionHash, ClassSpace::Now());
    // A disabled account is treated as no session at all, so it falls through to the form cookie
    // like an anonymous visitor.
    if (found.ok() && found->has_value() && !(*found)->second.Disabled) {
      visitor.User = std::move((*found)->second);
      visitor.CsrfToken = std::move((*found)->first.CsrfToken);
      return visitor;
    }
    // Cleared so that Logout does not try to delete a session that did not match.
    visitor.SessionHash.clear();
  }
  // Without a session the forms (login, registration) carry a token that
  // must equal a cookie of the same browser.
  visitor.CsrfToken = CookieValue(request, kFormCookie);
  // A form cookie of any length other than 32 is replaced by a fresh one that lasts one day
  // (24·3600 seconds).
  if (visitor.CsrfToken.size() != 32) {
    visitor.CsrfToken = RandomHex(16);
    response.set_header("Set-Cookie", std::string(kFormCookie) + "=" + visitor.CsrfToken +
                                          CookieAttributes(request, 24 * 3600));
  }
  return visitor;
}

bool WebSite::CheckCsrf(const Request& request, Response& response, const Visitor& visitor) {
  // An empty token never passes, and the submitted field is compared with SecretsEqual.
  if (!visitor.CsrfToken.empty() &&
      SecretsEqual(request.get_param_value("csrf"), visitor.CsrfToken))
    return true;
  SendError(response, visitor, 403, "页面已过期，请返回刷新后重试。");
  return false;
}

bool WebSite::RequireLogin(const Request& request, Response& response, const Visitor& visitor) {
  if (visitor.User) return true;
  // The login page gets only the path back as `next`, so any query string on the original request
  // is dropped.
  Redirect(response, "/login?next=" + UrlEncode(request.path));
  return false;
}

void WebSite::SendPage(Response& response, const Visitor& visitor, std::string_view title,
                       const std::string& body, int status) {
  PageHeader header;
  if (visitor.User) {
    header.UserName = visitor.User->Name;
    header.IsTeacher = visitor.User->Role == AccountRole::Teacher;
  }
  header.CsrfToken = visitor.CsrfToken;
  response.status = status;
  // Pages carry per-user content and a csrf token, so no-store keeps them out of every cache.
  response.set_header("Cache-Control", "no-store");
  response.set_content(RenderPage(title, header, body), "text/html; charset=utf-8");
}

void WebSite::SendError(Response& response, const Visitor& visitor, int status,
                        const std::string& message) {
  SendPage(response, visitor, "出错了",
           "<h1>出错了</h1><p class=\"error\">" + Escape(message) +
               "</p><p><a href=\"/space.html\">返回首页</a></p>",
           status);
}

void WebSite::StartSession(const Request& request, Response& response, const Account& account) {
  // Only the hash of the token is stored; the raw token goes only into the cookie.
  const std::string token = RandomHex(32);
  WebSession session{account.Id, RandomHex(16), ClassSpace::Now() + kSessionSeconds};
  // If the store refuses the session no cookie is set, and the caller's redirect then reaches a
  // page that is still logged out.
  if (!m_space.store().AddSession(TokenHash(token), session).ok()) return;
  response.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + token +
                                        CookieAttributes(request, kSessionSeconds));
}

void WebSite::Home(const Request& request, Response& response) {
  const Visitor visitor = Identify(request, response);
  std::string body = "<h1>Vornel原创空间</h1>";
  if (!visitor.User) {
    body +=
        "<p>班级的书法与绘画作品在这里展示。学生用老师给的班级邀请码注册，"
        "在Vornel书法大师中点击“发布我的原创”即可把作品发布到班级空间。</p>"
        "<p><a class=\"button\" href=\"/login\">登录</a> "
        "<a class=\"button\" href=\"/register.html\">用户注册</a></p>";
    return SendPage(response, visitor, "首页", body);
  }
  const Account& user = *visitor.User;
  body += "<p>你好，" + Escape(user.Name) + "。</p>";
  if (user.Role == AccountRole::Teacher) {
    auto classes = m_space.store().TeacherClasses(user.Id);
    body += "<section class=\"card\"><h2>我的班级</h2><ul>";
    if (classes.ok())
      for (const ClassRecord& c : *classes)
        body +=
            "<li><a href=\"/class/" + std::to_string(c.Id) + "\">" + Escape(c.Name) + "</a></li>";
    body += "</ul><a class=\"button\" href=\"/teacher\">教师管理</a></section>";
  } else if (user.ClassId) {
    auto found = m_space.store().FindClass(*user.ClassId);
    const std::string name = found.ok() && found->has_value() ? (*found)->Name : "我的班级";
    body += "<p><a class=\"button\" href=\"/class/" + std::to_string(*user.ClassId) + "\">" +
            Escape(name) + "</a> <a class=\"button\" href=\"/student/" + std::to_string(user.Id) +
            "\">我的作品</a></p>";
  } else {
    body += "<p>你还没有加入班级。</p><p><a class=\"button\" href=\"/join\">加入班级</a></p>";
  }
  SendPage(response, visitor, "首页", body);
}

void WebSite::LoginPage(const Request& request, Response& response) {
  const Visitor visitor = Identify(request, response);
  const std::string next = SafeNext(request.get_param_value("next"));
  if (visitor.User) return Redirect(response, next);
  SendPage(
      response, visitor, "登录",
      "<h1>登录</h1><form class=\"card\" method=\"post\" action=\"/login\">" +
          CsrfField(visitor.CsrfToken) + "<input type=\"hidden\" name=\"next\" value=\"" +
          Escape(next) +
          "\"><label for=\"name\">用户名</label><input type=\"text\" id=\"name\" name=\"name\" "
          "autocomplete=\"username\" required><label for=\"password\">密码</label>"
          "<input type=\"password\" id=\"password\" name=\"password\" "
          "autocomplete=\"current-password\" required><button type=\"submit\">登录</button>"
          "</form><p><a href=\"/register.html\">用户注册</a> · "
          "<a href=\"/sitecp.html?action=forget\">忘记密码</a></p>");
}

void WebSite::Login(const Request& request, Response& response) {
  const Visitor visitor = Identify(request, response);
  // Login is itself checked against csrf, using the form cookie that Identify set on the login
  // page.
  if (!CheckCsrf(request, response, visitor)) return;
  const std::string name = request.get_param_value("name");
  const std::string next = SafeNext(request.get_param_value("next"));
  const LoginAttempt attempt = m_space.CheckLogin(name, request.get_param_value("password"),
                                                  ClientAddress(request, m_space.options()));
  std::string message;
  switch (attempt.Outcome) {
    case LoginOutcome::LoggedIn:
      // On success the session cookie is set and the visitor goes to the checked `next`. Every
      // other outcome re-renders the form with the name filled in and the password left empty.
      StartSession(request, response, *attempt.User);
      return Redirect(response, next);
    case LoginOutcome::WrongPassword:
      message = "用户名或密码不正确。";
      break;
    case LoginOutcome::NoAccount:
      message = "用户不存在或者已被禁用。";
      break;
    case LoginOutcome::Throttled:
      message = "登录尝试过多，请十五分钟后再试。";
      break;
  }
  SendPage(
      response, visitor, "登录",
      "<h1>登录</h1>" + FormError(message) +
          "<form class=\"card\" method=\"post\" action=\"/login\">" + CsrfField(visitor.CsrfToken) +
          "<input type=\"hidden\" name=\"next\" value=\"" + Escape(next) +
          "\"><label for=\"name\">用户名</label><input type=\"text\" id=\"name\" name=\"name\" "
          "value=\"" +
          Escape(name) +
          "\" required><label for=\"password\">密码</label><input type=\"password\" "
          "id=\"password\" name=\"password\" required><button type=\"submit\">登录</button>"
          "</form>",
      attempt.Outcome == LoginOutcome::Throttled ? 429 : 200);
}

void WebSite::Logout(const Request& request, Response& response) {
  const Visitor visitor = Identify(request, response);
  if (!CheckCsrf(request, response, visitor)) return;
  // Deleting the stored session also ends any copy of the cookie held elsewhere. Failure to delete
  // is ignored because the cookie is cleared anyway.
  if (!visitor.SessionHash.empty()) (void)m_space.store().DeleteSession(visitor.SessionHash);
  // An empty value with Max-Age=0 tells the browser to drop the session cookie.
  response.set_header("Set-Cookie",
                      std::string(kSessionCookie) + "=" + CookieAttributes(request, 0));
  Redirect(response, "/space.html");
}

void WebSite::RegisterPage(const Request& request, Response& response) {
  const Visitor visitor = Identify(request, response);
  const std::string code = request.get_param_value("code");
  SendPage(
      response, visitor, "用户注册",
      "<h1>用户注册</h1><p>请输入老师给你的班级邀请码。</p>"
      "<form class=\"card\" method=\"post\" action=\"/register\">" +
          CsrfField(visitor.CsrfToken) +
          "<label for=\"code\">班级邀请码</label><input type=\"text\" id=\"code\" name=\"code\" "
          "value=\"" +
          Escape(code) +
          "\" required><label for=\"name\">用户名</label><input type=\"text\" id=\"name\" "
          "name=\"name\" autocomplete=\"username\" required>"
          "<label for=\"password\">密码（至少6个字符）</label><input type=\"password\" "
          "id=\"password\" name=\"password\" autocomplete=\"new-password\" required>"
          "<label for=\"password2\">确认密码</label><input type=\"password\" id=\"password2\" "
          "name=\"password2\" autocomplete=\"new-password\" required>"
          "<button type=\"submit\">注册</button></form>");
}

void WebSite::RegisterAccount(const Request& request, Response& response) {
  const Visitor visitor = Identify(request, response);
  if (!CheckCsrf(request, response, visitor)) return;
  std::string code = request.get_param_value("code");
  // Join codes are compared in upper case, so "ab12" matches "AB12".
  for (char& c : code) c = char(std::toupper(static_cast<unsigned char>(c)));
  const std::string name = request.get_param_value("name");
  const std::string password = request.get_param_value("password");
  std::string message;
  std::optional<ClassRecord> joined;
  // A code longer than 32 characters is treated as not found without querying the store.
  auto found = code.size() <= 32 ? m_space.store().FindClassByJoinCode(code)
                                 : Result<std::optional<ClassRecord>>(std::optional<ClassRecord>());
  if (!found.ok() || !found->has_value()) {
    message = "班级邀请码不正确。";
  } else if (password != request.get_param_value("password2")) {
    message = "两次输入的密码不一致。";
  } else {
    joined = **found;
    auto created = m_space.AddAccount(name, password, AccountRole::Student, joined->Id);
    if (created.ok()) {
      EventLog::Write(LogLevel::Info, "account_registered",
                      {{"account", name}, {"class", std::to_string(joined->Id)}});
      auto account = m_space.store().FindAccount(*created);
      // The new student is logged in straight away; if that fails, the redirect still happens and
      // the class page sends them to log in.
      if (account.ok() && account->has_value()) StartSession(request, response, **account);
      return Redirect(response, "/class/" + std::to_string(joined->Id));
    }
    // Messages from AddAccount, such as a taken name or a short password, are shown to the user as
    // they are.
    message = created.error().message;
  }
  SendPage(
      response, visitor, "用户注册",
      "<h1>用户注册</h1>" + FormError(message) +
          "<form class=\"card\" method=\"post\" action=\"/register\">" +
          CsrfField(visitor.CsrfToken) +
          "<label for=\"code\">班级邀请码</label><input type=\"text\" id=\"code\" name=\"code\" "
          "value=\"" +
          Escape(code) +
          "\" required><label for=\"name\">用户名</label><input type=\"text\" id=\"name\" "
          "name=\"name\" value=\"" +
          Escape(name) +
          "\" required><label for=\"password\">密码（至少6个字符）</label>"
          "<input type=\"password\" id=\"password\" name=\"password\" required>"
          "<label for=\"password2\">确认密码</label><input type=\"password\" id=\"password2\" "
          "name=\"password2\" required><button type=\"submit\">注册</button></form>",
      400);
}

void WebSite::PasswordHelp(const Request& request, Response& response) {
  const Visitor visitor = Identify(request, response);
  SendPage(response, visitor, "忘记密码",
           "<h1>忘记密码</h1><section class=\"card\"><p>学生忘记密码时，请告诉你的老师："
           "老师登录后在“教师管理”页面可以为你重新设置密码。</p><p>老师忘记密码时，"
           "请联系服务器的管理员重新设置。</p></section><p><a href=\"/login\">返回登录</a></p>");
}

void WebSite::JoinPage(const Request& request, Response& response) {
  const Visitor visitor = Identify(request, response);
  if (!RequireLogin(request, response, visitor)) return;
  SendPage(
      response, visitor, "加入班级",
      "<h1>加入班级</h1><form class=\"card\" method=\"post\" action=\"/join\">" +
          CsrfField(visitor.CsrfToken) +
          "<label for=\"code\">班级邀请码</label><input type=\"text\" id=\"code\" name=\"code\" "
          "required><button type=\"submit\">加入</button></form>");
}

void WebSite::Join(const Request& request, Response& response) {
  const Visitor visitor = Identify(request, response);
  if (!RequireLogin(request, response, visitor) || !CheckCsrf(request, response, visitor)) return;
  // Teachers cannot join classes; only student accounts pass.
  if (visitor.User->Role != AccountRole::Student)
    return SendError(response, visitor, 403, "只有学生可以加入班级。");
  std::string code = request.get_param_value("code");
  for (char& c : code) c = char(std::toupper(static_cast<unsigned char>(c)));
  auto found = code.size() <= 32 ? m_space.store().FindClassByJoinCode(code)
                                 : Result<std::optional<ClassRecord>>(std::optional<ClassRecord>());
  if (!found.ok() || !found->has_value())
    return SendPage(response, visitor, "加入班级",
                    "<h1>加入班级</h1><p class=\"error\">班级邀请码不正确。</p>"
                    "<form class=\"card\" method=\"post\" action=\"/join\">" +
                        CsrfField(visitor.CsrfToken) +
                        "<label for=\"code\">班级邀请码</label><input type=\"text\" id=\"code\" "
                        "name=\"code\" required><button type=\"submit\">加入</button></form>",
                    400);
  (void)m_space.store().SetAccountClass(visitor.User->Id, (*found)->Id);
  Redirect(response, "/class/" + std::to_string((*found)->Id));
}

std::string WebSite::WorkGrid(const std::vector<WorkRecord>& works) const {
  // An empty list shows a placeholder instead of an empty gallery.
  if (works.empty()) return "<p class=\"muted\">还没有作品。</p>";
  std::string grid = "<ul class=\"gallery\">";
  for (const WorkRecord& work : works) {
    const std::string id = std::to_string(work.Id);
    // The alt text is the raw title, which may be empty, while the caption shows "（无题）" for an
    // untitled work.
    grid += "<li><a href=\"/work/" + id + "\"><img src=\"/work/" + id + "/thumbnail.jpg\" alt=\"" +
            Escape(work.Title) + "\" loading=\"lazy\"><div class=\"caption\">" +
            Escape(work.Title.empty() ? "（无题）" : work.Title) + "<br><span class=\"muted\">" +
            Escape(work.AuthorName) + " · " + FormatTime(work.CreatedAt) + "</span></div></a></li>";
  }
  return grid + "</ul>";
}

void WebSite::Gallery(const Request& request, Response& response) {
  const Visitor visitor = Identify(request, response);
  if (!RequireLogin(request, response, visitor)) return;
  const int64_t class_id = PathNumber(request);
  auto found = m_space.store().FindClass(class_id);
  // A missing class answers 404 before the membership check, which answers 403.
  if (!found.ok() || !found->has_value()) return SendError(response, visitor, 404, "班级不存在。");
  if (!m_space.CanViewClass(*visitor.User, class_id))
    return SendError(response, visitor, 403, "你不是这个班级的成员。");
  auto total = m_space.store().CountClassWorks(class_id);
  const int64_t count = total.ok() ? *total : 0;
  // This is ceiling division, with at least one page. With P works per page, 0 works give 1 page,
  // P give 1 page and P+1 give 2.
  const int64_t pages = std::max<int64_t>(1, (count + kWorksPerPage - 1) / kWorksPerPage);
  int64_t page = 1;
  const std::string page_text = request.get_param_value("page");
  // Only up to nine digits are accepted, and the result is clamped into 1..pages. So page=0 shows
  // page 1, and page=99 of 3 shows page 3; anything else keeps page 1.
  if (!page_text.empty() && page_text.size() < 10 &&
      page_text.find_first_not_of("0123456789") == std::string::npos)
    page = std::clamp<int64_t>(std::stoll(page_text), 1, pages);
  // The offset for page n is (n − 1)·kWorksPerPage.
  auto works = m_space.store().ClassWorks(class_id, (page - 1) * kWorksPerPage, kWorksPerPage);
  if (!works.ok()) return SendError(response, visitor, 500, "服务器内部错误。");
  const std::string base = "/class/" + std::to_string(class_id);
  std::string body = "<h1>" + Escape((*found)->Name) + "</h1><p class=\"muted\">共 " +
                     std::to_string(count) + " 件作品</p>" + WorkGrid(*works) +
                     "<div class=\"pages\">";
  if (page > 1) body += "<a href=\"" + base + "?page=" + std::to_string(page - 1) + "\">上一页</a>";
  body += "<span>第 " + std::to_string(page) + " / " + std::to_string(pages) + " 页</span>";
  if (page < pages)
    body += "<a href=\"" + base + "?page=" + std::to_string(page + 1) + "\">下一页</a>";
  body += "</div>";
  SendPage(response, visitor, (*found)->Name, body);
}

void WebSite::StudentPage(const Request& request, Response& response) {
  const Visitor visitor = Identify(request, response);
  if (!RequireLogin(request, response, visitor)) return;
  auto student = m_space.store().FindAccount(PathNumber(request));
  if (!student.ok() || !student->has_value())
    return SendError(response, visitor, 404, "用户不存在。");
  const Account& owner = **student;
  // A visitor may see their own page, or the page of a student in a class the ClassSpace lets them
  // view. A student with no class is visible only to themselves.
  const bool allowed = owner.Id == visitor.User->Id ||
                       (owner.ClassId && m_space.CanViewClass(*visitor.User, *owner.ClassId));
  if (!allowed) return SendError(response, visitor, 403, "你不能查看这个页面。");
  // At most the first 200 works are listed, with no paging.
  auto works = m_space.store().AccountWorks(owner.Id, 0, 200);
  if (!works.ok()) return SendError(response, visitor, 500, "服务器内部错误。");
  SendPage(response, visitor, owner.Name + "的作品",
           "<h1>" + Escape(owner.Name) + "的作品</h1>" + WorkGrid(*works));
}

// Sends the 404 or 403 page itself and returns nullopt, so callers only need to return.
// visitor.User must be set before it is called.
std::optional<WorkRecord> WebSite::VisibleWork(const Request& request, Response& response,
                                               const Visitor& visitor) {
  auto work = m_space.store().FindWork(PathNumber(request));
  if (!work.ok() || !work->has_value()) {
    SendError(response, visitor, 404, "作品不存在。");
    return std::nullopt;
  }
  const WorkRecord& record = **work;
  // The same rule as StudentPage: the author, or anyone allowed to view the work's class.
  const bool allowed = record.AccountId == visitor.User->Id ||
                       (record.ClassId && m_space.CanViewClass(*visitor.User, *record.ClassId));
  if (!allowed) {
    SendError(response, visitor, 403, "你不能查看这件作品。");
    return std::nullopt;
  }
  return record;
}

void WebSite::WorkPage(const Request& request, Response& response) {
  const Visitor visitor = Identify(request, response);
  if (!RequireLogin(request, response, visitor)) return;
  auto work = VisibleWork(request, response, visitor);
  if (!work) return;
  const std::string id = std::to_string(work->Id);
  const std::string title = work->Title.empty() ? "（无题）" : work->Title;
  const bool is_author = work->AccountId == visitor.User->Id;
  const bool is_teacher = m_space.IsTeacherOfClass(*visitor.User, work->ClassId);
  std::string body =
      "<h1 id=\"title\">" + Escape(title) + "</h1><p><img class=\"picture\" src=\"/work/" + id +
      "/preview.jpg\" alt=\"" + Escape(title) + "\"></p><p>作者：<a href=\"/student/" +
      std::to_string(work->AccountId) + "\">" + Escape(work->AuthorName) + "</a><br>日期：" +
      FormatTime(work->CreatedAt) + "<br>画布：" + std::to_string(work->PictureWidth) + " × " +
      std::to_string(work->PictureHeight) + "</p><p><a class=\"button\" href=\"/work/" + id +
      "/work.vnlf\" download>下载作品（.vnlf）</a></p>";
  // The teacher's comment is shown only to the author and the class's teacher; other class members
  // see the work without it.
  if ((is_author || is_teacher) && !work->Comment.empty())
    body += "<section class=\"card\"><h2>老师点评</h2><div class=\"comment\" id=\"comment\">" +
            Escape(work->Comment) + "</div><p class=\"muted\">" + FormatTime(work->CommentAt) +
            "</p></section>";
  // Only the teacher gets the form, pre-filled with the current comment so that saving edits it.
  if (is_teacher)
    body += "<form class=\"card\" method=\"post\" action=\"/work/" + id + "/comment\">" +
            CsrfField(visitor.CsrfToken) +
            "<label for=\"text\">点评（只有作者能看到）</label><textarea id=\"text\" name=\"text\" "
            "rows=\"4\" maxlength=\"600\">" +
            Escape(work->Comment) + "</textarea><button type=\"submit\">保存点评</button></form>";
  SendPage(response, visitor, title, body);
}

void WebSite::WorkFile(const Request& request, Response& response) {
  const Visitor visitor = Identify(request, response);
  // Image and download requests get a bare 403 instead of a login redirect, since the answer is
  // not a page.
  if (!visitor.User) {
    response.status = 403;
    return;
  }
  auto work = VisibleWork(request, response, visitor);
  if (!work) return;
  // The route's second group has only three possible values, and anything other than the two JPEG
  // names means the work file.
  const std::string which = request.matches[2].str();
  const WorkFileKind kind = which == "preview.jpg"     ? WorkFileKind::Preview
                            : which == "thumbnail.jpg" ? WorkFileKind::Thumbnail
                                                       : WorkFileKind::Work;
  auto file = m_space.store().ReadWorkFile(work->Id, kind);
  if (!file.ok()) {
    response.status = 404;
    return;
  }
  const std::string type = kind == WorkFileKind::Work ? "application/octet-stream" : "image/jpeg";
  // "private" lets the browser cache the file for a day but keeps shared caches from storing it.
  response.set_header("Cache-Control", "private, max-age=86400");
  if (kind == WorkFileKind::Work)
    response.set_header("Content-Disposition",
                        "attachment; filename=\"morvelo-" + std::to_string(work->Id) + ".vnlf\"");
  // Files held in the store are sent from memory; otherwise the file at Path is streamed.
  if (!file->OnDisk()) {
    response.set_content(std::move(file->Bytes), type);
    return;
  }
  // The shared_ptr keeps the stream open for as long as the provider lambda lives, which is beyond
  // the end of this handler.
  auto input = std::make_shared<std::ifstream>(file->Path, std::ios::binary);
  if (!*input) {
    response.status = 404;
    return;
  }
  // The size is found by seeking to the end, and the content provider is told it up front.
  input->seekg(0, std::ios::end);
  const size_t size = size_t(input->tellg());
  input->seekg(0);
  response.set_content_provider(
      size, type, [input](size_t offset, size_t length, httplib::DataSink& sink) {
        char buffer[64 * 1024];
        // httplib may call the provider several times with growing offsets. Each call seeks and
        // sends at most 64 KiB; returning false when nothing was read stops the response.
        input->seekg(std::streamoff(offset));
        input->read(buffer, std::streamsize(std::min(length, sizeof buffer)));
        const std::streamsize got = input->gcount();
        if (got <= 0) return false;
        sink.write(buffer, size_t(got));
        return true;
      });
}

void WebSite::Comment(const Request& request, Response& response) {
  const Visitor visitor = Identify(request, response);
  if (!RequireLogin(request, response, visitor) || !CheckCsrf(request, response, visitor)) return;
  auto work = VisibleWork(request, response, visitor);
  if (!work) return;
  // Visibility is not enough to comment: only the teacher of the work's class may.
  if (!m_space.IsTeacherOfClass(*visitor.User, work->ClassId))
    return SendError(response, visitor, 403, "只有本班老师可以点评。");
  const std::string text = request.get_param_value("text");
  // The limit is kMaxCommentBytes in bytes, and invalid UTF-8 is refused before anything is
  // stored.
  if (text.size() > kMaxCommentBytes || !IsValidUtf8(text))
    return SendError(response, visitor, 400, "点评太长或含有无效字符。");
  if (!m_space.store().SetComment(work->Id, text, ClassSpace::Now()).ok())
    return SendError(response, visitor, 500, "服务器内部错误。");
  Redirect(response, "/work/" + std::to_string(work->Id));
}

void WebSite::TeacherPage(const Request& request, Response& response) {
  const Visitor visitor = Identify(request, response);
  if (!RequireLogin(request, response, visitor)) return;
  if (visitor.User->Role != AccountRole::Teacher)
    return SendError(response, visitor, 403, "只有老师可以打开这个页面。");
  // The `done` and `error` values come from the redirects of CreateClass and StudentAction. Only
  // the listed words show a notice; any other value shows nothing.
  const std::string notice = request.get_param_value("done");
  std::string body = "<h1>教师管理</h1>";
  if (notice == "password") body += "<p class=\"notice\">密码已重新设置。</p>";
  if (notice == "disable") body += "<p class=\"notice\">账号已禁用。</p>";
  if (notice == "enable") body += "<p class=\"notice\">账号已启用。</p>";
  const std::string problem = request.get_param_value("error");
  if (problem == "password") body += "<p class=\"error\">密码至少需要6个字符。</p>";
  if (problem == "class") body += "<p class=\"error\">班级名称无效或已被使用。</p>";
  body += "<form class=\"card\" method=\"post\" action=\"/teacher/classes\">" +
          CsrfField(visitor.CsrfToken) +
          "<label for=\"class-name\">新班级名称</label><input type=\"text\" id=\"class-name\" "
          "name=\"name\" required><button type=\"submit\">创建班级</button></form>";
  auto classes = m_space.store().TeacherClasses(visitor.User->Id);
  if (!classes.ok()) return SendError(response, visitor, 500, "服务器内部错误。");
  for (const ClassRecord& c : *classes) {
    body += "<section class=\"card\"><h2><a href=\"/class/" + std::to_string(c.Id) + "\">" +
            Escape(c.Name) + "</a></h2><p>邀请码：<code class=\"join-code\">" + Escape(c.JoinCode) +
            "</code></p>";
    auto students = m_space.store().ClassStudents(c.Id);
    // A class whose student list fails to load is shown the same as one with no students.
    if (!students.ok() || students->empty()) {
      body += "<p class=\"muted\">还没有学生。</p></section>";
      continue;
    }
    body += "<table><tr><th>学生</th><th>状态</th><th>操作</th></tr>";
    for (const Account& s : *students) {
      const std::string base = "/teacher/students/" + std::to_string(s.Id);
      body += "<tr><td><a href=\"/student/" + std::to_string(s.Id) + "\">" + Escape(s.Name) +
              "</a></td><td>" + (s.Disabled ? "已禁用" : "正常") +
              "</td><td><form method=\"post\" "
              "action=\"" +
              base + "/password\">" + CsrfField(visitor.CsrfToken) +
              "<input type=\"password\" name=\"password\" placeholder=\"新密码\" "
              "autocomplete=\"new-password\" required><button type=\"submit\">重置密码</button>"
              "</form><form method=\"post\" action=\"" +
              base + (s.Disabled ? "/enable" : "/disable") + "\">" + CsrfField(visitor.CsrfToken) +
              "<button type=\"submit\" class=\"secondary\">" +
              (s.Disabled ? "启用账号" : "禁用账号") + "</button></form></td></tr>";
    }
    body += "</table></section>";
  }
  SendPage(response, visitor, "教师管理", body);
}

void WebSite::CreateClass(const Request& request, Response& response) {
  const Visitor visitor = Identify(request, response);
  if (!RequireLogin(request, response, visitor) || !CheckCsrf(request, response, visitor)) return;
  if (visitor.User->Role != AccountRole::Teacher)
    return SendError(response, visitor, 403, "只有老师可以创建班级。");
  const std::string name = request.get_param_value("name");
  // CheckName returns an empty string for a valid name; any message sends the teacher back with
  // error=class.
  if (!ClassSpace::CheckName(name).empty()) return Redirect(response, "/teacher?error=class");
  // A join code clash is astronomically rare; a second draw settles it.
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto created =
        m_space.store().CreateClass(name, RandomJoinCode(8), visitor.User->Id, ClassSpace::Now());
    if (created.ok()) {
      EventLog::Write(LogLevel::Info, "class_created",
                      {{"class", std::to_string(*created)}, {"teacher", visitor.User->Name}});
      return Redirect(response, "/teacher");
    }
    auto existing = m_space.store().FindClassByName(name);
    // If a class with this name now exists, the failure was a duplicate name and retrying with
    // another code cannot help. Otherwise the failure is taken as a code clash and the loop draws
    // again.
    if (existing.ok() && existing->has_value()) break;
  }
  Redirect(response, "/teacher?error=class");
}

void WebSite::StudentAction(const Request& request, Response& response) {
  const Visitor visitor = Identify(request, response);
  if (!RequireLogin(request, response, visitor) || !CheckCsrf(request, response, visitor)) return;
  auto student = m_space.store().FindAccount(PathNumber(request));
  // The target must be a student in a class this teacher teaches. Missing accounts and other
  // teachers' students get the same 403, so account ids cannot be probed.
  if (!student.ok() || !student->has_value() || (*student)->Role != AccountRole::Student ||
      !m_space.IsTeacherOfClass(*visitor.User, (*student)->ClassId))
    return SendError(response, visitor, 403, "只能管理自己班级的学生。");
  // The route restricts this to password, disable or enable.
  const std::string action = request.matches[2].str();
  const int64_t id = (*student)->Id;
  if (action == "password") {
    // A rejected new password, such as one that is too short, comes back as error=password and not
    // as an error page.
    if (!m_space.ResetPassword(id, request.get_param_value("password")).ok())
      return Redirect(response, "/teacher?error=password");
  } else {
    // "enable" passes false here, so both account actions share one store call.
    if (!m_space.store().SetDisabled(id, action == "disable").ok())
      return SendError(response, visitor, 500, "服务器内部错误。");
  }
  EventLog::Write(
      LogLevel::Info, "account_changed",
      {{"account", (*student)->Name}, {"change", action}, {"teacher", visitor.User->Name}});
  // The action word doubles as the `done` notice key that TeacherPage understands.
  Redirect(response, "/teacher?done=" + action);
}

}  // namespace morvelo::server

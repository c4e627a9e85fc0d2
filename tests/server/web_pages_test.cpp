// The class space in a browser's place: forms, sessions, who sees what.

#include <regex>

#include "class_space_fixture.h"

namespace morvelo::server::testing {
namespace {

using WebPagesTest = ClassSpaceTest;

// Returns an empty string when the page shows no join code; only upper-case letters and digits are
// matched.
std::string JoinCodeOn(const std::string& html) {
  static const std::regex kCode("class=\"join-code\">([0-9A-Z]+)<");
  std::smatch match;
  return std::regex_search(html, match, kCode) ? match[1].str() : std::string();
}

TEST_F(WebPagesTest, TeacherClassStudentWorkAndCommentRoundTrip) {
  AddUser("teacher", "teacherpw", {"--teacher"});
  StartServers();

  // The teacher makes a class on the web and reads its join code.
  Browser teacher(NextPort());
  // Every Browser is given a port from NextPort, and a Browser keeps its cookies across a SetPort,
  // so the test expects a session to be honoured on whichever port it uses next.
  ASSERT_TRUE(teacher.LogIn("teacher", "teacherpw"));
  teacher.Get("/teacher");
  auto created = teacher.Post("/teacher/classes", {{"name", "三年级二班"}});
  ASSERT_TRUE(created);
  EXPECT_EQ(created->status, 303);
  auto page = teacher.Get("/teacher");
  const std::string code = JoinCodeOn(page->body);
  // The page body is printed on failure, since an empty code means the class list did not render.
  ASSERT_EQ(code.size(), 8u) << page->body;

  // A student registers with the code (typed in lower case) and lands in
  // the class gallery.
  Browser student(NextPort());
  student.Get("/register.html");
  std::string lower = code;
  // The test expects the server to accept the join code regardless of letter case.
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  auto registered = student.Post(
      "/register",
      {{"code", lower}, {"name", "小明"}, {"password", "xiaoming1"}, {"password2", "xiaoming1"}});
  ASSERT_TRUE(registered);
  ASSERT_EQ(registered->status, 303) << registered->body;
  EXPECT_FALSE(student.Cookie("morvelo_session").empty());
  // The redirect after registering is the path of the class gallery, which is used later to list
  // the works.
  const std::string gallery_path = registered->get_header_value("Location");

  // The program publishes for the new account.
  const WorkFixture work = MakeWorkFixture(80, 60);
  // The title carries markup, which the checks below expect to appear only in escaped form on the
  // gallery.
  auto published = Publish("小明", "xiaoming1", work, "<script>alert(1)</script>");
  ASSERT_TRUE(published);
  ASSERT_EQ(published->status, 200) << published->body;

  auto gallery = student.Get(gallery_path);
  ASSERT_EQ(gallery->status, 200);
  const auto works = ListedWorks(gallery->body);
  ASSERT_EQ(works.size(), 1u);
  EXPECT_EQ(gallery->body.find("<script>"), std::string::npos);
  EXPECT_NE(gallery->body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);

  // The teacher comments; the author sees it, a classmate does not.
  teacher.SetPort(NextPort());
  teacher.Get(works[0]);
  auto commented = teacher.Post(works[0] + "/comment", {{"text", "笔画有力 <b>好</b>"}});
  ASSERT_EQ(commented->status, 303);
  auto seen = student.Get(works[0]);
  // The comment text's markup is expected to appear escaped, exactly as Escape would write it.
  EXPECT_NE(seen->body.find("笔画有力 &lt;b&gt;好&lt;/b&gt;"), std::string::npos) << seen->body;

  Browser classmate(NextPort());
  classmate.Get("/register.html");
  ASSERT_EQ(classmate
                .Post("/register", {{"code", code},
                                    {"name", "小红"},
                                    {"password", "xiaohong1"},
                                    {"password2", "xiaohong1"}})
                ->status,
            303);
  auto other_view = classmate.Get(works[0]);
  EXPECT_EQ(other_view->status, 200);
  EXPECT_EQ(other_view->body.find("笔画有力"), std::string::npos);
  // A classmate may view the work page but must be refused when posting a comment on it.
  EXPECT_EQ(classmate.Post(works[0] + "/comment", {{"text", "x"}})->status, 403);

  // The teacher resets the student's password, then disables the account.
  auto students = teacher.Get("/teacher");
  static const std::regex kStudent("/teacher/students/([0-9]+)/password");
  std::smatch match;
  // The student's id is taken from the reset-password form action shown on the teacher's page.
  ASSERT_TRUE(std::regex_search(students->body, match, kStudent));
  const std::string base = "/teacher/students/" + match[1].str();
  EXPECT_EQ(teacher.Post(base + "/password", {{"password", "newpass1"}})->status, 303);
  // The results are values LogInAsProgram returns: "1" is expected for an old password, an http
  // address for a good login, and "-1" for a disabled account.
  EXPECT_EQ(LogInAsProgram("小明", "xiaoming1"), "1");
  EXPECT_TRUE(LogInAsProgram("小明", "newpass1").starts_with("http://"));
  EXPECT_EQ(teacher.Post(base + "/disable", {})->status, 303);
  EXPECT_EQ(LogInAsProgram("小明", "newpass1"), "-1");
  // A request with the disabled account's old session cookie is expected to be redirected, like an
  // anonymous visitor.
  EXPECT_EQ(student.Get(works[0])->status, 303) << "a disabled account's session ends";
}

TEST_F(WebPagesTest, PagesNeedTheirRightsAndFormsTheirToken) {
  // Each class and account is created before the servers start.
  AddTeacherWithClass("teacher_a", "teacherpw", "甲班");
  AddTeacherWithClass("teacher_b", "teacherpw", "乙班");
  AddUser("pupil_a", "pupilpw1", {"--class", "甲班"});
  AddUser("pupil_b", "pupilpw1", {"--class", "乙班"});
  StartServers();
  ASSERT_EQ(Publish("pupil_a", "pupilpw1", MakeWorkFixture(32, 32), "甲的作品")->status, 200);

  Browser anonymous(NextPort());
  auto redirected = anonymous.Get("/class/1");
  EXPECT_EQ(redirected->status, 303);
  EXPECT_EQ(redirected->get_header_value("Location"), "/login?next=/class/1");
  // Work files are refused outright to anonymous visitors, not redirected to the login page.
  EXPECT_EQ(anonymous.Get("/work/1/work.vnlf")->status, 403);

  Browser other(NextPort());
  ASSERT_TRUE(other.LogIn("pupil_b", "pupilpw1"));
  EXPECT_EQ(other.Get("/class/1")->status, 403);
  EXPECT_EQ(other.Get("/work/1")->status, 403);
  EXPECT_EQ(other.Get("/work/1/preview.jpg")->status, 403);
  EXPECT_EQ(other.Get("/teacher")->status, 403);

  Browser teacher_b(NextPort());
  ASSERT_TRUE(teacher_b.LogIn("teacher_b", "teacherpw"));
  EXPECT_EQ(teacher_b.Get("/class/1")->status, 403);
  EXPECT_EQ(teacher_b.Post("/teacher/students/3/disable", {})->status, 403);

  // A form without its token, or with another browser's, changes nothing.
  Browser teacher_a(NextPort());
  ASSERT_TRUE(teacher_a.LogIn("teacher_a", "teacherpw"));
  // An explicit empty "csrf" field stops Post from adding the last page's token, so the request
  // carries no usable token.
  EXPECT_EQ(teacher_a.Post("/teacher/classes", {{"name", "伪造"}, {"csrf", ""}})->status, 403);
  // A token from another browser's session must also be refused, which the test expects because
  // the token is tied to the session.
  EXPECT_EQ(
      teacher_a.Post("/teacher/classes", {{"name", "伪造"}, {"csrf", other.LastCsrf()}})->status,
      403);
  EXPECT_EQ(teacher_a.Get("/teacher")->body.find("伪造"), std::string::npos);
  EXPECT_EQ(teacher_a.Get("/class/1")->status, 200);

  // Session cookies: HttpOnly and SameSite; the next page stays on the site.
  httplib::Client client("127.0.0.1", NextPort());
  auto login_page = client.Get("/login");
  const std::string form_cookie = login_page->get_header_value("Set-Cookie");
  EXPECT_NE(form_cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(form_cookie.find("SameSite=Lax"), std::string::npos);
  // The server is reached over plain http here, so the test expects cookies without the Secure
  // flag.
  EXPECT_EQ(form_cookie.find("Secure"), std::string::npos) << "plain http";
  Browser visitor(NextPort());
  visitor.Get("/login");
  auto outside = visitor.Post(
      "/login", {{"name", "pupil_a"}, {"password", "pupilpw1"}, {"next", "//evil.example/"}});
  EXPECT_EQ(outside->get_header_value("Location"), "/space.html");
}

TEST_F(WebPagesTest, TheProgramsLinksLandOnRealPages) {
  StartServers();
  httplib::Client client("127.0.0.1", NextPort());
  // Each of these paths must answer 200 without a login.
  for (const char* path : {"/register.html", "/sitecp.html?action=forget", "/space.html", "/",
                           "/login", "/style.css"}) {
    auto page = client.Get(path);
    ASSERT_TRUE(page) << path;
    EXPECT_EQ(page->status, 200) << path;
  }
  EXPECT_NE(client.Get("/register.html")->body.find("用户注册"), std::string::npos);
  EXPECT_NE(client.Get("/sitecp.html?action=forget")->body.find("忘记密码"), std::string::npos);
}

}  // namespace
}  // namespace morvelo::server::testing

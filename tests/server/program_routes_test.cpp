// The exchanges the desktop program makes, byte for byte as it makes them.

#include <regex>

#include "class_space_fixture.h"

namespace morvelo::server::testing {
namespace {

using ProgramRoutesTest = ClassSpaceTest;

TEST_F(ProgramRoutesTest, LoginRepliesFollowTheProgramsContract) {
  AddUser("dave", "secret1");
  AddUser("old", "password");
  // dave and a disabled account; the disabled account must be refused like an unknown one.
  ASSERT_EQ(StoreCommand({"user", "disable", "old"}).ExitStatus, 0);
  StartServers();

  const std::string address = LogInAsProgram("dave", "secret1");
  // The token in the address is 64 lowercase hexadecimal characters.
  const std::regex upload_address("http://127\\.0\\.0\\.1:[0-9]+/space1/upload/[0-9a-f]{64}");
  EXPECT_TRUE(std::regex_match(address, upload_address)) << address;
  EXPECT_NE(LogInAsProgram("dave", "secret1"), address) << "each login hands out a new address";

  struct Case {
    const char* user;
    const char* password;
    const char* reply;
  };
  // Per case: a wrong password gives "1"; an unknown, disabled or empty name gives "-1".
  for (const Case& c : {Case{"dave", "wrong-password", "1"}, Case{"nobody", "secret1", "-1"},
                        Case{"old", "password", "-1"}, Case{"", "", "-1"}})
    EXPECT_EQ(LogInAsProgram(c.user, c.password), c.reply) << c.user << " / " << c.password;
}

TEST_F(ProgramRoutesTest, PublishKeepsTheWorkAndRepliesWithTheNextAddress) {
  AddTeacherWithClass("teacher", "teacherpw", "一班");
  AddUser("dave", "secret1", {"--class", "一班"});
  StartServers();
  const WorkFixture work = MakeWorkFixture(64, 48);

  const std::string first = LogInAsProgram("dave", "secret1");
  auto reply = ProgramUpload(NextPort(), PathOf(first), work.Preview, work.Work, "中文作品");
  ASSERT_TRUE(reply);
  ASSERT_EQ(reply->status, 200) << reply->body;
  // The body of a successful upload is the next upload address.
  const std::string next = reply->body;
  EXPECT_NE(next, first);
  EXPECT_TRUE(next.starts_with("http://127.0.0.1:")) << next;

  // The reply is good for the next publish without a login, once.
  auto second = ProgramUpload(NextPort(), PathOf(next), work.Preview, work.Work, "第二件");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->status, 200) << second->body;

  Browser browser(NextPort());
  ASSERT_TRUE(browser.LogIn("dave", "secret1"));
  auto gallery = browser.Get("/class/1");
  ASSERT_TRUE(gallery);
  ASSERT_EQ(gallery->status, 200);
  EXPECT_NE(gallery->body.find("中文作品"), std::string::npos);
  const auto works = ListedWorks(gallery->body);
  ASSERT_EQ(works.size(), 2u);
  // Newest first: the second title must appear earlier in the page than the first.
  EXPECT_LT(gallery->body.find("第二件"), gallery->body.find("中文作品")) << "newest first";

  // The download gives back exactly the bytes the program sent.
  browser.SetPort(NextPort());
  // The list is newest first, so works[1] is the first upload.
  auto download = browser.Get(works[1] + "/work.vnlf");
  ASSERT_TRUE(download);
  EXPECT_EQ(download->status, 200);
  EXPECT_EQ(download->body, work.Work);
  auto preview = browser.Get(works[1] + "/preview.jpg");
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->body, work.Preview);
  auto thumbnail = browser.Get(works[1] + "/thumbnail.jpg");
  ASSERT_TRUE(thumbnail);
  EXPECT_EQ(thumbnail->get_header_value("Content-Type"), "image/jpeg");
  // A JPEG must begin with the bytes FF D8 FF.
  EXPECT_TRUE(thumbnail->body.starts_with("\xFF\xD8\xFF"));
}

TEST_F(ProgramRoutesTest, UpdateAnswerAndRegistryFileComeFromOptionsOrTheDataFolder) {
  StartServers({"--update-reply", "2.1.0.0=x_http://h/u.exe=R"});
  httplib::Client client("127.0.0.1", NextPort());
  // The query string of the update check the program makes.
  auto update = client.Get("/?Morvelov=2.0.0.6&r=&mac=");
  ASSERT_TRUE(update);
  EXPECT_EQ(update->body, "2.1.0.0=x_http://h/u.exe=R");
  auto registry = client.Get("/wintabInit.reg");
  ASSERT_TRUE(registry);
  EXPECT_TRUE(registry->body.starts_with("Windows Registry Editor Version 5.00\r\n"));

  // Without the option: the files an operator drops into the data folder.
  std::ofstream(DataFolder() + "/update-reply.txt") << "2.2.0.0=http://h/v.exe=N";
  std::ofstream(DataFolder() + "/wintabInit.reg") << "REGEDIT4\r\n";
  StartServers();
  // Server(0) is used directly because a second server's data folder is m_data/second, which does
  // not hold these files.
  httplib::Client local("127.0.0.1", Server(0).Port());
  EXPECT_EQ(local.Get("/?Morvelov=2.0.0.6&r=&mac=")->body, "2.2.0.0=http://h/v.exe=N");
  EXPECT_EQ(local.Get("/wintabInit.reg")->body, "REGEDIT4\r\n");
}

TEST_F(ProgramRoutesTest, TestHooksStandInForTheReferenceService) {
  StartServers({"--test-hooks", "--vnls"});
  // The user is added while the server is running.
  AddUser("dave", "secret1");
  const int port = Server(0).Port();
  httplib::Client client("127.0.0.1", port);
  // With decompression off, the raw gzip bytes stay visible in the body.
  client.set_decompress(false);

  auto login = ProgramLogin(port, "dave", "secret1");
  ASSERT_TRUE(login);
  EXPECT_TRUE(login->body.starts_with("vnls://127.0.0.1:")) << login->body;
  auto last = client.Get("/test/last-request");
  ASSERT_TRUE(last);
  // The last-request record holds the request line, and the body encoded in base64.
  EXPECT_NE(last->body.find("\"request_line\":\"POST /space1/login HTTP/1.1\""), std::string::npos)
      << last->body;
  // "user=dave&passwd=secret1" in base64.
  EXPECT_NE(last->body.find("dXNlcj1kYXZlJnBhc3N3ZD1zZWNyZXQx"), std::string::npos) << last->body;

  EXPECT_EQ(client.Get("/test/status?code=500&text=1")->status, 500);
  EXPECT_EQ(client.Get("/test/reply?text=ok")->body, "ok");
  auto gzip = client.Get("/test/gzip?text=a%0Ab");
  EXPECT_EQ(gzip->get_header_value("Content-Encoding"), "gzip");
  EXPECT_TRUE(gzip->body.starts_with("\x1F\x8B"));
  // Each redirect lowers left by one: left=2 points to left=1.
  auto redirect = client.Get("/test/redirect?left=2");
  EXPECT_EQ(redirect->status, 302);
  EXPECT_EQ(redirect->get_header_value("Location"), "/test/redirect?left=1");

  // A fixed login reply answers every login.
  StartServers({"--test-hooks", "--login-reply", "PLACEHOLDER"});
  EXPECT_EQ(ProgramLogin(Server(0).Port(), "x", "y")->body, "PLACEHOLDER");
}

TEST_F(ProgramRoutesTest, WithoutTestHooksTheirRoutesDoNotExist) {
  StartServers();
  httplib::Client client("127.0.0.1", NextPort());
  // Without --test-hooks, each test route answers 404.
  EXPECT_EQ(client.Get("/test/last-request")->status, 404);
  EXPECT_EQ(client.Get("/test/status?code=200")->status, 404);
}

}  // namespace
}  // namespace morvelo::server::testing

// What a hostile or broken client can try, and the refusal each one gets.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <thread>

#include "class_space_fixture.h"

namespace morvelo::server::testing {
namespace {

using HostileTest = ClassSpaceTest;
using Clock = std::chrono::steady_clock;

// A raw TCP connection, for requests no well-behaved client sends.
class RawConnection {
 public:
  // Connects to the loopback address with a blocking socket. A failed connect is only recorded in
  // m_connected, so callers must check Connected().
  explicit RawConnection(int port) {
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_connected = ::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawConnection() { ::close(m_socket); }
  bool Connected() const { return m_connected; }
  bool Send(std::string_view bytes) {
    // MSG_NOSIGNAL makes a send to a socket the server has closed return an error instead of
    // raising SIGPIPE; the tests read that error as the hang-up. A short write also counts as
    // failure.
    return ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
  }
  // What arrives within `timeout`, until the peer closes or it times out.
  std::string Receive(std::chrono::milliseconds timeout, bool* closed = nullptr) {
    std::string text;
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
      pollfd entry{m_socket, POLLIN, 0};
      // Polls in 50 ms steps so the deadline is checked again often. A poll timeout or error just
      // loops until the deadline.
      if (::poll(&entry, 1, 50) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::recv(m_socket, buffer, sizeof buffer, 0);
      // recv returning 0 (the peer closed) or an error ends the read; the text gathered so far is
      // still returned.
      if (n <= 0) {
        if (closed) *closed = true;
        break;
      }
      text.append(buffer, size_t(n));
    }
    return text;
  }

 private:
  int m_socket = -1;
  bool m_connected = false;
};

// Each hostile string is sent as login fields, as upload title and extra field, as every register
// form field, and as an upload token. The test then checks that stored values come back as escaped
// text.
TEST_F(HostileTest, SqlAndPathStringsInEveryFieldAreOnlyText) {
  AddTeacherWithClass("teacher", "teacherpw", "一班");
  AddUser("dave", "secret1", {"--class", "一班"});
  StartServers();
  const std::vector<std::string> hostile = {"'; DROP TABLE accounts; --",
                                            "\" OR \"1\"=\"1",
                                            "../../../../etc/passwd",
                                            "..\\..\\windows\\win.ini",
                                            "%00%2e%2e/",
                                            "x' UNION SELECT password_hash FROM accounts --",
                                            "<img src=x onerror=alert(1)>"};
  const WorkFixture work = MakeWorkFixture(40, 30);
  Browser browser(NextPort());
  browser.Get("/register.html");
  for (const std::string& text : hostile) {
    // Program login fields.
    EXPECT_EQ(LogInAsProgram(text, text), "-1") << text;
    EXPECT_EQ(LogInAsProgram("dave", text), "1") << text;
    // Every upload field, and the web forms.
    const std::string address = LogInAsProgram("dave", "secret1");
    auto reply = ProgramUpload(NextPort(), PathOf(address), work.Preview, work.Work, text, text);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200) << text << ": " << reply->body;
    auto registered = browser.Post(
        "/register", {{"code", text}, {"name", text}, {"password", text}, {"password2", text}});
    // None of these strings is a valid join code, so every registration is refused with 400.
    EXPECT_EQ(registered->status, 400) << text;
    // A token made of path characters never reaches the upload route.
    httplib::Client client("127.0.0.1", NextPort());
    auto odd = client.Post("/space1/upload/" + text, "x", "text/plain");
    // Either status is accepted, because slashes and escapes in some strings change which route
    // matches.
    EXPECT_TRUE(odd->status == 404 || odd->status == 400) << text << " " << odd->status;
  }
  // Registering hostile names with a real code works and keeps them as text.
  Browser teacher(NextPort());
  ASSERT_TRUE(teacher.LogIn("teacher", "teacherpw"));
  auto page = teacher.Get("/teacher");
  std::smatch match;
  // The real join code is read from the teacher's page, where it sits inside the join-code
  // element.
  ASSERT_TRUE(std::regex_search(page->body, match, std::regex("join-code\">([0-9A-Z]+)<")));
  Browser pupil(NextPort());
  pupil.Get("/register.html");
  auto made = pupil.Post("/register", {{"code", match[1].str()},
                                       {"name", hostile[0]},
                                       {"password", "goodpass1"},
                                       {"password2", "goodpass1"}});
  // 303 is the redirect that follows a successful registration.
  EXPECT_EQ(made->status, 303) << made->body;
  EXPECT_TRUE(LogInAsProgram(hostile[0], "goodpass1").starts_with("http://"));

  // Nothing was dropped or leaked: every work is listed with its title as
  // text, and the accounts still work.
  ASSERT_TRUE(browser.LogIn("dave", "secret1"));
  auto gallery = browser.Get("/class/1");
  // Exactly one listed work per hostile string: all seven uploads were kept.
  EXPECT_EQ(ListedWorks(gallery->body).size(), hostile.size());
  // The single quote must appear as &#39; and the angle brackets as &lt; and &gt;. The raw tag
  // must not appear at all.
  EXPECT_NE(gallery->body.find("&#39;; DROP TABLE accounts; --"), std::string::npos);
  EXPECT_NE(gallery->body.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
  EXPECT_EQ(gallery->body.find("<img src=x"), std::string::npos);
  // No password hash text may appear in the page.
  EXPECT_EQ(gallery->body.find("argon2id"), std::string::npos);
  EXPECT_TRUE(LogInAsProgram("teacher", "teacherpw").starts_with("http://"));
  // No stored file or folder name contains "..", so no string became part of a file path.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(DataFolder()))
    EXPECT_EQ(entry.path().string().find(".."), std::string::npos) << entry.path();
}

TEST_F(HostileTest, BadUploadsAreRefusedAndNothingIsListed) {
  AddTeacherWithClass("teacher", "teacherpw", "一班");
  AddUser("dave", "secret1", {"--class", "一班"});
  StartServers({"--max-preview-bytes", "20000", "--max-work-bytes", "300000"});
  const WorkFixture good = MakeWorkFixture(64, 64);
  // The preview is cut at half its length. The damaged work has its middle byte flipped by XOR
  // with 0x55.
  std::string cut_jpeg = good.Preview.substr(0, good.Preview.size() / 2);
  std::string damaged_work = good.Work;
  damaged_work[damaged_work.size() / 2] ^= 0x55;
  // A 400 by 400 fixture at noise 1.0 is expected to give a preview above the 20000-byte cap set
  // for these servers.
  const WorkFixture huge_preview = MakeWorkFixture(400, 400, 1.0);

  struct Case {
    const char* what;
    std::string preview;
    std::string work;
    int status;
  };
  const std::vector<Case> cases = {
      {"preview not a JPEG", "GIF89a....", good.Work, 400},
      {"preview cut short", cut_jpeg, good.Work, 400},
      {"work not a work file", good.Preview, "VNLF\0\1", 400},
      {"work damaged", good.Preview, damaged_work, 400},
      {"preview over its cap", huge_preview.Preview, good.Work, 413},
      {"work over its cap", good.Preview, std::string(300001, 'x'), 413},
  };
  for (const Case& c : cases) {
    const std::string address = LogInAsProgram("dave", "secret1");
    auto reply = ProgramUpload(NextPort(), PathOf(address), c.preview, c.work, c.what);
    ASSERT_TRUE(reply) << c.what;
    EXPECT_EQ(reply->status, c.status) << c.what << ": " << reply->body;
    // The address was used up by the failed attempt.
    auto again = ProgramUpload(NextPort(), PathOf(address), good.Preview, good.Work, "again");
    // Good files on the same address still get 403, because the failed attempt already used the
    // address up.
    EXPECT_EQ(again->status, 403) << c.what;
  }
  // A body without the files.
  httplib::Client client("127.0.0.1", NextPort());
  const std::string address = LogInAsProgram("dave", "secret1");
  httplib::MultipartFormDataItems items = {{"title", "only a title", "", ""}};
  // A multipart body with only a title field and no files.
  EXPECT_EQ(client.Post(PathOf(address).c_str(), items)->status, 400);

  Browser browser(NextPort());
  ASSERT_TRUE(browser.LogIn("dave", "secret1"));
  EXPECT_TRUE(ListedWorks(browser.Get("/class/1")->body).empty());
  // On the file store, refused uploads must leave both the files folder and the spool folder
  // empty.
  if (!UsesPostgres()) {
    EXPECT_TRUE(std::filesystem::is_empty(DataFolder() + "/files"));
    EXPECT_TRUE(std::filesystem::is_empty(DataFolder() + "/spool"));
  }
}

TEST_F(HostileTest, ReusedExpiredAndForgedUploadAddressesAreRefused) {
  AddUser("dave", "secret1");
  // The 2.1 s sleep below is meant to outlast the --upload-ttl of 1.
  StartServers({"--upload-ttl", "1"});
  const WorkFixture work = MakeWorkFixture(32, 32);

  const std::string used = LogInAsProgram("dave", "secret1");
  EXPECT_EQ(ProgramUpload(NextPort(), PathOf(used), work.Preview, work.Work, "a")->status, 200);
  EXPECT_EQ(ProgramUpload(NextPort(), PathOf(used), work.Preview, work.Work, "a")->status, 403);

  const std::string expired = LogInAsProgram("dave", "secret1");
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_EQ(ProgramUpload(NextPort(), PathOf(expired), work.Preview, work.Work, "b")->status, 403);

  // A well-formed token of 64 characters that no login issued.
  const std::string forged = "/space1/upload/" + std::string(64, 'a');
  EXPECT_EQ(ProgramUpload(NextPort(), forged, work.Preview, work.Work, "c")->status, 403);
}

TEST_F(HostileTest, AGigabyteUploadIsRefusedUnreadWithFlatMemory) {
  AddUser("dave", "secret1");
  StartServers();
  const std::string address = LogInAsProgram("dave", "secret1");
  // Each server is checked on its own, since each has its own memory and its own limits.
  for (size_t i = 0; i < ServerCount(); ++i) {
    const long before = Server(i).PeakMemoryKiB();
    RawConnection connection(Server(i).Port());
    ASSERT_TRUE(connection.Connected());
    // Only the headers are sent, announcing 1,000,000,000 bytes of body.
    ASSERT_TRUE(
        connection.Send("POST " + PathOf(address) +
                        " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; "
                        "boundary=xyz\r\nContent-Length: 1000000000\r\n\r\n"));
    // The answer comes before the body is sent, and the server hangs up.
    bool closed = false;
    const std::string answer = connection.Receive(std::chrono::seconds(5), &closed);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 413")) << answer;
    EXPECT_TRUE(closed);
    std::string chunk(1 << 20, 'x');
    size_t sent = 0;
    while (sent < 256 && connection.Send(chunk)) ++sent;
    EXPECT_LT(sent, 256u) << "the server kept reading";
    // Peak memory may grow by less than 20 * 1024 KiB, that is 20 MiB, against a gigabyte
    // announced.
    EXPECT_LT(Server(i).PeakMemoryKiB() - before, 20 * 1024);
  }
  // A body without a length is refused the same way.
  RawConnection chunked(Server(0).Port());
  // A chunked body has no Content-Length, and the server must answer 411 instead of reading it.
  chunked.Send("POST " + PathOf(address) +
               " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n100000\r\n");
  EXPECT_TRUE(chunked.Receive(std::chrono::seconds(5)).starts_with("HTTP/1.1 411"));
}

TEST_F(HostileTest, ASlowClientIsDroppedWhileOthersAreServed) {
  StartServers({"--client-timeout", "2"});
  const int port = Server(0).Port();
  RawConnection slow(port);
  ASSERT_TRUE(slow.Connected());
  const std::string request = "GET /space.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  const auto start = Clock::now();
  bool dropped = false;
  size_t sent = 0;
  httplib::Client other("127.0.0.1", port);
  // The request is 45 bytes, sent one per loop. Each loop also waits 500 ms in Receive, so sending
  // all of it takes over 22 s. A drop under --client-timeout 2 must come well within the 6 s
  // checked below; the 10 s bound only ends a loop that never sees a drop.
  while (sent < request.size() && Clock::now() - start < std::chrono::seconds(10)) {
    if (!slow.Send(request.substr(sent, 1))) {
      dropped = true;
      break;
    }
    ++sent;
    // Others are served at once meanwhile.
    const auto asked = Clock::now();
    auto page = other.Get("/style.css");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    // Every request from the other client must finish within 2 s while the slow one is still open.
    EXPECT_LT(Clock::now() - asked, std::chrono::seconds(2));
    bool closed = false;
    slow.Receive(std::chrono::milliseconds(500), &closed);
    if (closed) {
      dropped = true;
      break;
    }
  }
  EXPECT_TRUE(dropped);
  EXPECT_LT(sent, request.size());
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(6));
  // The server's log must name the drop with this event.
  EXPECT_NE(Server(0).Log().find("slow_client_dropped"), std::string::npos);
}

TEST_F(HostileTest, AThousandWrongPasswordsAreThrottled) {
  AddUser("dave", "secret1");
  AddUser("eve", "secret2");
  StartServers();
  std::map<std::string, int> replies;
  const auto start = Clock::now();
  for (int i = 0; i < 1000; ++i) {
    auto reply = ProgramLogin(NextPort(), "dave", "guess" + std::to_string(i));
    ASSERT_TRUE(reply);
    // The key is the status plus the body for a 200, for example "200 1" for a wrong password and
    // "429 " when throttled.
    replies[std::to_string(reply->status) + " " + (reply->status == 200 ? reply->body : "")]++;
  }
  // Only the first 10 wrong passwords are checked; the other 990 get 429. With two servers taking
  // turns, the total still has to be 10, so both servers count into the same failures.
  EXPECT_EQ(replies["200 1"], 10);
  EXPECT_EQ(replies["429 "], 990);
  // Throttled attempts cost no password hashing: the run stays short.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(60));
  // The right password is refused too until the failures age out.
  EXPECT_EQ(ProgramLogin(NextPort(), "dave", "secret1")->status, 429);
  // The address is throttled as well: other accounts from it are refused
  // once it has failed too often.
  EXPECT_EQ(ProgramLogin(NextPort(), "eve", "secret2")->status, 200);
  // 60 failed logins under unknown names, all from the same loopback address.
  for (int i = 0; i < 60; ++i) ProgramLogin(NextPort(), "nobody" + std::to_string(i), "x");
  EXPECT_EQ(ProgramLogin(NextPort(), "eve", "secret2")->status, 429);
  Browser browser(NextPort());
  EXPECT_FALSE(browser.LogIn("eve", "secret2"));
}

TEST_F(HostileTest, SigkillDuringUploadsLeavesAConsistentStore) {
  AddTeacherWithClass("teacher", "teacherpw", "一班");
  AddUser("dave", "secret1", {"--class", "一班"});
  StartServers();
  std::vector<WorkFixture> works;
  // Seeds 1 to 6 give six distinct fixtures, so every stored work can be matched to the upload it
  // came from.
  for (uint32_t i = 0; i < 6; ++i) works.push_back(MakeWorkFixture(700, 500, 0.6, i + 1));

  // Some uploads complete, some are cut mid-body, and the server dies while
  // others are being checked or committed.
  std::vector<std::string> addresses;
  // All 12 addresses are issued before any upload starts, because the servers are killed soon
  // after.
  for (size_t i = 0; i < 12; ++i) addresses.push_back(LogInAsProgram("dave", "secret1"));
  std::atomic<bool> stop{false};
  std::vector<std::thread> uploads;
  for (size_t i = 0; i < addresses.size(); ++i) {
    uploads.emplace_back([&, i] {
      const WorkFixture& work = works[i % works.size()];
      // Threads 0, 3, 6 and 9 announce 5,000,000 bytes and send only the preview part. They then
      // hold the connection open until stop is set.
      if (i % 3 == 0) {
        RawConnection cut(Server(i % ServerCount()).Port());
        cut.Send("POST " + PathOf(addresses[i]) +
                 " HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b\r\n"
                 "Content-Length: 5000000\r\n\r\n--b\r\nContent-Disposition: form-data; "
                 "name=\"image\"; filename=\"dave.jpg\"\r\n\r\n" +
                 work.Preview);
        while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return;
      }
      // The other eight start 40 ms × i apart, so thread 11 starts at 440 ms, after the kill at
      // 250 ms. Their uploads reach the servers at different stages.
      std::this_thread::sleep_for(std::chrono::milliseconds(40 * i));
      ProgramUpload(Server(i % ServerCount()).Port(), PathOf(addresses[i]), work.Preview, work.Work,
                    "作品" + std::to_string(i));
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  // stop is set only after the kill, so the cut connections stay open until the servers die.
  for (size_t i = 0; i < ServerCount(); ++i) Server(i).Kill();
  stop = true;
  for (auto& thread : uploads) thread.join();

  StartServers();
  Browser browser(NextPort());
  ASSERT_TRUE(browser.LogIn("dave", "secret1"));
  const auto listed = ListedWorks(browser.Get("/class/1")->body);
  for (const std::string& path : listed) {
    auto download = browser.Get(path + "/work.vnlf");
    auto preview = browser.Get(path + "/preview.jpg");
    ASSERT_TRUE(download && preview);
    bool matches = false;
    for (const WorkFixture& work : works)
      matches = matches || (download->body == work.Work && preview->body == work.Preview);
    EXPECT_TRUE(matches) << path << " is not a whole upload";
  }
  if (!UsesPostgres()) {
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder() + "/files")) {
      (void)entry;
      ++files;
    }
    // Exactly three files per listed work, so nothing that no work lists is left behind.
    EXPECT_EQ(files, listed.size() * 3) << "files that no work lists were left";
    EXPECT_TRUE(std::filesystem::is_empty(DataFolder() + "/spool"));
  }
  // The restarted store takes new works.
  EXPECT_EQ(Publish("dave", "secret1", works[0], "after")->status, 200);
}

}  // namespace
}  // namespace morvelo::server::testing

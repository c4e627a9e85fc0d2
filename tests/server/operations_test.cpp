// The operator's commands: usage and exit codes, backup, migration to
// PostgreSQL, https with built-in TLS.

#include <filesystem>

#include "class_space_fixture.h"

namespace morvelo::server::testing {
namespace {

using OperationsTest = ClassSpaceTest;

// Exit status 2 marks a usage error, 1 a failure of a well-formed command, 0 success.
TEST_F(OperationsTest, CommandsAnswerWithTheirExitCodes) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int status;
  };
  // The cases run in order on one data folder. The second add of dave fails because the first one
  // succeeded, and the password change needs dave to exist.
  const std::vector<Case> cases = {
      {{"--help"}, "", 0},
      {{}, "", 2},
      {{"frobnicate"}, "", 2},
      {{"serve"}, "", 2},  // no --data
      {{"serve", "--data", DataFolder(), "--listen", "nowhere"}, "", 2},
      {{"serve", "--data", DataFolder(), "--login-reply", "x"},
       "",
       2},  // test hook without --test-hooks
      {{"serve", "--data", DataFolder(), "--database", "mysql://x"}, "", 2},
      {{"serve", "--data", DataFolder(), "--tls-cert", "c.pem"}, "", 2},
      {{"serve", "--data", DataFolder(), "--tls-cert", "/none.pem", "--tls-key", "/none.pem"},
       "",
       1},
      {{"user", "add", "dave", "--data", DataFolder()}, "short\n", 1},  // password too short
      {{"user", "add", "dave", "--data", DataFolder()}, "long enough\n", 0},
      {{"user", "add", "dave", "--data", DataFolder()}, "long enough\n", 1},  // taken
      {{"user", "add", "pupil", "--class", "无此班", "--data", DataFolder()}, "long enough\n", 1},
      {{"user", "disable", "nobody", "--data", DataFolder()}, "", 1},
      {{"user", "password", "dave", "--data", DataFolder()}, "another one\n", 0},
      {{"backup", "--data", DataFolder()}, "", 2},
      {{"migrate", "--data", DataFolder()}, "", 2},
  };
  for (const Case& c : cases) {
    const CommandResult result = RunServerCommand(c.args, c.input);
    std::string line;
    // Rebuilds the command line so a failure message shows which case it was.
    for (const auto& word : c.args) line += word + " ";
    EXPECT_EQ(result.ExitStatus, c.status) << line << "\n" << result.Errors;
    // Every case that exits 2 must also print the usage marker 用法 on its error stream.
    if (c.status == 2) {
      EXPECT_NE(result.Errors.find("用法"), std::string::npos) << line;
    }
  }
}

TEST_F(OperationsTest, BackupHoldsTheDatabaseAndTheFilesWhileTheServerRuns) {
  if (UsesPostgres()) GTEST_SKIP() << "the backup command copies the SQLite store (server.sqlite)";
  AddTeacherWithClass("teacher", "teacherpw", "一班");
  AddUser("dave", "secret1", {"--class", "一班"});
  StartServers();
  const WorkFixture work = MakeWorkFixture(50, 40);
  ASSERT_EQ(Publish("dave", "secret1", work, "备份的作品")->status, 200);

  // The target lies beside the data folder, not inside it, so TearDown does not remove it; the
  // test removes it at the end.
  const std::string target = DataFolder() + "-backup";
  const CommandResult backup = RunServerCommand({"backup", target, "--data", DataFolder()});
  ASSERT_EQ(backup.ExitStatus, 0) << backup.Errors;
  EXPECT_EQ(RunServerCommand({"backup", target, "--data", DataFolder()}).ExitStatus, 1)
      << "an existing backup is never overwritten";

  ServerProcess restored;
  // The restored server is started with only the backup folder and is kept out of m_servers, so
  // this test stops it itself.
  ASSERT_TRUE(restored.Start({"--data", target}));
  Browser browser(restored.Port());
  ASSERT_TRUE(browser.LogIn("dave", "secret1"));
  const auto works = ListedWorks(browser.Get("/class/1")->body);
  ASSERT_EQ(works.size(), 1u);
  EXPECT_EQ(browser.Get(works[0] + "/work.vnlf")->body, work.Work);
  EXPECT_EQ(restored.Stop(), 0) << "SIGTERM ends the server cleanly";
  std::filesystem::remove_all(target);
}

TEST_F(OperationsTest, MigrateMovesEverythingIntoPostgres) {
  if (!UsesPostgres()) GTEST_SKIP() << "needs PostgreSQL (server.postgres runs it)";
  // A class space on SQLite first.
  const std::string sqlite_data = DataFolder() + "/sqlite";
  auto add = [&](std::vector<std::string> args, const std::string& password) {
    args.push_back("--data");
    args.push_back(sqlite_data);
    // ASSERT inside the lambda is allowed because the lambda returns void.
    ASSERT_EQ(RunServerCommand(args, password + "\n").ExitStatus, 0);
  };
  add({"user", "add", "teacher", "--teacher", "--class", "一班"}, "teacherpw");
  add({"user", "add", "dave", "--class", "一班"}, "secret1");
  const WorkFixture work = MakeWorkFixture(50, 40);
  {
    ServerProcess sqlite_server;
    ASSERT_TRUE(sqlite_server.Start({"--data", sqlite_data}));
    auto address = ProgramLogin(sqlite_server.Port(), "dave", "secret1")->body;
    ASSERT_EQ(ProgramUpload(sqlite_server.Port(), PathOf(address), work.Preview, work.Work, "迁移")
                  ->status,
              200);
    Browser teacher(sqlite_server.Port());
    ASSERT_TRUE(teacher.LogIn("teacher", "teacherpw"));
    teacher.Get("/work/1");
    ASSERT_EQ(teacher.Post("/work/1/comment", {{"text", "很好"}})->status, 303);
    // The SQLite server is stopped before migrate reads its store.
    sqlite_server.Stop();
  }
  const CommandResult migrated =
      RunServerCommand({"migrate", "--to", DatabaseUrl(), "--data", sqlite_data});
  ASSERT_EQ(migrated.ExitStatus, 0) << migrated.Errors;
  EXPECT_EQ(RunServerCommand({"migrate", "--to", DatabaseUrl(), "--data", sqlite_data}).ExitStatus,
            1)
      << "a database that holds a class space is not overwritten";

  // StartServers now passes the fixture's database URL, so the migrated rows are what these
  // servers see.
  StartServers();
  Browser browser(NextPort());
  ASSERT_TRUE(browser.LogIn("dave", "secret1"));
  const auto works = ListedWorks(browser.Get("/class/1")->body);
  ASSERT_EQ(works.size(), 1u);
  EXPECT_EQ(browser.Get(works[0] + "/work.vnlf")->body, work.Work);
  EXPECT_NE(browser.Get(works[0])->body.find("很好"), std::string::npos);
  // New rows continue after the copied ones.
  EXPECT_EQ(Publish("dave", "secret1", work, "新的")->status, 200);
  EXPECT_EQ(ListedWorks(browser.Get("/class/1")->body).size(), 2u);
}

TEST_F(OperationsTest, HttpsWithBuiltInTls) {
  const std::string key = DataFolder() + "/key.pem";
  const std::string certificate = DataFolder() + "/certificate.pem";
  const std::string make =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1 -keyout " +
      key + " -out " + certificate + " 2>/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  AddUser("dave", "secret1");
  StartServers({"--tls-cert", certificate, "--tls-key", key});

  httplib::SSLClient client("127.0.0.1", NextPort());
  // The certificate serves as its own CA, so verification succeeds only against this exact server.
  client.set_ca_cert_path(certificate.c_str());
  client.enable_server_certificate_verification(true);
  auto login =
      client.Post("/space1/login", "user=dave&passwd=secret1", "application/x-www-form-urlencoded");
  ASSERT_TRUE(login) << httplib::to_string(login.error());
  // With TLS on, the upload address the login returns uses the https scheme.
  EXPECT_TRUE(login->body.starts_with("https://127.0.0.1:")) << login->body;
  auto page = client.Get("/login");
  ASSERT_TRUE(page);
  // The session cookie is set with the Secure attribute over TLS.
  EXPECT_NE(page->get_header_value("Set-Cookie").find("; Secure"), std::string::npos);

  // Plain http to the TLS port gets nowhere, and the server keeps serving.
  httplib::Client plain("127.0.0.1", Server(0).Port());
  // Plain http to the TLS port gets no response, and the TLS client is served afterwards.
  EXPECT_FALSE(plain.Get("/login"));
  EXPECT_TRUE(client.Get("/login"));
}

}  // namespace
}  // namespace morvelo::server::testing

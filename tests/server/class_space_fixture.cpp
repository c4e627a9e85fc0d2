/*
 * Sets up and tears down an isolated class space for each test: a fresh mkdtemp data folder and,
 * when MORVELO_TEST_DATABASE is set, emptied tables in that PostgreSQL database. StoreArgs builds
 * the shared --data and --database tail that every command and server start reuses, so the
 * command-line tools and the servers see the same store. StartServers must run before NextPort,
 * LogInAsProgram and Publish, which send each request to the next server in turn through m_turn.
 * TearDown stops the servers before it removes the folder.
 */
#include "class_space_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "server/postgres_database.h"

namespace morvelo::server::testing {

void ClassSpaceTest::SetUp() {
  // mkdtemp fills the XXXXXX suffix in place, so the name must be a writable array; m_data copies
  // it only after it has been filled.
  char folder[] = "/tmp/morvelo-class-space-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  m_data = folder;
  // Dropping the tables leaves no rows from earlier tests. An unset or empty variable leaves
  // m_database_url empty, and UsesPostgres checks exactly that.
  if (const char* url = std::getenv("MORVELO_TEST_DATABASE"); url && *url) {
    m_database_url = url;
    auto database = PostgresDatabase::Open(m_database_url);
    ASSERT_TRUE(database.ok()) << database.error().message;
    auto connection = (*database)->Acquire();
    ASSERT_TRUE(connection.ok());
    auto dropped = (*connection)
                       ->Query(
                           "DROP TABLE IF EXISTS accounts, classes, works, work_files, "
                           "upload_tokens, sessions,"
                           " login_failures",
                           {});
    ASSERT_TRUE(dropped.ok()) << dropped.error().message;
  }
}

void ClassSpaceTest::TearDown() {
  // The servers are stopped before their folder is removed. The error_code overload of remove_all
  // keeps a failed removal from throwing inside TearDown.
  for (auto& server : m_servers) server->Stop();
  m_servers.clear();
  std::error_code error;
  std::filesystem::remove_all(m_data, error);
}

std::vector<std::string> ClassSpaceTest::StoreArgs() const {
  std::vector<std::string> args = {"--data", m_data};
  if (UsesPostgres()) {
    args.push_back("--database");
    args.push_back(m_database_url);
  }
  return args;
}

void ClassSpaceTest::StartServers(const std::vector<std::string>& extra) {
  // Any running servers are stopped first, so a test can call this again with other options. The
  // order of m_servers matches the index that Server(i) takes.
  for (auto& server : m_servers) server->Stop();
  m_servers.clear();
  const size_t count = UsesPostgres() ? 2 : 1;
  for (size_t i = 0; i < count; ++i) {
    std::vector<std::string> args = StoreArgs();
    // Each server of a shared database spools into a folder of its own.
    if (i > 0) args[1] = m_data + "/second";
    args.insert(args.end(), extra.begin(), extra.end());
    auto server = std::make_unique<ServerProcess>();
    ASSERT_TRUE(server->Start(args)) << "server " << i << " did not start:\n" << server->Log();
    m_servers.push_back(std::move(server));
  }
}

CommandResult ClassSpaceTest::StoreCommand(std::vector<std::string> words,
                                           const std::string& input) {
  for (const std::string& word : StoreArgs()) words.push_back(word);
  return RunServerCommand(words, input);
}

int ClassSpaceTest::NextPort() {
  if (m_servers.empty()) return 0;  // a server that did not start has failed the test already
  // With two servers, m_turn values 0, 1, 2 give the ports of servers 0, 1, 0. With one server,
  // every call gives server 0's port.
  return m_servers.at(m_turn++ % m_servers.size())->Port();
}

std::string ClassSpaceTest::AddUser(const std::string& name, const std::string& password,
                                    const std::vector<std::string>& flags) {
  std::vector<std::string> args = {"user", "add", name};
  args.insert(args.end(), flags.begin(), flags.end());
  const auto store = StoreArgs();
  args.insert(args.end(), store.begin(), store.end());
  // The password reaches the command on standard input with a trailing newline, never as an
  // argument.
  const CommandResult result = RunServerCommand(args, password + "\n");
  // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
  // void. A failing command still records a failure and returns its output.
  EXPECT_EQ(result.ExitStatus, 0) << result.Errors;
  return result.Output;
}

std::string ClassSpaceTest::AddTeacherWithClass(const std::string& name,
                                                const std::string& password,
                                                const std::string& class_name) {
  const std::string output = AddUser(name, password, {"--teacher", "--class", class_name});
  std::smatch match;
  // Captures the run of digits and capital letters that follows the marker in the command's
  // output.
  static const std::regex kCode("邀请码 ([0-9A-Z]+)");
  EXPECT_TRUE(std::regex_search(output, match, kCode)) << output;
  // Without a match the result is an empty string, and the EXPECT above has already failed the
  // test.
  return match.size() > 1 ? match[1].str() : std::string();
}

std::string ClassSpaceTest::LogInAsProgram(const std::string& name, const std::string& password) {
  auto reply = ProgramLogin(NextPort(), name, password);
  EXPECT_TRUE(reply) << "no reply";
  // With no reply, the status is not checked and an empty string is returned.
  if (!reply) return {};
  EXPECT_EQ(reply->status, 200);
  return reply->body;
}

httplib::Result ClassSpaceTest::Publish(const std::string& name, const std::string& password,
                                        const WorkFixture& work, const std::string& title) {
  const std::string address = LogInAsProgram(name, password);
  // Each NextPort call moves on, so with two servers the login and the upload reach different
  // servers.
  return ProgramUpload(NextPort(), PathOf(address), work.Preview, work.Work, title);
}

std::vector<std::string> ClassSpaceTest::ListedWorks(const std::string& html) {
  std::vector<std::string> works;
  // Only links written exactly as <li><a href="/work/N"> are counted. Group 1 is the path, for
  // example "/work/3".
  static const std::regex kLink("<li><a href=\"(/work/[0-9]+)\">");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kLink);
       it != std::sregex_iterator(); ++it)
    works.push_back((*it)[1]);
  return works;
}

}  // namespace morvelo::server::testing

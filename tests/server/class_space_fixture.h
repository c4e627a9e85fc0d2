#pragma once

// A class space for one test: a fresh data folder and, when the environment
// names a PostgreSQL database (MORVELO_TEST_DATABASE), fresh tables in it.
// With PostgreSQL two servers share the database and the fixture's requests
// alternate between them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "server_process.h"
#include "work_fixture.h"

namespace morvelo::server::testing {

class ClassSpaceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  bool UsesPostgres() const { return !m_database_url.empty(); }
  const std::string& DataFolder() const { return m_data; }
  const std::string& DatabaseUrl() const { return m_database_url; }

  // --data (and --database) for any command on this class space.
  std::vector<std::string> StoreArgs() const;
  // Starts the servers (two with PostgreSQL) with `extra` serve options.
  void StartServers(const std::vector<std::string>& extra = {});
  // The port of the server for the next request: alternates with two.
  int NextPort();
  ServerProcess& Server(size_t index = 0) { return *m_servers.at(index); }
  size_t ServerCount() const { return m_servers.size(); }

  // Runs `morvelo-server words… --data … [--database …]`.
  CommandResult StoreCommand(std::vector<std::string> words, const std::string& input = "");
  // `morvelo-server user add`; returns the command's output.
  std::string AddUser(const std::string& name, const std::string& password,
                      const std::vector<std::string>& flags = {});
  // A teacher with a new class; returns the class's join code.
  std::string AddTeacherWithClass(const std::string& name, const std::string& password,
                                  const std::string& class_name);

  // Logs in as the program does and returns the upload address.
  std::string LogInAsProgram(const std::string& name, const std::string& password);
  // Logs in and publishes `work`; returns the upload reply.
  httplib::Result Publish(const std::string& name, const std::string& password,
                          const WorkFixture& work, const std::string& title);

  // The works listed in the class gallery page `html` (their page links).
  static std::vector<std::string> ListedWorks(const std::string& html);

 private:
  std::string m_data;
  std::string m_database_url;
  std::vector<std::unique_ptr<ServerProcess>> m_servers;
  size_t m_turn = 0;
};

}  // namespace morvelo::server::testing

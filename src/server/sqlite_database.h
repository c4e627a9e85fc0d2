#pragma once

#include <string>

#include "server/connection_pool.h"
#include "server/database.h"

namespace morvelo::server {

// The embedded database: one file in write-ahead-log mode, so readers never
// wait for a writer and a killed server leaves the last committed state.
class SqliteDatabase : public Database {
 public:
  // Opens (creating) the database file at `path`; fails when it cannot.
  static Result<std::unique_ptr<SqliteDatabase>> Open(const std::string& path);

  SqlDialect Dialect() const override { return SqlDialect::Sqlite; }
  Result<Handle> Acquire() override { return m_pool.Acquire(); }

  // Copies the whole database into a new file at `target` with SQLite's
  // online backup, while the server keeps running. Fails when `target`
  // exists.
  Status BackupTo(const std::string& target);

 private:
  explicit SqliteDatabase(std::string path);

  std::string m_path;
  ConnectionPool m_pool;
};

}  // namespace morvelo::server

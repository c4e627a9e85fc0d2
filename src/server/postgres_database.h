#pragma once

#include <string>

#include "server/connection_pool.h"
#include "server/database.h"

namespace morvelo::server {

// A PostgreSQL database reached through libpq, shared by every server of a
// class space: all state, the uploaded files included, lives in it.
class PostgresDatabase : public Database {
 public:
  // `url` is a libpq connection string or URI ("postgresql://…"). Fails when
  // no connection can be made; the message never repeats the URL, which may
  // hold a password.
  static Result<std::unique_ptr<PostgresDatabase>> Open(const std::string& url);

  SqlDialect Dialect() const override { return SqlDialect::Postgres; }
  Result<Handle> Acquire() override { return m_pool.Acquire(); }

 private:
  explicit PostgresDatabase(std::string url);

  std::string m_url;
  ConnectionPool m_pool;
};

// True when `text` names a PostgreSQL database rather than a folder.
bool IsPostgresUrl(std::string_view text);

}  // namespace morvelo::server

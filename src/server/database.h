#pragma once

// The one interface the class-space store speaks to a database through. Two
// implementations: SQLite (embedded, the default) and PostgreSQL (shared by
// several servers). SQL is written once with "?" placeholders.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/system/result.h"
#include "server/sql_value.h"

namespace morvelo::server {

enum class SqlDialect { Sqlite, Postgres };

// How result columns come back. Binary is only for queries that select bytea
// columns alone (PostgreSQL sends other types in binary layouts).
enum class ResultFormat { Text, Binary };

// One connection, used by one thread at a time.
class DatabaseConnection {
 public:
  virtual ~DatabaseConnection() = default;
  virtual Result<SqlRows> Query(std::string_view sql, std::span<const SqlValue> parameters,
                                ResultFormat format = ResultFormat::Text) = 0;
  // Starts a transaction that will write (SQLite takes its write lock at once,
  // so two writers never deadlock upgrading).
  virtual Status BeginWrite() = 0;
  Status Commit();
  // Never fails visibly: a rollback that cannot run leaves the connection to
  // be reset by the pool.
  void Rollback();
};

class Database {
 public:
  // A pooled connection; it returns to the pool when the handle goes.
  using Handle = std::unique_ptr<DatabaseConnection, std::function<void(DatabaseConnection*)>>;

  virtual ~Database() = default;
  virtual SqlDialect Dialect() const = 0;
  // Waits for a free connection; fails when none can be opened.
  virtual Result<Handle> Acquire() = 0;
};

// Runs `body` inside a write transaction on `connection`; commits when it
// succeeds, rolls back when it fails, so a failure leaves nothing behind.
template <typename Body>
Status InWriteTransaction(DatabaseConnection& connection, Body&& body) {
  MORVELO_TRY(connection.BeginWrite());
  Status result = body();
  if (!result.ok()) {
    connection.Rollback();
    return result;
  }
  Status committed = connection.Commit();
  if (!committed.ok()) connection.Rollback();
  return committed;
}

}  // namespace morvelo::server

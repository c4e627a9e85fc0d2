/*
 * Backs the Database interface with SQLite. OpenConnection opens one handle on the file for each
 * pooled connection and turns on WAL journaling, full sync and foreign keys. SqliteConnection runs
 * parameterised statements, keeps each prepared statement cached under its SQL text, and returns
 * every cell as text or null. SqliteDatabase owns the path and a pool that calls OpenConnection
 * when it needs a connection, and Open borrows one straight away so that a bad path fails there.
 * BackupTo works outside the pool with two handles of its own and SQLite's online backup API.
 */
#include "server/sqlite_database.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <thread>

namespace morvelo::server {
namespace {

// Number of connections the pool may hold; each one is a separate SQLite handle on the same file.
constexpr size_t kSqliteConnections = 8;
// How long a statement waits on a locked database before it gives up with SQLITE_BUSY: 15000 ms,
// which is 15 seconds. It applies to the pooled connections and to the backup's source handle.
constexpr int kBusyTimeoutMs = 15000;

class SqliteConnection : public DatabaseConnection {
 public:
  explicit SqliteConnection(sqlite3* db) : m_db(db) {}
  ~SqliteConnection() override {
    // Finalizing the cached statements first lets sqlite3_close_v2 release the handle at once,
    // instead of keeping it alive until they are gone.
    for (auto& [sql, statement] : m_statements) sqlite3_finalize(statement);
    sqlite3_close_v2(m_db);
  }

  Result<SqlRows> Query(std::string_view sql, std::span<const SqlValue> parameters,
                        ResultFormat) override {
    sqlite3_stmt* statement = Prepared(sql);
    if (statement == nullptr) return Failure();
    // Leaves the statement ready for its next use, whatever happens here.
    struct Reset {
      // The destructor runs after the return value is built, so Failure() reads sqlite3_errmsg
      // before the reset can change it. Clearing the bindings drops the SQLITE_STATIC pointers
      // into the caller's parameters before Query returns.
      sqlite3_stmt* statement;
      ~Reset() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
      }
    } reset{statement};
    // SQLite numbers parameters from 1 and they are matched to `parameters` in order, so ?1 gets
    // the first value.
    int index = 1;
    for (const SqlValue& value : parameters) {
      int bound = SQLITE_OK;
      if (std::holds_alternative<std::nullptr_t>(value)) {
        bound = sqlite3_bind_null(statement, index);
      } else if (auto* number = std::get_if<int64_t>(&value)) {
        bound = sqlite3_bind_int64(statement, index, *number);
      } else if (auto* text = std::get_if<std::string>(&value)) {
        // SQLITE_STATIC binds without copying. The pointer stays valid only while `parameters`
        // lives, which holds because the Reset guard clears the bindings before Query returns.
        bound = sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_STATIC,
                                    SQLITE_UTF8);
      } else {
        const std::string& bytes = std::get<SqlBlob>(value).Bytes;
        bound = sqlite3_bind_blob64(statement, index, bytes.data(), bytes.size(), SQLITE_STATIC);
      }
      // A binding failure, such as more values than the statement has placeholders, ends the query
      // before any step.
      if (bound != SQLITE_OK) return Failure();
      ++index;
    }
    SqlRows rows;
    for (;;) {
      const int step = sqlite3_step(statement);
      if (step == SQLITE_DONE) break;
      // Any step result other than a row or the end fails the whole query, including SQLITE_BUSY
      // after the busy timeout, and rows already read are dropped.
      if (step != SQLITE_ROW) return Failure();
      const int columns = sqlite3_column_count(statement);
      SqlRow& row = rows.emplace_back();
      row.reserve(size_t(columns));
      for (int column = 0; column < columns; ++column) {
        switch (sqlite3_column_type(statement, column)) {
          case SQLITE_NULL:
            row.emplace_back(std::nullopt);
            break;
          case SQLITE_INTEGER:
            // Integers come back as decimal text, so 42 becomes "42"; callers parse them back.
            row.emplace_back(std::to_string(sqlite3_column_int64(statement, column)));
            break;
          // Every other storage class is returned as its byte form; an empty value gives a null
          // pointer with size 0 and so an empty string.
          default: {
            const void* data = sqlite3_column_blob(statement, column);
            const int size = sqlite3_column_bytes(statement, column);
            row.emplace_back(std::string(static_cast<const char*>(data), size_t(size)));
          }
        }
      }
    }
    return rows;
  }

  Status BeginWrite() override {
    // BEGIN IMMEDIATE takes the write lock at the start. Any busy wait therefore happens here,
    // within the busy timeout, and not at the transaction's first write.
    auto begun = Query("BEGIN IMMEDIATE", {}, ResultFormat::Text);
    if (!begun.ok()) return begun.error();
    return {};
  }

 private:
  Error Failure() {
    // Reads the connection's latest error, so it must be called before anything else runs on the
    // handle.
    return MakeError(ErrorKind::Unavailable, std::string("数据库错误：") + sqlite3_errmsg(m_db));
  }

  // The store runs a small fixed set of statements; each is prepared once
  // per connection and reused.
  sqlite3_stmt* Prepared(std::string_view sql) {
    // std::less<> lets the map be searched with the string_view, so a cache hit builds no
    // std::string.
    auto found = m_statements.find(sql);
    if (found != m_statements.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    // If preparing fails nothing is cached, and the caller's Failure() reports SQLite's message
    // for the bad SQL.
    if (sqlite3_prepare_v3(m_db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK)
      return nullptr;
    // Once 128 statements are held, the one whose SQL sorts first in the map is finalized and
    // dropped. This is an alphabetical choice, not the least recently used one.
    if (m_statements.size() >= kMaxCachedStatements) {
      sqlite3_finalize(m_statements.begin()->second);
      m_statements.erase(m_statements.begin());
    }
    m_statements.emplace(std::string(sql), statement);
    return statement;
  }

  static constexpr size_t kMaxCachedStatements = 128;
  sqlite3* m_db;
  // The key is the full SQL text, so two spellings of the same query are cached separately.
  std::map<std::string, sqlite3_stmt*, std::less<>> m_statements;
};

Result<std::unique_ptr<DatabaseConnection>> OpenConnection(const std::string& path) {
  sqlite3* db = nullptr;
  // SQLITE_OPEN_NOMUTEX leaves the handle without SQLite's own lock, so one connection must be
  // used by only one thread at a time.
  const int opened = sqlite3_open_v2(
      path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (opened != SQLITE_OK) {
    // SQLite can return a handle even when opening fails; it carries the message and must still be
    // closed. It is null only when allocation failed.
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close_v2(db);
    return MakeError(ErrorKind::CannotRead, "无法打开数据库 " + path + "：" + message);
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  auto connection = std::make_unique<SqliteConnection>(db);
  // FULL synchronous: an upload acknowledged to the program survives a power
  // cut, not only a killed process.
  for (const char* pragma :
       {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"}) {
    auto done = connection->Query(pragma, {}, ResultFormat::Text);
    if (!done.ok()) return done.error();
  }
  return std::unique_ptr<DatabaseConnection>(std::move(connection));
}

}  // namespace

SqliteDatabase::SqliteDatabase(std::string path)
    : m_path(std::move(path)),
      m_pool(kSqliteConnections, [this] { return OpenConnection(m_path); }) {}

Result<std::unique_ptr<SqliteDatabase>> SqliteDatabase::Open(const std::string& path) {
  std::unique_ptr<SqliteDatabase> database(new SqliteDatabase(path));
  auto first = database->Acquire();
  if (!first.ok()) return first.error();
  return database;
}

Status SqliteDatabase::BackupTo(const std::string& target) {
  std::error_code error;
  // An existing target is refused and never overwritten. If the check itself errors, `exists`
  // returns false and the backup goes on.
  if (std::filesystem::exists(target, error))
    return MakeError(ErrorKind::NotAllowed, "备份文件已存在：" + target);
  sqlite3* source = nullptr;
  sqlite3* copy = nullptr;
  // sqlite3_close_v2 accepts a null handle, so this works whichever of the two opens succeeded.
  auto close = [&] {
    sqlite3_close_v2(copy);
    sqlite3_close_v2(source);
  };
  // The source is a separate read-only handle, not a pooled connection, so the backup takes no
  // pool slot.
  if (sqlite3_open_v2(m_path.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      sqlite3_open_v2(target.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
          SQLITE_OK) {
    close();
    return MakeError(ErrorKind::CannotRead, "无法打开备份数据库：" + target);
  }
  sqlite3_busy_timeout(source, kBusyTimeoutMs);
  // Both sides use the "main" schema, so the whole main database is copied into the new file.
  sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
  if (backup == nullptr) {
    std::string message = sqlite3_errmsg(copy);
    close();
    return MakeError(ErrorKind::CannotWrite, "备份失败：" + message);
  }
  // Small steps, so writers of the running server are held up only briefly.
  int step = SQLITE_OK;
  // SQLITE_OK means pages remain; BUSY or LOCKED means try again after 20 ms. SQLITE_DONE or any
  // other error ends the loop.
  while (step == SQLITE_OK || step == SQLITE_BUSY || step == SQLITE_LOCKED) {
    step = sqlite3_backup_step(backup, 256);
    if (step == SQLITE_BUSY || step == SQLITE_LOCKED)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  sqlite3_backup_finish(backup);
  const bool done = step == SQLITE_DONE;
  // The message is taken from the target handle after sqlite3_backup_finish, which sets that
  // handle's error state from the backup's result.
  std::string message = sqlite3_errmsg(copy);
  close();
  if (!done) {
    // A failed backup deletes the partial target file, so no incomplete copy remains.
    std::filesystem::remove(target, error);
    return MakeError(ErrorKind::CannotWrite, "备份失败：" + message);
  }
  return {};
}

}  // namespace morvelo::server

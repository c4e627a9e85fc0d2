/*
 * Runs the store's SQL on PostgreSQL through libpq. PostgresDatabase owns a ConnectionPool whose
 * factory calls OpenConnection with the stored URL, and each new connection's session is set to
 * UTF-8 before the pool gets it. Query rewrites "?" placeholders to "$n" and binds each parameter
 * as text, or as binary for blobs. It returns every cell as raw bytes, or as nullopt for NULL.
 */
#include "server/postgres_database.h"

#include <libpq-fe.h>

namespace morvelo::server {
namespace {

constexpr size_t kPostgresConnections = 8;

// The store writes "?" placeholders; PostgreSQL numbers them. The store's SQL
// holds no "?" inside literals, and no outside text is ever part of it.
std::string NumberPlaceholders(std::string_view sql) {
  std::string numbered;
  numbered.reserve(sql.size() + 16);
  int index = 0;
  for (char c : sql) {
    if (c == '?') {
      numbered += '$';
      // Placeholders are numbered from 1 in order of appearance: "a=? AND b=?" becomes "a=$1 AND
      // b=$2".
      numbered += std::to_string(++index);
    } else {
      numbered += c;
    }
  }
  return numbered;
}

class PostgresConnection : public DatabaseConnection {
 public:
  explicit PostgresConnection(PGconn* connection) : m_connection(connection) {}
  ~PostgresConnection() override { PQfinish(m_connection); }

  Result<SqlRows> Query(std::string_view sql, std::span<const SqlValue> parameters,
                        ResultFormat format) override {
    // A connection whose status is no longer OK is reset before the statement is sent; PQreset
    // reconnects with the same parameters.
    if (PQstatus(m_connection) != CONNECTION_OK) PQreset(m_connection);
    const std::string numbered = NumberPlaceholders(sql);
    // texts keeps the decimal form of each integer alive until PQexecParams returns, because
    // values only points into it. For text parameters, lengths and formats stay 0, and libpq reads
    // each value up to its terminator.
    std::vector<std::string> texts(parameters.size());
    std::vector<const char*> values(parameters.size());
    std::vector<int> lengths(parameters.size());
    std::vector<int> formats(parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i) {
      const SqlValue& value = parameters[i];
      if (std::holds_alternative<std::nullptr_t>(value)) {
        values[i] = nullptr;
      } else if (auto* number = std::get_if<int64_t>(&value)) {
        texts[i] = std::to_string(*number);
        values[i] = texts[i].c_str();
      } else if (auto* text = std::get_if<std::string>(&value)) {
        values[i] = text->c_str();
      } else {
        const std::string& bytes = std::get<SqlBlob>(value).Bytes;
        values[i] = bytes.data();
        lengths[i] = int(bytes.size());
        // Blobs are bound in binary format with an explicit length, so bytes that contain zeros
        // reach the server whole.
        formats[i] = 1;
      }
    }
    // Parameter types are passed as null so the server infers them from the statement. The last
    // argument asks for text or binary results.
    PGresult* result =
        PQexecParams(m_connection, numbered.c_str(), int(parameters.size()), nullptr, values.data(),
                     lengths.data(), formats.data(), format == ResultFormat::Binary ? 1 : 0);
    std::unique_ptr<PGresult, decltype(&PQclear)> guard(result, PQclear);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      return MakeError(ErrorKind::Unavailable,
                       std::string("数据库错误：") + PQresultErrorMessage(result));
    SqlRows rows;
    const int count = PQntuples(result);
    const int columns = PQnfields(result);
    rows.reserve(size_t(count));
    for (int r = 0; r < count; ++r) {
      SqlRow& row = rows.emplace_back();
      row.reserve(size_t(columns));
      for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(result, r, c)) {
          row.emplace_back(std::nullopt);
        } else {
          row.emplace_back(
              std::string(PQgetvalue(result, r, c), size_t(PQgetlength(result, r, c))));
        }
      }
    }
    return rows;
  }

  Status BeginWrite() override {
    auto begun = Query("BEGIN", {}, ResultFormat::Text);
    if (!begun.ok()) return begun.error();
    return {};
  }

 private:
  PGconn* m_connection;
};

Result<std::unique_ptr<DatabaseConnection>> OpenConnection(const std::string& url) {
  PGconn* connection = PQconnectdb(url.c_str());
  if (PQstatus(connection) != CONNECTION_OK) {
    // PQconnectdb returns null when libpq cannot allocate. The message is taken before PQfinish,
    // which accepts null.
    std::string message = connection ? PQerrorMessage(connection) : "out of memory";
    PQfinish(connection);
    // libpq messages end with a newline; trailing newlines and spaces are trimmed so the text
    // reads on one line.
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
      message.pop_back();
    return MakeError(ErrorKind::Unavailable, "无法连接到 PostgreSQL 数据库：" + message);
  }
  auto opened = std::make_unique<PostgresConnection>(connection);
  // Each new connection gets its session settings before it is returned. If either setting fails,
  // the connection is discarded.
  for (const char* setting :
       {"SET client_encoding TO 'UTF8'", "SET client_min_messages TO warning"}) {
    auto done = opened->Query(setting, {}, ResultFormat::Text);
    if (!done.ok()) return done.error();
  }
  return std::unique_ptr<DatabaseConnection>(std::move(opened));
}

}  // namespace

bool IsPostgresUrl(std::string_view text) {
  return text.starts_with("postgresql://") || text.starts_with("postgres://");
}

// m_url is declared before m_pool, so it is already set whenever the pool's factory reads it
// through this.
PostgresDatabase::PostgresDatabase(std::string url)
    : m_url(std::move(url)),
      m_pool(kPostgresConnections, [this] { return OpenConnection(m_url); }) {}

Result<std::unique_ptr<PostgresDatabase>> PostgresDatabase::Open(const std::string& url) {
  // new is used because the constructor is private. One connection is acquired at once, so an
  // unreachable database fails Open rather than a later request.
  std::unique_ptr<PostgresDatabase> database(new PostgresDatabase(url));
  auto first = database->Acquire();
  if (!first.ok()) return first.error();
  return database;
}

}  // namespace morvelo::server

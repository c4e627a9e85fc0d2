#pragma once

// Values that travel between the class-space store and a database: parameters
// are bound, never spliced into SQL text.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace morvelo::server {

// Bytes bound as a binary value (BLOB in SQLite, bytea in PostgreSQL).
struct SqlBlob {
  std::string Bytes;
};

using SqlValue = std::variant<std::nullptr_t, int64_t, std::string, SqlBlob>;

// One result row: each column as its bytes (integers as decimal text), or
// nullopt for NULL.
using SqlRow = std::vector<std::optional<std::string>>;
using SqlRows = std::vector<SqlRow>;

// Reads an integer column; NULL and text that is no number read as `fallback`.
int64_t SqlInteger(const std::optional<std::string>& cell, int64_t fallback = 0);

}  // namespace morvelo::server

/*
 * Shared helpers for database connections: integer parsing of text cells, and commit and rollback
 * run as plain SQL statements.
 */
#include "server/database.h"

#include <charconv>

namespace morvelo::server {

// A null cell or anything that is not wholly an integer gives the fallback: "12" gives 12, while
// "12x" and "" give the fallback.
int64_t SqlInteger(const std::optional<std::string>& cell, int64_t fallback) {
  if (!cell) return fallback;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(cell->data(), cell->data() + cell->size(), value);
  if (error != std::errc() || end != cell->data() + cell->size()) return fallback;
  return value;
}

Status DatabaseConnection::Commit() {
  auto done = Query("COMMIT", {});
  if (!done.ok()) return done.error();
  return {};
}

void DatabaseConnection::Rollback() { (void)Query("ROLLBACK", {}); }

}  // namespace morvelo::server

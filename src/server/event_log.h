#pragma once

// Structured logs: one JSON object a line on standard error, for journald or
// any log collector. Callers pass only what may be read by an operator:
// never passwords, tokens, cookies or upload addresses.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvelo::server {

enum class LogLevel { Info, Warning, Error };

using LogFields = std::vector<std::pair<std::string_view, std::string>>;

class EventLog {
 public:
  // Writes {"time":…,"level":…,"event":…, fields…}; thread-safe.
  static void Write(LogLevel level, std::string_view event, const LogFields& fields = {});
  // Off: only warnings and errors are written (benchmarks, quiet tests).
  static void SetInfoEnabled(bool enabled);
};

// `text` as a JSON string literal, quotes included.
std::string JsonString(std::string_view text);

}  // namespace morvelo::server

/*
 * Formats each event as a single-line JSON object with a UTC timestamp, a level name, the escaped
 * event name and escaped key/value fields, then writes it to standard error. A process-wide mutex
 * keeps lines from concurrent threads from interleaving. A process-wide atomic flag lets
 * info-level events be dropped before any formatting work is done.
 */
#include "server/event_log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace morvelo::server {
namespace {

// Held only around the write and flush, so Timestamp and JSON building run outside the lock.
std::mutex g_log_mutex;
std::atomic<bool> g_info_enabled{true};

std::string Timestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Milliseconds within the current second: an epoch count ending in ...123456 ms gives 456,
  // printed as ".456" after the seconds.
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(millis));
  return text;
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += char(c);
        }
    }
  }
  return out + "\"";
}

void EventLog::SetInfoEnabled(bool enabled) { g_info_enabled = enabled; }

void EventLog::Write(LogLevel level, std::string_view event, const LogFields& fields) {
  if (level == LogLevel::Info && !g_info_enabled) return;
  // Indexed by the enum's underlying value, so this order must stay Info, Warning, Error.
  static constexpr std::string_view kLevel[] = {"info", "warning", "error"};
  std::string line = "{\"time\":\"" + Timestamp() + "\",\"level\":\"" +
                     std::string(kLevel[int(level)]) + "\",\"event\":" + JsonString(event);
  // Fields keep the caller's order, and duplicate keys are written as given.
  for (const auto& [key, value] : fields) line += "," + JsonString(key) + ":" + JsonString(value);
  line += "}\n";
  std::lock_guard lock(g_log_mutex);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace morvelo::server

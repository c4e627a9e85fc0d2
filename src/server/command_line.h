#pragma once

// The arguments of one morvelo-server command: positional words and
// "--name value" / "--flag" options, checked against what the command takes.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace morvelo::server {

// A mistake in the command line: the program prints it with the usage and
// exits with status 2.
struct UsageError {
  std::string Message;
};

class CommandLine {
 public:
  // Reads argv[first..]. `valued` options take the next word; `flags` take
  // none. Anything else starting with "--" is a UsageError.
  CommandLine(int argc, char** argv, int first, const std::set<std::string>& valued,
              const std::set<std::string>& flags);

  const std::vector<std::string>& Positional() const { return m_positional; }
  std::optional<std::string> Value(const std::string& name) const;
  bool Flag(const std::string& name) const { return m_flags.contains(name); }

  // The value as a whole number within [low, high]; UsageError otherwise.
  std::optional<int64_t> Number(const std::string& name, int64_t low, int64_t high) const;

 private:
  std::vector<std::string> m_positional;
  std::map<std::string, std::string> m_values;
  std::set<std::string> m_flags;
};

}  // namespace morvelo::server

/*
 * Splits a command's arguments into positional words, valued options and flags in one pass,
 * throwing UsageError for any unknown option; Number then reads a valued option as a bounded
 * integer.
 */
#include "server/command_line.h"

namespace morvelo::server {

CommandLine::CommandLine(int argc, char** argv, int first, const std::set<std::string>& valued,
                         const std::set<std::string>& flags) {
  for (int i = first; i < argc; ++i) {
    const std::string word = argv[i];
    // Words without the leading dashes are positional wherever they appear, even between options.
    if (!word.starts_with("--")) {
      m_positional.push_back(word);
    } else if (valued.contains(word)) {
      if (i + 1 >= argc) throw UsageError{word + " 需要一个值"};
      // The next word is taken as the value even if it begins with --; a repeated option keeps its
      // last value.
      m_values[word] = argv[++i];
    } else if (flags.contains(word)) {
      m_flags.insert(word);
    } else {
      throw UsageError{"未知选项 " + word};
    }
  }
}

std::optional<std::string> CommandLine::Value(const std::string& name) const {
  auto found = m_values.find(name);
  if (found == m_values.end()) return std::nullopt;
  return found->second;
}

std::optional<int64_t> CommandLine::Number(const std::string& name, int64_t low,
                                           int64_t high) const {
  auto text = Value(name);
  if (!text) return std::nullopt;
  // Digits only and at most 15 of them, so signs are rejected and stoll cannot overflow; for
  // example --port 80x throws.
  if (text->empty() || text->size() > 15 ||
      text->find_first_not_of("0123456789") != std::string::npos)
    throw UsageError{name + " 需要一个整数"};
  const int64_t value = std::stoll(*text);
  if (value < low || value > high)
    throw UsageError{name + " 必须在 " + std::to_string(low) + " 到 " + std::to_string(high) +
                     " 之间"};
  return value;
}

}  // namespace morvelo::server

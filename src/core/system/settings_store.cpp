#include "core/system/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <charconv>
#include <optional>
#include <vector>

#include "core/system/files.h"
#include "core/system/setting_keys.h"
#include "core/system/utilities.h"

namespace morvelo {
namespace {

constexpr mode_t kSettingsFileMode = 0600;
constexpr mode_t kConfigFolderMode = 0700;

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// One line of the file as it was read, and what it means.
struct Line {
  enum class Kind { kOther, kSection, kKey };
  explicit Line(std::string text) : raw(std::move(text)) {}
  std::string raw;  // without its "\n"
  Kind kind = Kind::kOther;
  std::string_view name;   // section name or key, into `raw`
  std::string_view value;  // raw value text after "=", into `raw`
};

// The file split into lines. Views in each Line point into its own `raw`, so
// the lines are parsed once they sit in the vector and are not moved again.
class IniText {
 public:
  explicit IniText(std::string content) {
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) {
      m_bom = true;
      content.erase(0, 3);
    }
    std::size_t start = 0;
    while (start < content.size()) {
      std::size_t end = content.find('\n', start);
      if (end == std::string::npos) end = content.size();
      m_lines.push_back(Line{content.substr(start, end - start)});
      start = end + 1;
    }
    if (!m_lines.empty() && !m_lines.front().raw.empty() && m_lines.front().raw.back() == '\r')
      m_newline = "\r\n";
    for (Line& line : m_lines) Parse(line);
  }

  // The raw value of the first `key` in a section named `section`.
  std::optional<std::string_view> Find(std::string_view section, std::string_view key) const {
    std::optional<std::size_t> index = FindKey(section, key);
    if (!index) return std::nullopt;
    return m_lines[*index].value;
  }

  void Set(std::string_view section, std::string_view key, const std::string& encoded_value) {
    std::string text = std::string(key) + "=" + encoded_value;
    if (std::optional<std::size_t> index = FindKey(section, key)) {
      Line& line = m_lines[*index];
      bool crlf = !line.raw.empty() && line.raw.back() == '\r';
      line.raw = text + (crlf ? "\r" : "");
      Parse(line);
      return;
    }
    std::string cr = m_newline.size() == 2 ? "\r" : "";
    // Append to the first section of that name, after its last non-blank line.
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
      if (m_lines[i].kind != Line::Kind::kSection || !EqualsIgnoringCase(m_lines[i].name, section))
        continue;
      std::size_t insert_at = i + 1;
      for (std::size_t j = i + 1; j < m_lines.size() && m_lines[j].kind != Line::Kind::kSection;
           ++j) {
        if (!Trim(m_lines[j].raw).empty()) insert_at = j + 1;
      }
      Insert(insert_at, text + cr);
      return;
    }
    if (!m_lines.empty() && !Trim(m_lines.back().raw).empty()) Insert(m_lines.size(), cr);
    std::string header = "[";
    header.append(section).append("]").append(cr);
    Insert(m_lines.size(), header);
    Insert(m_lines.size(), text + cr);
  }

  std::string Serialize() const {
    std::string out = m_bom ? "\xEF\xBB\xBF" : "";
    for (const Line& line : m_lines) {
      out += line.raw;
      out += '\n';
    }
    return out;
  }

 private:
  static void Parse(Line& line) {
    std::string_view text = Trim(line.raw);
    line.kind = Line::Kind::kOther;
    if (text.empty() || text.front() == ';' || text.front() == '#') return;
    if (text.front() == '[') {
      text.remove_prefix(1);
      std::size_t close = text.find(']');
      line.kind = Line::Kind::kSection;
      line.name = Trim(text.substr(0, close));
      return;
    }
    std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return;
    line.kind = Line::Kind::kKey;
    line.name = Trim(text.substr(0, equals));
    line.value = text.substr(equals + 1);
  }

  std::optional<std::size_t> FindKey(std::string_view section, std::string_view key) const {
    bool inside = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
      const Line& line = m_lines[i];
      if (line.kind == Line::Kind::kSection)
        inside = EqualsIgnoringCase(line.name, section);
      else if (inside && line.kind == Line::Kind::kKey && EqualsIgnoringCase(line.name, key))
        return i;
    }
    return std::nullopt;
  }

  void Insert(std::size_t at, std::string raw) {
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(raw)});
    // Inserting may have moved every line, and with short strings their
    // characters too: parse them all again.
    for (Line& line : m_lines) Parse(line);
  }

  std::vector<Line> m_lines;
  bool m_bom = false;
  std::string m_newline = "\n";
};

// Values are stored as written, except that a value with spaces at either end,
// or one that is itself enclosed in double quotes, is enclosed in double quotes
// so that reading (which trims and removes one pair of quotes)
// gives back the exact text: " 1" stays " 1".
std::string EncodeValue(std::string_view value) {
  std::string text(value);
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  if (text.empty()) return text;
  bool edge_space =
      text.front() == ' ' || text.front() == '\t' || text.back() == ' ' || text.back() == '\t';
  bool quoted = text.size() >= 2 && text.front() == '"' && text.back() == '"';
  if (edge_space || quoted) return "\"" + text + "\"";
  return text;
}

std::string DecodeValue(std::string_view raw) {
  std::string_view text = Trim(raw);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text.remove_prefix(1);
    text.remove_suffix(1);
  }
  return std::string(text);
}

// Holds an exclusive lock on the settings folder for one read-modify-write, so
// two running copies of the program do not lose each other's keys. Locking is
// best effort: where the folder cannot be locked the write goes on.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (m_fd >= 0) {
      while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~FolderLock() {
    if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int m_fd;
};

}  // namespace

std::string SettingsFilePath() { return ConfigDirectory() + kSettingsFileName; }

std::string ReadSetting(std::string_view key, std::string_view default_value) {
  std::optional<std::string> content = ReadWholeFile(SettingsFilePath());
  if (!content) return std::string(default_value);
  IniText ini(std::move(*content));
  std::optional<std::string_view> raw = ini.Find(kSettingsSection, key);
  if (!raw) return std::string(default_value);
  return DecodeValue(*raw);
}

Status WriteSetting(std::string_view key, std::string_view value) {
  assert(!key.empty() && key.find_first_of("=[]\r\n") == std::string_view::npos);
  std::string folder = ConfigDirectory();
  std::string path = folder + kSettingsFileName;
  if (!MakeDirectories(folder, kConfigFolderMode))
    return MakeError(ErrorKind::CannotWrite, "无法写入 " + path);
  FolderLock lock(folder);
  std::string content;
  if (::access(path.c_str(), F_OK) == 0) {
    // The file exists: its other keys must survive, so a file we cannot read
    // is not overwritten.
    std::optional<std::string> existing = ReadWholeFile(path);
    if (!existing) return MakeError(ErrorKind::CannotWrite, "无法写入 " + path);
    content = std::move(*existing);
  }
  IniText ini(std::move(content));
  ini.Set(kSettingsSection, key, EncodeValue(value));
  return WriteFileAtomically(path, ini.Serialize(), kSettingsFileMode);
}

Result<int> StrictToInt(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int value = 0;
  const char* end = digits.data() + digits.size();
  auto [ptr, error] = std::from_chars(digits.data(), end, value);
  // from_chars accepts a leading "-" but not "+", and stops at the first
  // character that is no digit: both ends must be checked.
  if (digits.empty() || error != std::errc() || ptr != end ||
      (digits.size() != text.size() && digits.front() == '-')) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on
    // "literal" + std::string at -O3.
    std::string message = "“";
    message.append(text).append("”不是有效的整数。");
    return MakeError(ErrorKind::InvalidNumber, std::move(message));
  }
  return value;
}

int LenientToInt(std::string_view text, int fallback) {
  Result<int> value = StrictToInt(text);
  return value ? *value : fallback;
}

bool IsFlagOn(std::string_view text) { return text == "1"; }

int ReadIntSetting(std::string_view key, int default_value, int min_value, int max_value) {
  Result<int> value = StrictToInt(ReadSetting(key, ""));
  if (!value || *value < min_value || *value > max_value) return default_value;
  return *value;
}

int ReadColorIndexSetting(std::string_view key, int default_value) {
  return ReadIntSetting(key, default_value, setting_keys::kColorIndexMin,
                        setting_keys::kColorIndexMax);
}

}  // namespace morvelo

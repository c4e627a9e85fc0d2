#pragma once

#include <string>
#include <string_view>

#include "core/system/result.h"

namespace morvelo {

// The settings store: one key at a time, as text, in section
// "vnl_v1" of "vnlProjects.ini" in ConfigDirectory() (see utilities.h). No
// cache: every call opens the file, does its one operation and closes it, so a
// value written by one window is seen at once by the next reader. The file is
// UTF-8 and has mode 0600. Key names are in setting_keys.h.
//
// The file format is the classic initialisation file: "[section]" lines and
// "key=value" lines; keys and section names match without regard to ASCII
// letter case. Other sections, keys, comments and
// blank lines written by hand are kept by every write.

inline constexpr char kSettingsFileName[] = "vnlProjects.ini";
inline constexpr char kSettingsSection[] = "vnl_v1";

// ConfigDirectory() + "vnlProjects.ini".
std::string SettingsFilePath();

// The value of `key`, exactly as it was written (an empty value stays empty),
// or `default_value` when the file or the key is absent or the file cannot be
// read. Never fails.
std::string ReadSetting(std::string_view key, std::string_view default_value);

// Writes `key` = `value` into section "vnl_v1", creating the folder, the file
// and the section when absent and replacing an existing value; an empty value
// keeps the key with an empty value. The file is replaced atomically and
// flushed to disk before the call returns, so a crash never loses the other
// keys. A value is one line: line breaks in it become spaces. Fails with
// ErrorKind::CannotWrite, "无法写入 <SettingsFilePath()>", when the system
// refuses the write; the file is then unchanged.
Status WriteSetting(std::string_view key, std::string_view value);

// Conversions done by the readers.

// Strict: the whole text must be a decimal integer (an optional sign, then
// digits, no spaces) that fits an int. Otherwise fails with
// ErrorKind::InvalidNumber, "“<text>”不是有效的整数。".
Result<int> StrictToInt(std::string_view text);

// Lenient: the decimal integer of the text, or `fallback` when the text is
// empty or not a decimal integer (39 for every colour-index key).
int LenientToInt(std::string_view text, int fallback);

// Flags: only exactly "1" is on; "01", " 1", "true" are off.
bool IsFlagOn(std::string_view text);
inline const char* FlagText(bool on) { return on ? "1" : "0"; }

// For hand-edited files: a value that is not a
// decimal integer, or lies outside [min_value, max_value], gives
// `default_value` instead of stopping the reader.
int ReadIntSetting(std::string_view key, int default_value, int min_value, int max_value);

// A colour-table index (0-39) with that rule.
int ReadColorIndexSetting(std::string_view key, int default_value);

}  // namespace morvelo

#pragma once

#include <string>

namespace morvelo {

// Where the drawing engine remembers its choices between runs.
class SettingsHost {
 public:
  virtual ~SettingsHost() = default;
  // Remembers `value` under the setting key `key` (setting_keys.h). A write
  // that fails never stops drawing; the host tells the user.
  virtual void StoreSetting(const std::string& key, const std::string& value) = 0;
};

}  // namespace morvelo

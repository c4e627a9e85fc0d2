#pragma once

#include <QString>
#include <functional>
#include <string_view>

#include "core/system/result.h"

namespace morvelo::app {

// Writes `key` = `value` into the settings file (WriteSetting). A write that
// fails loses only that value and never stops the user: the failure is told
// once per kind of failure in a run, through the reporter, with the reason
// in Chinese. Returns the write's status.
Status WriteSettingOrReport(std::string_view key, std::string_view value);

// Where failed writes are told: the main window installs a notification,
// which never blocks drawing. Empty: told nowhere. Installing a reporter
// starts the count of told failure kinds afresh.
void SetSettingFailureReporter(std::function<void(const QString& text)> reporter);

}  // namespace morvelo::app

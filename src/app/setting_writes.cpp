/*
 * Keeps one process-wide reporter together with the error kinds already told, so a failed setting
 * write reaches the reporter at most once per kind until a new reporter is installed.
 */
#include "app/setting_writes.h"

#include <set>

#include "core/system/settings_store.h"

namespace morvelo::app {

namespace {

struct Reporting {
  std::function<void(const QString&)> reporter;
  std::set<ErrorKind> told;
};

Reporting& State() {
  static Reporting reporting;
  return reporting;
}

}  // namespace

void SetSettingFailureReporter(std::function<void(const QString& text)> reporter) {
  State().reporter = std::move(reporter);
  State().told.clear();
}

Status WriteSettingOrReport(std::string_view key, std::string_view value) {
  Status written = WriteSetting(key, value);
  if (written.ok()) return written;
  Reporting& reporting = State();
  // insert(...).second is true only the first time a kind appears; with no reporter set, the kind
  // is not recorded at all.
  if (reporting.reporter && reporting.told.insert(written.error().kind).second) {
    reporting.reporter(QStringLiteral("设置未能保存，下次启动时将恢复原样。\n") +
                       QString::fromStdString(written.error().message));
  }
  return written;
}

}  // namespace morvelo::app

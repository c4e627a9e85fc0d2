#pragma once

// The update service's question and answer.

#include <string>
#include <string_view>

namespace morvelo {

// The four fields of an answer "version=argument_address=type".
struct UpdateReply {
  std::string NewVersion;
  std::string UpdaterArgument;
  std::string DownloadUrl;
  std::string UpdateType;  // "R" marks a forced update

  // The dialog is shown only when both a version and an address are known.
  bool OffersUpdate() const { return !NewVersion.empty() && !DownloadUrl.empty(); }
  bool IsForced() const { return UpdateType == "R"; }
};

// Splits an answer: the version before the first "=", then in the rest the
// part before its first "=" (argument "_" address) and the type after it. The
// address keeps everything after the first "_"; without "_" the argument is
// empty and the whole middle part is the address. Every field is trimmed of
// blanks and control characters. Any text parses; "" and "0" offer nothing.
UpdateReply ParseUpdateReply(std::string_view reply);

// The address of the update question: `base` (one trailing "/" dropped) +
// "/?Morvelov=" + version + "&r=" + drive id + "&mac=" + machine id, the three
// values inserted as they are.
std::string BuildUpdateUrl(std::string_view base, std::string_view version,
                           std::string_view drive_id, std::string_view machine_id);

}  // namespace morvelo

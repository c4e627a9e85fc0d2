#pragma once

// The upload address the account service hands out and every upload replaces.

#include <string>
#include <string_view>

namespace morvelo {

// True when a held address is long enough to be used: more than four
// characters. Shorter ones (an empty login reply after a network failure)
// stop the publish without a message.
bool IsUsablePublishAddress(std::string_view address);

// The held address with its first four characters replaced by "http" when
// they are exactly "vnls" (case-sensitive); otherwise unchanged. "vnlss://"
// thus becomes "https://".
std::string ApplyVnlsScheme(std::string_view address);

// The address the transfer posts to: trimmed of blanks and line breaks, every
// remaining space written as "%20".
std::string UploadTransferAddress(std::string_view address);

}  // namespace morvelo

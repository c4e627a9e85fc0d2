/*
 * Tests, rewrites and encodes the upload address from the login reply: a length check, a leading
 * "vnls" turned into "http", and trimming with each space written as "%20".
 */
#include "core/online/upload_address.h"

#include "core/online/form_encoding.h"

namespace morvelo {

bool IsUsablePublishAddress(std::string_view address) { return address.size() > 4; }

std::string ApplyVnlsScheme(std::string_view address) {
  std::string out(address);
  if (out.compare(0, 4, "vnls") == 0) out.replace(0, 4, "http");
  return out;
}

std::string UploadTransferAddress(std::string_view address) {
  const std::string trimmed = TrimBlanks(address);
  std::string out;
  out.reserve(trimmed.size());
  for (char c : trimmed) {
    if (c == ' ')
      out += "%20";
    else
      out += c;
  }
  return out;
}

}  // namespace morvelo

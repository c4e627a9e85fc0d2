/*
 * Assembles the multipart body of a publish. PublishFormParts lays out the five items.
 * ChooseMultipartBoundary derives a boundary from the clock that occurs in none of them.
 * BuildMultipartBody writes the parts between delimiter lines of that boundary, and
 * MultipartContentType gives the matching Content-Type value. The same boundary string has to
 * reach both the body and the header, or the receiver cannot split the body.
 */
#include "core/online/multipart_body.h"

#include <utility>

namespace morvelo {

namespace {

std::string BoundaryFor(uint64_t stamp) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string boundary(27, '-');
  // Twelve digits from bit 44 down to bit 0 spell the low 48 bits, most significant first. For
  // example, stamp 0x1A gives 27 hyphens then "00000000001A".
  for (int shift = 44; shift >= 0; shift -= 4) boundary += kHex[(stamp >> shift) & 0x0F];
  return boundary;
}

bool OccursInParts(const std::string& boundary, const std::vector<MultipartPart>& parts) {
  for (const MultipartPart& part : parts) {
    if (part.content.find(boundary) != std::string::npos) return true;
    if (part.name.find(boundary) != std::string::npos) return true;
    if (part.file_name && part.file_name->find(boundary) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

std::string MultipartContentType(std::string_view boundary) {
  return "multipart/form-data; boundary=" + std::string(boundary);
}

std::string ChooseMultipartBoundary(std::chrono::system_clock::time_point now,
                                    const std::vector<MultipartPart>& parts) {
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // The mask keeps the stamp within the twelve digits, and the count-up below wraps at the same
  // width.
  uint64_t stamp = static_cast<uint64_t>(millis) & 0xFFFFFFFFFFFFull;
  std::string boundary = BoundaryFor(stamp);
  while (OccursInParts(boundary, parts)) {
    stamp = (stamp + 1) & 0xFFFFFFFFFFFFull;
    boundary = BoundaryFor(stamp);
  }
  return boundary;
}

std::string BuildMultipartBody(std::string_view boundary, const std::vector<MultipartPart>& parts) {
  const std::string dashes_boundary = "--" + std::string(boundary);
  // This is only a capacity hint: the closing delimiter plus "--" and CR LF, and for each part its
  // content plus 160 bytes for delimiter and headers. Longer names or file names simply grow the
  // string.
  size_t size = dashes_boundary.size() + 4;
  for (const MultipartPart& part : parts) size += part.content.size() + 160;
  std::string body;
  body.reserve(size);
  for (size_t i = 0; i < parts.size(); ++i) {
    const MultipartPart& part = parts[i];
    // The CR LF before each further delimiter belongs to the delimiter, so each part's content is
    // written unchanged, with no added line break.
    if (i > 0) body += "\r\n";
    body += dashes_boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + part.name + "\"";
    if (part.file_name) {
      body += "; filename=\"" + *part.file_name + "\"\r\n";
      body += "Content-Type: application/octet-stream\r\n";
    } else {
      body += "\r\n";
    }
    body += "\r\n";
    body += part.content;
  }
  if (!parts.empty()) body += "\r\n";
  body += dashes_boundary + "--\r\n";
  return body;
}

std::vector<MultipartPart> PublishFormParts(std::string preview_file_name,
                                            std::string preview_bytes, std::string work_file_name,
                                            std::string work_bytes, std::string title_gbk,
                                            std::string category) {
  std::vector<MultipartPart> parts(5);
  parts[0] = {"image", std::move(preview_file_name), std::move(preview_bytes)};
  parts[1] = {"data", std::move(work_file_name), std::move(work_bytes)};
  parts[2] = {"title", std::nullopt, std::move(title_gbk)};
  parts[3] = {"summary", std::nullopt, std::string()};
  parts[4] = {"cat", std::nullopt, std::move(category)};
  return parts;
}

}  // namespace morvelo

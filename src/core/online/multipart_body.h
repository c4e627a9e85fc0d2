#pragma once

// The multipart form body of the publish upload, byte for byte.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvelo {

// One item of a multipart form. A file part carries the file's name without
// its folder and declares "application/octet-stream"; a text part carries its
// value's bytes as they are (GBK text for the publish fields) and declares no
// type or character set.
struct MultipartPart {
  std::string name;
  std::optional<std::string> file_name;  // set for a file part
  std::string content;                   // file bytes or text bytes, unchanged
};

// "multipart/form-data; boundary=" + boundary, the value of Content-Type.
std::string MultipartContentType(std::string_view boundary);

// A boundary of 27 hyphens and 12 upper-case hex digits made from `now`
// (milliseconds since the epoch). When that text occurs inside a part, the
// digits are counted up until it occurs in none, so the body stays parseable
// whatever the files hold.
std::string ChooseMultipartBoundary(std::chrono::system_clock::time_point now,
                                    const std::vector<MultipartPart>& parts);

// The body: "--" B CR LF, the first part; before each further part CR LF "--"
// B CR LF; after the last CR LF "--" B "--" CR LF. A part is its
// Content-Disposition line (with "; filename=" for a file part), for a file
// part the line "Content-Type: application/octet-stream", an empty line and
// the content. No parts give "--" B "--" CR LF.
std::string BuildMultipartBody(std::string_view boundary, const std::vector<MultipartPart>& parts);

// The five items of a publish, in their fixed order: "image" (the preview
// file), "data" (the work file), "title" (`title_gbk`, already GBK bytes),
// "summary" (always empty) and "cat" (the work's category as decimal text).
std::vector<MultipartPart> PublishFormParts(std::string preview_file_name,
                                            std::string preview_bytes, std::string work_file_name,
                                            std::string work_bytes, std::string title_gbk,
                                            std::string category);

}  // namespace morvelo

#pragma once

// Builds courseware files for tests, byte by byte as the format lays them out.

#include <cstdint>
#include <string>
#include <vector>

#include "core/documents/zlib_stream.h"

namespace morvelo::testing {

inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
inline void Append32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void Append16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

// One record of a page: header, optional extra header, payload.
inline std::vector<uint8_t> Record(uint8_t type, int32_t id, const std::vector<uint8_t>& payload,
                                   size_t extra = 0, int64_t length = -1) {
  std::vector<uint8_t> r = {type, 0xAA, 0xBB, 0xCC};
  Append32(r, uint32_t(id));
  Append32(r, uint32_t(length < 0 ? payload.size() : size_t(length)));
  r.insert(r.end(), extra, 0x5A);
  r.insert(r.end(), payload.begin(), payload.end());
  return r;
}

inline std::vector<uint8_t> Packed(const std::vector<uint8_t>& bytes) {
  return *CompressBytes(bytes);
}

struct PageSpec {
  std::string name;  // ASCII or GBK bytes
  int32_t width = 100;
  int32_t height = 80;
  uint8_t color_index = 39;
  std::vector<uint8_t> data;  // the page data block
};

// Header, directory, then the pages' data blocks in reverse order, so that
// the directory's offsets (not the file order) must be followed.
inline std::vector<uint8_t> Courseware(const std::vector<PageSpec>& pages, uint8_t version = 3) {
  std::vector<uint8_t> file(44 + 76 * pages.size(), 0);
  file[0] = uint8_t(pages.size());
  file[5] = version;
  for (size_t i = pages.size(); i-- > 0;) {
    const size_t at = 44 + 76 * i;
    for (size_t k = 0; k < pages[i].name.size() && k < 50; ++k)
      file[at + k] = uint8_t(pages[i].name[k]);
    Put32(file, at + 52, uint32_t(pages[i].width));
    Put32(file, at + 56, uint32_t(pages[i].height));
    file[at + 60] = pages[i].color_index;
    Put32(file, at + 64, uint32_t(file.size()));
    Put32(file, at + 68, uint32_t(pages[i].data.size()));
    file.insert(file.end(), pages[i].data.begin(), pages[i].data.end());
  }
  return file;
}

inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts)
    for (uint8_t b : p) out.push_back(b);
  return out;
}

}  // namespace morvelo::testing

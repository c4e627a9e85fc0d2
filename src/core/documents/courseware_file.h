#pragma once

// The courseware container (".vnl"): a file of numbered pages, each holding
// typed records: the page's drawing commands, its thumbnail and further
// blocks. This program only reads it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/system/result.h"

namespace morvelo {

inline constexpr size_t kCoursewareHeaderSize = 44;
inline constexpr size_t kPageRecordSize = 76;
inline constexpr size_t kPageRecordHeaderSize = 12;
inline constexpr size_t kPageNameSize = 50;
// The first format version this program reads.
inline constexpr uint8_t kMinCoursewareVersion = 3;
// The most bytes one packed block of a page may unpack to; a larger block is
// refused as a bomb.
inline constexpr size_t kMaxCoursewareBlockBytes = size_t(64) << 20;
// The message for a file of a version below kMinCoursewareVersion.
inline constexpr const char* kCoursewareTooOldMessage = "Vornel文件版本过低，打开失败。";

// Entry kinds.
inline constexpr uint8_t kEntryUnpacked = 3;  // to be packed when added to a page
inline constexpr uint8_t kEntryPacked = 4;
inline constexpr uint8_t kEntryStored = 10;  // held exactly as stored

// One entry of a page: bytes with an identifier and a kind.
struct CoursewareEntry {
  int32_t Id = 0;
  uint8_t Kind = 0;
  std::vector<uint8_t> Data;
};

// One page: its directory record, the data block read from the file, and,
// once ParsePage has run, its blocks and entries.
class CoursewarePage {
 public:
  // The 76-byte directory record.
  std::array<uint8_t, kPageRecordSize> Record{};
  // The page's data block: a view into the file's bytes (pages may share or
  // overlap them, so they are never copied per page).
  std::span<const uint8_t> PageData;

  // Blocks by record type, unpacked for types 0, 1, 5 and 6, as stored for
  // 7, 8 and 9; with the extra headers of types 6 to 9.
  std::vector<uint8_t> CommandBlock;    // type 0: drawing commands
  std::vector<uint8_t> SecondBlock;     // type 1
  std::vector<uint8_t> ThumbnailBlock;  // type 5: a picture file
  std::vector<uint8_t> Block6, Block7, Block8, Block9;
  std::array<uint8_t, 12> Extra6{};
  std::array<uint8_t, 8> Extra7{};
  std::array<uint8_t, 20> Extra8{};
  std::array<uint8_t, 60> Extra9{};

  std::vector<CoursewareEntry> Entries;
  int32_t MaxId = 0;
  // The record types ParsePage met, each once, in increasing order.
  std::vector<uint8_t> RecordTypes;

  // Fields of the directory record.
  std::string PageNameUtf8() const;
  int32_t PageWidth() const;
  int32_t PageHeight() const;
  uint8_t PageColorIndex() const;
  uint32_t DataOffset() const;
  uint32_t DataLength() const;

  // Parses PageData into the blocks and entries and returns the number of
  // entries. Never reads outside PageData: a record whose length runs past the
  // end ends the page there. A second block of a type replaces the first.
  // Fails on a packed block that is damaged or unpacks to more than
  // kMaxCoursewareBlockBytes; the page is then left cleared.
  Result<size_t> ParsePage();

  // Adds an entry, packing it first when its kind is kEntryUnpacked. An entry
  // with the Id of an existing one replaces it in its place.
  Status AddEntry(CoursewareEntry entry);

  // Frees all entries and empties all blocks.
  void Clear();
};

// A whole courseware file: its header and its pages in directory order.
class CoursewareFile {
 public:
  CoursewareFile() = default;
  // The pages look into FileData: copying would leave them looking into the
  // original.
  CoursewareFile(const CoursewareFile&) = delete;
  CoursewareFile& operator=(const CoursewareFile&) = delete;
  CoursewareFile(CoursewareFile&&) = default;
  CoursewareFile& operator=(CoursewareFile&&) = default;

  std::array<uint8_t, kCoursewareHeaderSize> Header{};
  // The whole file.
  std::vector<uint8_t> FileData;
  std::vector<CoursewarePage> Pages;

  uint8_t PageCount() const { return Header[0]; }
  uint8_t FormatVersion() const { return Header[5]; }

  // Keeps a copy of `data` in FileData and reads the header, the page
  // directory and each page's data block from it; the pages are not parsed. A file shorter than its
  // header or directory reads as zeros where it ends; a data block reaching past the end is cut
  // there. Returns the page count; fails with kCoursewareTooOldMessage for a version below 3 (the
  // list is then empty).
  Result<int> LoadFromStream(std::span<const uint8_t> data);
  Result<int> LoadFromStream(std::vector<uint8_t>&& data);

  // LoadFromStream of the file's content; 0 when no such file exists.
  Result<int> LoadFromFile(const std::string& path);

  // Empties the page list.
  void ClearPages() { Pages.clear(); }
};

// Seconds, rounded up to a whole number, with at least two digits: 0 ms
// gives "00", 1 ms and 1000 ms "01", 1001 ms "02". Negative counts as 0.
std::string FormatElapsedSeconds(int64_t milliseconds);

}  // namespace morvelo

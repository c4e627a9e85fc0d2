/*
 * Reads the courseware container in two stages. LoadFromStream keeps the whole file in FileData,
 * copies the header and the 76-byte directory records, and points each page's PageData into
 * FileData without parsing it. ParsePage later walks one page's typed records, unpacking some
 * blocks, storing others and turning types 2, 4 and 10 into entries through AddEntry. Every read
 * goes through PageReader, which clamps to the data's end, so a short file or an overlong length
 * shrinks a read instead of overrunning. Pages hold spans into FileData, so they stay meaningful
 * only while FileData is unchanged.
 */
#include "core/documents/courseware_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/documents/file_output.h"
#include "core/documents/zlib_stream.h"
#include "core/system/encoding.h"

namespace morvelo {
namespace {

// Little-endian 32-bit read; every caller passes an offset inside a fixed-size array with four
// bytes available there.
uint32_t Get32(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// A reader over a page's data that never goes past its end: missing bytes of
// a fixed-size read are zeros, and a run copy stops at the end.
class PageReader {
 public:
  explicit PageReader(std::span<const uint8_t> data) : m_data(data) {}
  bool AtEnd() const { return m_position >= m_data.size(); }
  template <size_t N>
  void ReadFixed(std::array<uint8_t, N>& out) {
    // Zero-filling first makes bytes past the data's end read as zeros, e.g. 5 bytes left for a
    // 12-byte header leave header[5] to header[11] at zero.
    out.fill(0);
    const size_t n = std::min(N, Remaining());
    std::copy_n(m_data.begin() + m_position, n, out.begin());
    m_position += n;
  }
  // Returns a view, not a copy: a length of 0x10000 with 40 bytes left yields those 40 bytes and
  // moves the position to the end.
  std::span<const uint8_t> ReadRun(uint32_t length) {
    const size_t n = std::min<size_t>(length, Remaining());
    auto run = m_data.subspan(m_position, n);
    m_position += n;
    return run;
  }

 private:
  // Keeps m_data.size() - m_position from wrapping once the position is at or past the end.
  size_t Remaining() const { return AtEnd() ? 0 : m_data.size() - m_position; }
  std::span<const uint8_t> m_data;
  size_t m_position = 0;
};

// Caps the unpacked size at kMaxCoursewareBlockBytes; on failure keeps the error kind and prefixes
// the damaged-courseware message to the decompressor's.
Result<std::vector<uint8_t>> UnpackBlock(std::span<const uint8_t> packed) {
  auto unpacked = DecompressBytes(packed, kMaxCoursewareBlockBytes);
  if (!unpacked.ok())
    return MakeError(unpacked.error().kind, "课件文件已损坏：" + unpacked.error().message);
  return unpacked;
}

}  // namespace

std::string CoursewarePage::PageNameUtf8() const {
  return FixedGbkFieldToUtf8(Record.data(), kPageNameSize);
}
// Directory record layout: GBK name in bytes 0 to 49, width at 52, height at 56, colour index at
// 60, data offset at 64, data length at 68, all little-endian.
int32_t CoursewarePage::PageWidth() const { return int32_t(Get32(&Record[52])); }
int32_t CoursewarePage::PageHeight() const { return int32_t(Get32(&Record[56])); }
uint8_t CoursewarePage::PageColorIndex() const { return Record[60]; }
uint32_t CoursewarePage::DataOffset() const { return Get32(&Record[64]); }
uint32_t CoursewarePage::DataLength() const { return Get32(&Record[68]); }

// Only entries, record types and blocks are emptied; PageData, the Extra headers and MaxId keep
// their values.
void CoursewarePage::Clear() {
  Entries.clear();
  RecordTypes.clear();
  for (auto* block :
       {&CommandBlock, &SecondBlock, &ThumbnailBlock, &Block6, &Block7, &Block8, &Block9})
    block->clear();
}

// Only kEntryUnpacked data is compressed; packed and stored kinds keep their bytes as given. A
// compression failure returns before the entry list is touched.
Status CoursewarePage::AddEntry(CoursewareEntry entry) {
  if (entry.Kind == kEntryUnpacked) {
    auto packed = CompressBytes(entry.Data);
    MORVELO_TRY(packed);
    entry.Data = std::move(*packed);
    entry.Kind = kEntryPacked;
  }
  const int32_t id = entry.Id;
  auto same = std::find_if(Entries.begin(), Entries.end(),
                           [id](const CoursewareEntry& e) { return e.Id == id; });
  if (same != Entries.end())
    *same = std::move(entry);
  else
    Entries.push_back(std::move(entry));
  // MaxId only grows: adding ids 7 then 3 leaves it at 7.
  if (id >= MaxId) MaxId = id;
  return {};
}

Result<size_t> CoursewarePage::ParsePage() {
  // Starts from empty so a reparse never mixes in blocks or entries from an earlier run.
  Clear();
  PageReader reader(PageData);
  Status status;
  // Every record consumes at least its header, so the page has at most this
  // many; the bound only guards against a reader that stops moving.
  size_t budget = PageData.size() + 1;
  while (!reader.AtEnd() && budget-- > 0 && status.ok()) {
    std::array<uint8_t, kPageRecordHeaderSize> header;
    reader.ReadFixed(header);
    const uint8_t type = header[0];
    // Keeps RecordTypes sorted and free of repeats: meeting types 5, 0, 5 gives {0, 5}.
    if (std::find(RecordTypes.begin(), RecordTypes.end(), type) == RecordTypes.end()) {
      RecordTypes.insert(std::upper_bound(RecordTypes.begin(), RecordTypes.end(), type), type);
    }
    // Record header layout: type at byte 0, identifier at 4, payload length at 8; bytes 1 to 3 are
    // not read.
    const int32_t id = int32_t(Get32(&header[4]));
    const uint32_t length = Get32(&header[8]);
    // A failed unpack leaves the block as it was and sets status, which ends the loop after this
    // record.
    auto unpack_into = [&](std::vector<uint8_t>& block) {
      auto unpacked = UnpackBlock(reader.ReadRun(length));
      if (!unpacked.ok()) {
        status = unpacked.error();
        return;
      }
      block = std::move(*unpacked);
    };
    auto store_into = [&](std::vector<uint8_t>& block) {
      const auto run = reader.ReadRun(length);
      block.assign(run.begin(), run.end());
    };
    switch (type) {
      case 0:
        unpack_into(CommandBlock);
        break;
      case 1:
        unpack_into(SecondBlock);
        break;
      case 5:
        unpack_into(ThumbnailBlock);
        break;
      // Types 6 to 9 carry a fixed extra header between the record header and the payload;
      // `length` counts only the bytes after it.
      case 6:
        reader.ReadFixed(Extra6);
        unpack_into(Block6);
        break;
      case 7:
        reader.ReadFixed(Extra7);
        store_into(Block7);
        break;
      case 8:
        reader.ReadFixed(Extra8);
        store_into(Block8);
        break;
      case 9:
        reader.ReadFixed(Extra9);
        store_into(Block9);
        break;
      // Types 2 and 4 are taken as already packed and type 10 as stored, so AddEntry never
      // compresses these; a repeated id replaces the earlier entry.
      case 2:
      case 4:
      case 10: {
        CoursewareEntry entry;
        entry.Id = id;
        entry.Kind = type == 10 ? kEntryStored : kEntryPacked;
        store_into(entry.Data);
        status = AddEntry(std::move(entry));
        break;
      }
      default:
        break;  // only the record header is consumed
    }
  }
  // Any failure discards everything parsed so far, so a caller never sees a half-parsed page.
  if (!status.ok()) {
    Clear();
    return status.error();
  }
  return Entries.size();
}

// Copies the caller's bytes so FileData owns the buffer the pages will point into.
Result<int> CoursewareFile::LoadFromStream(std::span<const uint8_t> data) {
  return LoadFromStream(std::vector<uint8_t>(data.begin(), data.end()));
}

Result<int> CoursewareFile::LoadFromStream(std::vector<uint8_t>&& data) {
  // Old pages go before FileData is replaced, since their spans point into the old buffer.
  ClearPages();
  FileData = std::move(data);
  const std::span<const uint8_t> file(FileData);
  PageReader reader(file);
  reader.ReadFixed(Header);
  // The version is header byte 5; a file too short to reach it reads 0 there and is refused as too
  // old, with FileData emptied.
  if (FormatVersion() < kMinCoursewareVersion) {
    FileData.clear();
    return MakeError(ErrorKind::TooOld, kCoursewareTooOldMessage);
  }
  // The count is one header byte, so 0 to 255 pages; new pages start with an empty PageData.
  Pages.resize(PageCount());
  for (CoursewarePage& page : Pages) reader.ReadFixed(page.Record);
  for (CoursewarePage& page : Pages) {
    const size_t offset = page.DataOffset();
    if (offset >= file.size()) continue;  // the page ends before it starts
    // Example: a 1000-byte file with offset 900 and length 500 gives a 100-byte PageData.
    const size_t length = std::min<size_t>(page.DataLength(), file.size() - offset);
    page.PageData = file.subspan(offset, length);
  }
  return int(PageCount());
}

Result<int> CoursewareFile::LoadFromFile(const std::string& path) {
  struct stat info {};
  // A path stat cannot see is not an error: the list is emptied and 0 pages reported.
  if (::stat(path.c_str(), &info) != 0) {
    ClearPages();
    return 0;
  }
  // A directory of 255 pages points into the file; nothing larger is needed.
  auto bytes = ReadFileBytes(path, size_t(1) << 31);
  // A read failure, including a file above the 2 GiB cap, is returned as is and the pages stay
  // untouched.
  MORVELO_TRY(bytes);
  return LoadFromStream(std::move(*bytes));
}

std::string FormatElapsedSeconds(int64_t milliseconds) {
  // Rounds up by adding 999 before dividing, and %.2lld pads to at least two digits: 61500 ms
  // gives "62", 3600000 ms gives "3600".
  const int64_t seconds = milliseconds <= 0 ? 0 : (milliseconds + 999) / 1000;
  char text[24];
  std::snprintf(text, sizeof text, "%.2lld", (long long)seconds);
  return text;
}

}  // namespace morvelo

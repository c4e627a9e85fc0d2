/*
 * Keeps tagged byte sections that follow a work file's picture data, and writes and reads them as
 * one block. The block is a head holding a magic and the container version, then for each section
 * a 4-byte tag, its length, a CRC-32 and the payload, then a tail holding the block's total length
 * and a closing magic. Set caps the payload size and the section count, replacing a payload whose
 * tag is already present. The block is found either backwards from the tail or where the picture's
 * zlib stream ends. Decoding turns damage into warnings and keeps the sections that check out.
 */
#include "core/documents/work_extensions.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "core/system/byte_io.h"

namespace morvelo {
namespace {

// The head magic opens the block and the tail magic closes it; both are compared byte for byte.
constexpr uint8_t kHeadMagic[4] = {'V', 'N', 'L', 'X'};
constexpr uint8_t kTailMagic[4] = {'X', 'E', 'N', 'D'};

// This is zlib's CRC-32, starting from the value crc32 gives for no data, so an empty span returns
// that starting value.
uint32_t Crc32(std::span<const uint8_t> bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib's length is 32-bit; sections are far below that, but stay general.
  size_t done = 0;
  while (done < bytes.size()) {
    const uInt chunk = uInt(std::min<size_t>(bytes.size() - done, 1u << 30));
    crc = crc32(crc, bytes.data() + done, chunk);
    done += chunk;
  }
  return uint32_t(crc);
}

// The tag as a user may read it: printable ASCII kept, anything else "?".
std::string TagText(const SectionTag& tag) {
  std::string text;
  // Tag bytes 'A', 'B', 0x01, 'C' read as “AB?C”.
  for (char c : tag) text += c >= 0x20 && c < 0x7F ? c : '?';
  return "“" + text + "”";
}

// Only the size and the magic are checked here; the version is checked by the decoder.
bool HasHead(std::span<const uint8_t> block) {
  return block.size() >= kExtensionHeadSize && std::memcmp(block.data(), kHeadMagic, 4) == 0;
}

}  // namespace

// Searches in order and returns the first section with the tag, or null when none has it.
const WorkExtensionSection* WorkExtensions::Find(SectionTag tag) const {
  for (const WorkExtensionSection& section : m_sections)
    if (section.Tag == tag) return &section;
  return nullptr;
}

Status WorkExtensions::Set(SectionTag tag, std::vector<uint8_t> payload) {
  // The size check comes first, so an oversized payload leaves an existing section as it was.
  if (payload.size() > kMaxExtensionSectionBytes)
    return MakeError(ErrorKind::TooLarge, "附加数据太大，无法保存到作品文件。");
  for (WorkExtensionSection& section : m_sections) {
    if (section.Tag == tag) {
      section.Payload = std::move(payload);
      return {};
    }
  }
  // Replacing a section is allowed even at the cap; only a new tag is refused there. Through Set,
  // tags stay unique.
  if (m_sections.size() >= kMaxExtensionSections)
    return MakeError(ErrorKind::TooLarge, "附加数据段太多，无法保存到作品文件。");
  m_sections.push_back(WorkExtensionSection{tag, std::move(payload)});
  return {};
}

void WorkExtensions::Remove(SectionTag tag) {
  // Removes every section with the tag; a tag that is absent changes nothing.
  std::erase_if(m_sections, [&](const WorkExtensionSection& s) { return s.Tag == tag; });
}

std::vector<uint8_t> EncodeWorkExtensions(const WorkExtensions& extensions) {
  std::vector<uint8_t> block;
  // A work without sections gets no block at all.
  if (extensions.Empty()) return block;
  // `size` is exactly the number of bytes written below. The tail stores it so a reader can step
  // back from the file's end to the head.
  size_t size = kExtensionHeadSize + kExtensionTailSize;
  for (const WorkExtensionSection& s : extensions.Sections())
    size += kSectionHeaderSize + s.Payload.size();
  block.reserve(size);
  ByteWriter out(block);
  out.PutBytes(std::span<const uint8_t>(kHeadMagic));
  out.Put8(kExtensionContainerVersion);
  // After the version come a zero byte and a zero 16-bit field.
  out.Put8(0);
  out.Put16(0);
  for (const WorkExtensionSection& s : extensions.Sections()) {
    for (char c : s.Tag) out.Put8(uint8_t(c));
    out.Put32(uint32_t(s.Payload.size()));
    out.Put32(Crc32(s.Payload));
    out.PutBytes(s.Payload);
  }
  // Set and the reader keep every section and the count within caps that
  // keep the block far below 4 GiB.
  out.Put32(uint32_t(size));
  out.PutBytes(std::span<const uint8_t>(kTailMagic));
  return block;
}

WorkExtensionsRead DecodeWorkExtensions(std::span<const uint8_t> block) {
  WorkExtensionsRead read;
  // Empty input gives no sections and no warning.
  if (block.empty()) return read;
  if (!HasHead(block)) {
    read.Warnings.push_back("作品文件末尾有无法识别的数据，已忽略。");
    return read;
  }
  // Any version other than the current one is skipped as a whole.
  if (block[4] != kExtensionContainerVersion) {
    read.Warnings.push_back("作品文件的附加数据来自更新的版本（版本 " +
                            std::to_string(int(block[4])) + "），已忽略。");
    return read;
  }
  // The sections end where the tail begins; without a whole tail they run to
  // the end of the data, and a section cut there is dropped below.
  std::span<const uint8_t> body = block.subspan(kExtensionHeadSize);
  const auto tail = FindExtensionBlockByTail(block);
  // The block counts as whole only when its tail's length spans exactly this block.
  const bool whole = tail && tail->size() == block.size();
  if (whole) {
    body = body.first(body.size() - kExtensionTailSize);
  } else {
    read.Warnings.push_back("作品文件的附加数据不完整（文件可能被截断），已尽量读取。");
  }

  ByteReader in(body);
  while (!in.AtEnd()) {
    if (read.Extensions.Sections().size() >= kMaxExtensionSections) {
      read.Warnings.push_back("作品文件的附加数据段太多，其余的已忽略。");
      break;
    }
    WorkExtensionSection section;
    const auto tag = in.GetBytes(4);
    const uint32_t length = in.Get32();
    const uint32_t crc = in.Get32();
    // A cut section header stops reading. Without a whole tail, these bytes may be the remains of
    // the tail, so no warning is given.
    if (in.Failed()) {
      // Without a whole tail, these are what is left of it.
      if (whole) read.Warnings.push_back("作品文件的附加数据末尾不完整，已忽略。");
      break;
    }
    for (size_t i = 0; i < section.Tag.size(); ++i) section.Tag[i] = char(tag[i]);
    // A length that runs past the data leaves the start of the next section unknown, so reading
    // stops.
    if (length > in.Remaining()) {
      read.Warnings.push_back("作品文件的附加数据" + TagText(section.Tag) + "不完整，已忽略。");
      break;
    }
    const auto payload = in.GetBytes(length);
    // The oversized payload has already been read past, so reading goes on with the next section.
    if (length > kMaxExtensionSectionBytes) {
      read.Warnings.push_back("作品文件的附加数据" + TagText(section.Tag) + "太大，已忽略。");
      continue;
    }
    // A mismatched checksum drops only this section.
    if (Crc32(payload) != crc) {
      read.Warnings.push_back("作品文件的附加数据" + TagText(section.Tag) + "已损坏，已忽略。");
      continue;
    }
    section.Payload.assign(payload.begin(), payload.end());
    read.Extensions.AppendRead(std::move(section));
  }
  return read;
}

// The last tail-sized bytes hold the length and then the magic. In a 1000-byte file a length of 60
// makes bytes 940..999 the block, and they must begin with the head magic.
std::optional<std::span<const uint8_t>> FindExtensionBlockByTail(std::span<const uint8_t> file) {
  if (file.size() < kExtensionHeadSize + kExtensionTailSize) return std::nullopt;
  const uint8_t* tail = file.data() + file.size() - kExtensionTailSize;
  if (std::memcmp(tail + 4, kTailMagic, 4) != 0) return std::nullopt;
  ByteReader in(std::span<const uint8_t>(tail, 4));
  const uint32_t length = in.Get32();
  if (length < kExtensionHeadSize + kExtensionTailSize || length > file.size()) return std::nullopt;
  const auto block = file.last(length);
  if (!HasHead(block)) return std::nullopt;
  return block;
}

// Inflates into a scratch buffer and throws the output away, only to count the input bytes the
// zlib stream uses. For a 5000-byte picture stream followed by 80 extension bytes, it returns
// 5000.
Result<size_t> ZlibStreamEnd(std::span<const uint8_t> data) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return MakeError(ErrorKind::OutOfMemory, "内存不足。");
  uint8_t scratch[1 << 16];
  size_t consumed = 0;
  int result = Z_OK;
  while (result == Z_OK) {
    const size_t chunk = std::min<size_t>(data.size() - consumed, 1u << 30);
    z.next_in = const_cast<Bytef*>(data.data() + consumed);
    z.avail_in = uInt(chunk);
    z.next_out = scratch;
    z.avail_out = sizeof scratch;
    result = inflate(&z, Z_NO_FLUSH);
    consumed += chunk - z.avail_in;
    // Data left beyond the current chunk means more input is coming, so inflating goes on.
    if (result == Z_BUF_ERROR && z.avail_in == 0 && consumed < data.size()) result = Z_OK;
  }
  inflateEnd(&z);
  if (result != Z_STREAM_END)
    return MakeError(ErrorKind::Damaged, "作品文件已损坏：数据无法解压。");
  return consumed;
}

WorkExtensionsRead ReadWorkExtensions(std::span<const uint8_t> file,
                                      std::optional<size_t> picture_stream_end) {
  // When the picture's end is unknown, the tail is tried first and the stream's end second. A
  // stream that cannot be parsed gives an empty read with no warnings.
  if (!picture_stream_end) {
    if (const auto block = FindExtensionBlockByTail(file)) return DecodeWorkExtensions(*block);
    auto end = ZlibStreamEnd(file);
    if (!end.ok()) return {};
    picture_stream_end = *end;
  }
  // A picture stream that reaches the end of the file leaves no block to read.
  if (*picture_stream_end >= file.size()) return {};
  return DecodeWorkExtensions(file.subspan(*picture_stream_end));
}

// Gives the file without its block: it is cut before a block found by its tail, else at the
// stream's end, else returned whole.
std::span<const uint8_t> StripWorkExtensions(std::span<const uint8_t> file) {
  if (const auto block = FindExtensionBlockByTail(file))
    return file.first(file.size() - block->size());
  auto end = ZlibStreamEnd(file);
  return end.ok() ? file.first(*end) : file;
}

}  // namespace morvelo

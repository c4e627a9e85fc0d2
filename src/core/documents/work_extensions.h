#pragma once

// Extensions of a work file: data a work carries beside its picture (how it
// was written, its model characters), stored so that everything that reads
// only the picture sees the same work.
//
// Where they sit. A work file is one zlib stream holding the 140-byte header
// and the BMP picture. Zlib streams end themselves (the deflate data's final
// block, then the Adler-32 of what was packed), and every reader of work
// files unpacks that one stream and ignores whatever follows it. The
// extension block follows the stream, outside it:
//
//   [zlib stream: header + picture]  exactly the bytes of the same work
//                                    saved without extensions
//   [extension block]                absent when there are no sections
//
// So a work without extensions is byte for byte what it always was, cutting
// a file at the end of its zlib stream strips its extensions, and the
// picture is found, unpacked and checked as before.
//
// The extension block, little-endian:
//
//   head     "VNLX", u8 container version (1), 3 bytes 0
//   sections, each: 4-byte tag (ASCII), u32 payload length, u32 CRC-32 of
//            the payload (as zlib's crc32), the payload
//   tail     u32 length of the whole block (head to tail), "XEND"
//
// The tail lets a reader find the block from the end of the file without
// unpacking the picture. A reader that knows where the zlib stream ends
// (it unpacked it) reads the block from there, and so notices a block whose
// tail was cut off. A damaged section (its length past the end, its CRC
// wrong) is dropped with a warning and the others are kept; a section
// with a tag this program does not know is kept as it is and written again
// when the work is saved.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/system/result.h"

namespace morvelo {

using SectionTag = std::array<char, 4>;

// How the recording of the work's writing is stored (recording_codec.h).
inline constexpr SectionTag kRecordingSectionTag = {'R', 'E', 'C', 'D'};
// The model characters of the work: text and mode (model_text_section.h).
inline constexpr SectionTag kModelTextSectionTag = {'M', 'O', 'D', 'L'};

inline constexpr uint8_t kExtensionContainerVersion = 1;
inline constexpr size_t kExtensionHeadSize = 8;
inline constexpr size_t kExtensionTailSize = 8;
inline constexpr size_t kSectionHeaderSize = 12;

// Caps that bound what a hostile file can make the reader keep: a section
// may hold a recording whose starting picture is a whole canvas.
inline constexpr size_t kMaxExtensionSections = 64;
inline constexpr size_t kMaxExtensionSectionBytes = size_t(256) << 20;

struct WorkExtensionSection {
  SectionTag Tag{};
  std::vector<uint8_t> Payload;
};

// The sections of a work, in stored order.
class WorkExtensions {
 public:
  const std::vector<WorkExtensionSection>& Sections() const { return m_sections; }
  bool Empty() const { return m_sections.empty(); }

  // The first section with `tag`, or null.
  const WorkExtensionSection* Find(SectionTag tag) const;

  // Replaces the payload of the section with `tag` (keeping its place), or
  // adds the section at the end. A payload above kMaxExtensionSectionBytes,
  // or a new section beyond kMaxExtensionSections, is refused and nothing
  // changes.
  Status Set(SectionTag tag, std::vector<uint8_t> payload);

  // Removes every section with `tag`.
  void Remove(SectionTag tag);

  // Adds a section as read, unchecked (the reader has checked it).
  void AppendRead(WorkExtensionSection section) { m_sections.push_back(std::move(section)); }

 private:
  std::vector<WorkExtensionSection> m_sections;
};

// What reading a work's extensions found: the sections that are whole, and
// one warning (Chinese, for the user) for each thing that was dropped.
struct WorkExtensionsRead {
  WorkExtensions Extensions;
  std::vector<std::string> Warnings;
};

// The extension block of `extensions`; empty when it has no sections, so the
// work file stays as it is without extensions.
std::vector<uint8_t> EncodeWorkExtensions(const WorkExtensions& extensions);

// Reads an extension block: the bytes after a work's zlib stream (empty when
// there are none). Never fails: what cannot be read is dropped with a
// warning. Payloads are copied, so the result is bounded by the block's
// size.
WorkExtensionsRead DecodeWorkExtensions(std::span<const uint8_t> block);

// The extension block at the end of `file`, found by its tail; nullopt when
// the file does not end in one (a file without extensions, or one whose
// tail was cut).
std::optional<std::span<const uint8_t>> FindExtensionBlockByTail(std::span<const uint8_t> file);

// Where the zlib stream at the start of `data` ends (the byte after its
// Adler-32), found by unpacking it into a small scratch buffer and
// discarding the output. Fails for data that is not a whole zlib stream.
Result<size_t> ZlibStreamEnd(std::span<const uint8_t> data);

// Reads the extensions of a whole work file. `picture_stream_end`, when the
// caller knows it, is where the work's zlib stream ends; otherwise the block
// is found by its tail, and where there is none by unpacking the stream
// (ZlibStreamEnd). A file whose stream cannot be unpacked has no
// extensions that can be told apart from it: none are read, with no warning
// (the picture reader reports the damage).
WorkExtensionsRead ReadWorkExtensions(std::span<const uint8_t> file,
                                      std::optional<size_t> picture_stream_end = std::nullopt);

// The work file without its extension block: the zlib stream alone, as a
// reader that knows only the header and the picture takes it.
std::span<const uint8_t> StripWorkExtensions(std::span<const uint8_t> file);

}  // namespace morvelo

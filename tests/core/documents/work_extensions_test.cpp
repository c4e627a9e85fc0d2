/*
 * Tests the extension block that may follow a work file's zlib stream. A file with the block must
 * open to the same header, name and pixels as the file without it, and stripping the block must
 * give the old bytes back. Damage to the block must drop only the sections it hits and add
 * warnings, never stop the picture from loading. It also checks that unknown sections are written
 * back byte for byte, that the section count is capped, and how the model text payload is encoded
 * and checked.
 */
#include "core/documents/work_extensions.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "core/documents/model_text_section.h"
#include "core/documents/work_file.h"

namespace morvelo {
namespace {

// Each pixel is made from its own coordinates, so a pixel that is lost or moved makes the two
// pictures differ.
Bitmap32 Picture(int w, int h) {
  Bitmap32 picture(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      picture.SetPixelUnchecked(x, y, MakeColor32(x * 7, y * 13, (x ^ y) & 0xFF));
  return picture;
}

// These are the old bytes: a plain-mode work with no extension block, against which every extended
// file is compared.
std::vector<uint8_t> Packed(const Bitmap32& picture) {
  WorkFileHeader header;
  header.BackgroundMode = kBackgroundPlain;
  auto bytes = PackWorkFile(header, "作品", 0xFFFFFF, picture);
  EXPECT_TRUE(bytes.ok());
  return *bytes;
}

// The order is fixed: the five-byte recording section comes first and the model text second. The
// damage offsets and index checks below depend on that order.
WorkExtensions TwoSections() {
  WorkExtensions ext;
  EXPECT_TRUE(ext.Set(kRecordingSectionTag, {1, 2, 3, 4, 5}).ok());
  auto models = EncodeModelText(ModelTextSection{"永字八法", StoredModelMode::Trace});
  EXPECT_TRUE(models.ok());
  EXPECT_TRUE(ext.Set(kModelTextSectionTag, *models).ok());
  return ext;
}

// Takes the first vector by value so that it can append to its own copy and return it.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// What a reader that knows only zlib and the picture gets: the one zlib
// stream unpacked, whatever follows it ignored.
std::vector<uint8_t> PlainUnpack(const std::vector<uint8_t>& file, size_t size) {
  // The spare byte catches a stream that unpacks to more than expected: the extra byte either
  // lands in the spare slot and changes the result, or overflows and gives a status other than
  // Z_OK. uncompress2 stops at the end of the zlib stream and ignores the bytes after it.
  std::vector<uint8_t> out(size + 1);
  uLongf out_size = uLongf(out.size());
  uLong in_size = uLong(file.size());
  EXPECT_EQ(uncompress2(out.data(), &out_size, file.data(), &in_size), Z_OK);
  out.resize(out_size);
  return out;
}

// The headers are compared by their serialized bytes, and then every pixel of the two pictures is
// compared.
void ExpectSameWork(const WorkFileContents& a, const WorkFileContents& b) {
  EXPECT_EQ(a.Header.Serialize(), b.Header.Serialize());
  EXPECT_EQ(a.Name, b.Name);
  ASSERT_EQ(a.Picture.Width(), b.Picture.Width());
  ASSERT_EQ(a.Picture.Height(), b.Picture.Height());
  EXPECT_TRUE(std::equal(a.Picture.Bits(),
                         a.Picture.Bits() + a.Picture.Width() * a.Picture.Height(),
                         b.Picture.Bits()));
}

// Small pictures and one above 1 MiB, which is packed in parallel pieces
// and unpacked straight into the picture.
TEST(WorkExtensionsTest, PictureReadersSeeTheSameWorkAndStrippingGivesTheOldBytes) {
  // At 700 by 500 the pixels alone take 700 * 500 * 4 = 1,400,000 bytes, which puts this picture
  // above the 1 MiB mark.
  for (const auto& [w, h] : {std::pair{9, 4}, std::pair{700, 500}}) {
    SCOPED_TRACE(w);
    const std::vector<uint8_t> plain = Packed(Picture(w, h));
    const std::vector<uint8_t> block = EncodeWorkExtensions(TwoSections());
    const std::vector<uint8_t> with = Concat(plain, block);

    // The extension block only follows the old bytes.
    EXPECT_EQ(
        std::vector<uint8_t>(StripWorkExtensions(with).begin(), StripWorkExtensions(with).end()),
        plain);
    // A file without extensions strips to its full length, so nothing of the picture is cut.
    EXPECT_EQ(StripWorkExtensions(plain).size(), plain.size());
    // The zlib stream ends exactly where the old bytes end, so the block starts right after it.
    EXPECT_EQ(*ZlibStreamEnd(with), plain.size());

    // The work reader and a plain zlib reader see the same work.
    auto old_work = LoadWorkFile(plain);
    auto new_work = LoadWorkFile(with);
    ASSERT_TRUE(old_work.ok() && new_work.ok());
    ExpectSameWork(*old_work, *new_work);
    // The 140-byte work header, then the 54-byte BMP header, then 4 bytes per pixel: 338 bytes for
    // 9 by 4.
    const size_t unpacked = 140 + 54 + size_t(w) * h * 4;
    EXPECT_EQ(PlainUnpack(with, unpacked), PlainUnpack(plain, unpacked));

    // The sections come back, by the tail and from the stream's end alike.
    for (const auto& read : {ReadWorkExtensions(with), ReadWorkExtensions(with, plain.size())}) {
      // The one-argument call must find the block on its own. The second call is told where the
      // zlib stream ends. Both must give the two sections with no warnings.
      EXPECT_TRUE(read.Warnings.empty());
      ASSERT_EQ(read.Extensions.Sections().size(), 2u);
      EXPECT_EQ(read.Extensions.Find(kRecordingSectionTag)->Payload,
                (std::vector<uint8_t>{1, 2, 3, 4, 5}));
      auto models = DecodeModelText(read.Extensions.Find(kModelTextSectionTag)->Payload);
      ASSERT_TRUE(models.ok());
      EXPECT_EQ(models->Text, "永字八法");
      EXPECT_EQ(models->Mode, StoredModelMode::Trace);
    }
    // A work without extensions has none, and no warning.
    const auto none = ReadWorkExtensions(plain);
    EXPECT_TRUE(none.Extensions.Empty());
    EXPECT_TRUE(none.Warnings.empty());
  }
  // Encoding no sections gives no bytes at all, so a work without extensions is written exactly as
  // before.
  EXPECT_TRUE(EncodeWorkExtensions(WorkExtensions()).empty());
}

TEST(WorkExtensionsTest, DamageDropsOnlyWhatIsDamagedAndThePictureStillOpens) {
  const std::vector<uint8_t> plain = Packed(Picture(20, 10));
  const std::vector<uint8_t> block = EncodeWorkExtensions(TwoSections());
  // The first payload starts after the block head and one section header. The second section
  // header follows the five recording bytes.
  const size_t first_payload = kExtensionHeadSize + kSectionHeaderSize;
  const size_t second_header = first_payload + 5;

  // Flips bits in one byte of a fresh copy of the block, then appends the copy to the old bytes.
  auto patched = [&](size_t at, uint8_t flip) {
    std::vector<uint8_t> b = block;
    b[at] ^= flip;
    return Concat(plain, b);
  };
  // Drops the given number of bytes from the end of the block.
  auto cut = [&](size_t bytes) {
    return Concat(plain, std::vector<uint8_t>(block.begin(), block.end() - bytes));
  };
  std::vector<uint8_t> hostile_length = block;
  // Sets the second section's length field, at offset 4 of its header, to 0xFFFFFFFF. The reader
  // must refuse it and not try to read or allocate that much.
  for (int i = 0; i < 4; ++i) hostile_length[second_header + 4 + i] = 0xFF;

  // Each case lists the sections that must survive, in order, and the number of warnings. A
  // flipped payload byte drops the first section and a flipped checksum drops the second. A cut or
  // missing tail keeps both sections with one warning. A cut last section leaves only the
  // recording, with two warnings. A changed byte 4 of the head or foreign trailing bytes keep
  // nothing.
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    std::vector<SectionTag> kept;
    size_t warnings;
  } cases[] = {
      {"payload byte flipped", patched(first_payload + 2, 99), {kModelTextSectionTag}, 1},
      {"checksum flipped", patched(second_header + 8, 0xFF), {kRecordingSectionTag}, 1},
      {"tail cut by one byte", cut(1), {kRecordingSectionTag, kModelTextSectionTag}, 1},
      {"tail cut off", cut(8), {kRecordingSectionTag, kModelTextSectionTag}, 1},
      {"last section cut", cut(10), {kRecordingSectionTag}, 2},
      {"length of 4 GiB", Concat(plain, hostile_length), {kRecordingSectionTag}, 1},
      {"newer container", patched(4, 3), {}, 1},
      {"not our data", Concat(plain, {'j', 'u', 'n', 'k'}), {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = ReadWorkExtensions(c.file);
    std::vector<SectionTag> kept;
    for (const auto& s : read.Extensions.Sections()) kept.push_back(s.Tag);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(read.Warnings.size(), c.warnings);
    // Each warning must name the work file, so that the text shown to the user says where the
    // trouble is.
    for (const auto& w : read.Warnings) EXPECT_NE(w.find("作品文件"), std::string::npos) << w;
    // The picture is untouched by whatever follows it.
    auto work = LoadWorkFile(c.file);
    ASSERT_TRUE(work.ok()) << work.error().message;
    EXPECT_EQ(work->Picture.Width(), 20);
    // Whatever the damage, stripping always comes back to the old length, so the picture bytes are
    // never touched.
    EXPECT_EQ(StripWorkExtensions(c.file).size(), plain.size());
  }
}

TEST(WorkExtensionsTest, UnknownSectionsAreWrittenBackAsTheyWere) {
  WorkExtensions ext = TwoSections();
  // A tag the reader does not know, with a payload that includes 0 and 0xFF.
  ASSERT_TRUE(ext.Set(SectionTag{'Z', 'Z', '9', '\x01'}, {0, 0xFF, 0x10}).ok());
  const std::vector<uint8_t> block = EncodeWorkExtensions(ext);
  const auto read = DecodeWorkExtensions(block);
  EXPECT_TRUE(read.Warnings.empty());
  // Encoding what was decoded gives the same block, so a section the program does not know is kept
  // when the work is saved again.
  EXPECT_EQ(EncodeWorkExtensions(read.Extensions), block);

  // Replacing a section keeps its place; removing drops it.
  WorkExtensions edited = read.Extensions;
  // Setting a tag that is already there replaces its payload in place, at index 0, and does not
  // move it to the end.
  ASSERT_TRUE(edited.Set(kRecordingSectionTag, {9}).ok());
  EXPECT_EQ(edited.Sections()[0].Payload, std::vector<uint8_t>{9});
  // After the model text is removed, the unknown section moves up to index 1.
  edited.Remove(kModelTextSectionTag);
  ASSERT_EQ(edited.Sections().size(), 2u);
  EXPECT_EQ(edited.Sections()[1].Tag, (SectionTag{'Z', 'Z', '9', '\x01'}));
}

TEST(WorkExtensionsTest, SectionCountIsCapped) {
  WorkExtensions ext;
  for (size_t i = 0; i < kMaxExtensionSections; ++i)
    ASSERT_TRUE(ext.Set(SectionTag{'T', char('0' + i / 10), char('0' + i % 10), ' '}, {}).ok());
  // One section past the cap is refused as TooLarge, and the sections already there stay as they
  // were.
  const Status refused = ext.Set(SectionTag{'O', 'N', 'E', '+'}, {1});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, ErrorKind::TooLarge);
  EXPECT_EQ(ext.Sections().size(), kMaxExtensionSections);

  // A file holding more sections than the cap: the rest are dropped.
  std::vector<uint8_t> block = EncodeWorkExtensions(ext);
  // A hand-made section header with tag EXTR and all eight following bytes zero, inserted just
  // before the tail.
  const std::vector<uint8_t> extra = {'E', 'X', 'T', 'R', 0, 0, 0, 0, 0, 0, 0, 0};
  block.insert(block.end() - kExtensionTailSize, extra.begin(), extra.end());
  // The tail records the block size as a little-endian 32-bit value 8 bytes from the end. It is
  // rewritten to the grown length so that the tail still matches the block.
  const uint32_t size = uint32_t(block.size());
  for (int i = 0; i < 4; ++i) block[block.size() - 8 + i] = uint8_t(size >> (8 * i));
  const auto read = DecodeWorkExtensions(block);
  // The decoder keeps exactly the capped number of sections and gives a single warning for the
  // ones it drops.
  EXPECT_EQ(read.Extensions.Sections().size(), kMaxExtensionSections);
  EXPECT_EQ(read.Warnings.size(), 1u);
}

TEST(ModelTextSectionTest, ReadsBackAndRefusesWhatItCannotHaveWritten) {
  // An empty text with mode None, and a text that holds a newline and a four-byte UTF-8 character,
  // must both read back equal.
  for (const auto& models : {ModelTextSection{"", StoredModelMode::None},
                             ModelTextSection{"中國書法\n𠀀", StoredModelMode::Copy}}) {
    auto payload = EncodeModelText(models);
    ASSERT_TRUE(payload.ok());
    auto read = DecodeModelText(*payload);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, models);
  }
  // C0 80 is an overlong UTF-8 form and is refused when writing. So is a text one byte longer than
  // kMaxModelTextBytes.
  EXPECT_FALSE(EncodeModelText(ModelTextSection{"\xC0\x80", StoredModelMode::Trace}).ok());
  EXPECT_FALSE(
      EncodeModelText(ModelTextSection{std::string(kMaxModelTextBytes + 1, 'a'), {}}).ok());

  // As these payloads show, a payload starts with a version byte, then a mode byte, then the text
  // length, then the text. Only a newer version gives Unsupported. Everything else here is
  // Damaged, including a length that claims more bytes than follow, bytes left over after the
  // text, an encoded surrogate (ED A0 80) and a character cut short.
  const struct {
    const char* name;
    std::vector<uint8_t> payload;
    ErrorKind kind;
  } bad[] = {
      {"empty", {}, ErrorKind::Damaged},
      {"newer version", {2, 1, 0}, ErrorKind::Unsupported},
      {"unknown mode", {1, 3, 0}, ErrorKind::Damaged},
      {"text cut", {1, 1, 4, 'a', 'b'}, ErrorKind::Damaged},
      {"bytes after the text", {1, 1, 1, 'a', 'b'}, ErrorKind::Damaged},
      {"surrogate", {1, 1, 3, 0xED, 0xA0, 0x80}, ErrorKind::Damaged},
      {"cut character", {1, 1, 2, 0xE4, 0xB8}, ErrorKind::Damaged},
      {"huge length", {1, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, ErrorKind::Damaged},
  };
  for (const auto& c : bad) {
    auto read = DecodeModelText(c.payload);
    ASSERT_FALSE(read.ok()) << c.name;
    EXPECT_EQ(read.error().kind, c.kind) << c.name;
  }
}

}  // namespace
}  // namespace morvelo

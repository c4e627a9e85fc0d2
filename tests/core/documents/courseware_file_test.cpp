/*
 * Tests CoursewareFile::LoadFromStream, which reads a page count, a version and one 76-byte
 * directory entry per page, and cuts each page's data block out of the file. It also tests
 * CoursewarePage::ParsePage, which then walks such a block as a list of records. The files are
 * built byte by byte with courseware_builder.
 */
#include "core/documents/courseware_file.h"

#include <gtest/gtest.h>

#include "courseware_builder.h"

namespace morvelo {
namespace {

using namespace morvelo::testing;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The builder stores the data blocks in reverse order, so a right result means the directory
// offsets were followed. Type-0 records are inflated into CommandBlock only by ParsePage.
TEST(Courseware, PagesAreLaidOutFromTheDirectory) {
  const auto file = Courseware({
      {"one", 640, 480, 13, Record(0, 0, Packed(Bytes("first")))},
      {"\xCA\xE9", 320, 200, 2, Record(0, 0, Packed(Bytes("second")))},  // "书" in GBK
  });
  CoursewareFile list;
  auto count = list.LoadFromStream(file);
  ASSERT_TRUE(count.ok());
  ASSERT_EQ(*count, 2);
  EXPECT_EQ(list.Pages[0].PageNameUtf8(), "one");
  EXPECT_EQ(list.Pages[1].PageNameUtf8(), "书");
  EXPECT_EQ(list.Pages[1].PageWidth(), 320);
  EXPECT_EQ(list.Pages[1].PageHeight(), 200);
  EXPECT_EQ(list.Pages[1].PageColorIndex(), 2);
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(list.Pages[i].ParsePage().ok());
  EXPECT_EQ(list.Pages[0].CommandBlock, Bytes("first"));
  EXPECT_EQ(list.Pages[1].CommandBlock, Bytes("second"));
}

TEST(Courseware, VersionBelowThreeIsRejected) {
  for (int version : {0, 2, 3, 200}) {
    CoursewareFile list;
    auto count = list.LoadFromStream(Courseware({{"p", 1, 1, 0, {}}}, uint8_t(version)));
    // Versions 0 and 2 fail with the fixed message and leave no pages. Versions 3 and 200 load.
    EXPECT_EQ(count.ok(), version >= 3) << version;
    if (!count.ok()) {
      EXPECT_STREQ(count.error().message.c_str(), kCoursewareTooOldMessage);
      EXPECT_TRUE(list.Pages.empty());
    }
  }
}

TEST(Courseware, ShortFileReadsAsZerosAndPastTheEndIsCut) {
  // Header cut after the version byte: one page whose record is all zeros.
  CoursewareFile list;
  // Byte 0 is the page count and byte 5 the version. The absent directory entry reads as zeros, so
  // the page gets width 0 and no data.
  auto count = list.LoadFromStream(std::vector<uint8_t>{1, 0, 0, 0, 0, 3});
  ASSERT_TRUE(count.ok());
  ASSERT_EQ(*count, 1);
  EXPECT_EQ(list.Pages[0].PageWidth(), 0);
  EXPECT_TRUE(list.Pages[0].PageData.empty());

  // A data block that claims more than the file holds ends at the file's end;
  // one that starts past the end is empty.
  auto file = Courseware({{"a", 1, 1, 0, Bytes("abcd")}, {"b", 1, 1, 0, Bytes("xy")}});
  // Entry 0 starts at byte 44 and holds its length at +68, while entry 1's offset sits at 44 + 76
  // + 64. Page "a" is written last, so its 4 bytes end the file and the claimed 1000 shrinks to 4.
  Put32(file, 44 + 68, 1000);
  Put32(file, 44 + 76 + 64, 0xFFFFFFF0u);
  ASSERT_TRUE(list.LoadFromStream(file).ok());
  EXPECT_EQ(list.Pages[0].PageData.size(), 4u);
  EXPECT_TRUE(list.Pages[1].PageData.empty());
}

TEST(Courseware, ParsePageFollowsTheRecordTable) {
  const auto data = Concat({
      Record(4, 7, Bytes("A")),
      Record(10, 9, Bytes("B")),
      Record(5, 0, Packed(Bytes("thumb1"))),
      Record(5, 0, Packed(Bytes("thumb2"))),  // replaces the first
      Record(6, 0, Packed(Bytes("six")), 12),
      Record(9, 0, Bytes("nine"), 60),
      Record(4, 7, Bytes("C")),  // same id: replaces "A" in its place
      Record(0, 0, Packed(Bytes("cmd1"))),
      Record(0, 0, Packed(Bytes("cmd2"))),  // a second command block replaces the first
      // Type 11 is not handled: its payload is read as the next record, here
      // a type-2 entry with id 3 and no payload.
      Record(11, 0, Record(2, 3, {})),
  });
  CoursewarePage page;
  page.PageData = data;
  // Types 4, 10 and 2 become entries, and a repeated id replaces its entry in place. Types 5, 6
  // and 0 are inflated into their blocks, keeping the last of each. Type 6 keeps its 12-byte extra
  // header in Extra6, and type 9 is stored raw after a 60-byte extra header.
  auto entries = page.ParsePage();
  ASSERT_TRUE(entries.ok()) << entries.error().message;
  ASSERT_EQ(*entries, 3u);
  EXPECT_EQ(page.Entries[0].Id, 7);
  EXPECT_EQ(page.Entries[0].Data, Bytes("C"));
  // Kind records packed for type 4 while Data keeps the payload as written.
  EXPECT_EQ(page.Entries[0].Kind, kEntryPacked);
  EXPECT_EQ(page.Entries[1].Kind, kEntryStored);
  EXPECT_EQ(page.Entries[2].Id, 3);
  // MaxId is the highest id among the entries: 9 from the type-10 record.
  EXPECT_EQ(page.MaxId, 9);
  EXPECT_EQ(page.ThumbnailBlock, Bytes("thumb2"));
  EXPECT_EQ(page.Block6, Bytes("six"));
  EXPECT_EQ(page.Extra6[0], 0x5A);
  EXPECT_EQ(page.Block9, Bytes("nine"));
  EXPECT_EQ(page.CommandBlock, Bytes("cmd2"));
}

TEST(Courseware, RecordRunningPastTheEndStopsThePage) {
  const auto data = Concat({Record(4, 1, Bytes("ok")), Record(10, 2, Bytes("cut"), 0, 1000)});
  CoursewarePage page;
  page.PageData = data;
  auto entries = page.ParsePage();
  ASSERT_TRUE(entries.ok());
  // The cut record still becomes an entry holding the three bytes that remain, and parsing ends
  // with success.
  ASSERT_EQ(*entries, 2u);
  EXPECT_EQ(page.Entries[1].Data, Bytes("cut"));
}

TEST(Courseware, DamagedOrBombBlockIsAnError) {
  const std::vector<uint8_t> zeros(kMaxCoursewareBlockBytes + 1, 0);
  // One block is not zlib data and the other inflates past kMaxCoursewareBlockBytes; both must
  // fail and leave CommandBlock empty.
  for (const auto& data : {Record(0, 0, Bytes("not zlib at all")), Record(5, 0, Packed(zeros))}) {
    CoursewarePage page;
    page.PageData = data;
    EXPECT_FALSE(page.ParsePage().ok());
    EXPECT_TRUE(page.CommandBlock.empty());
  }
}

TEST(Courseware, FormatElapsedSecondsRoundsUp) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "00"}, {1, "01"}, {500, "01"}, {1000, "01"}, {1001, "02"}, {120000, "120"}, {-5, "00"}};
  for (const auto& [ms, text] : cases) EXPECT_EQ(FormatElapsedSeconds(ms), text) << ms;
}

}  // namespace
}  // namespace morvelo

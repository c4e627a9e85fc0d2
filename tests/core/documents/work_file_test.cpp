/*
 * Tests how work files (.vnlf) are saved and loaded. A saved file is a plain zlib stream holding a
 * 140-byte little-endian header, then a top-down 32-bit BMP. It checks the byte layout field by
 * field, and reopening a grid work onto a canvas. It checks that background mode 0 reads and saves
 * as plain, and that a no-resave work is refused. A failed save must leave the old file in place,
 * and each damaged or hostile input must give an error with a message.
 */
#include "core/documents/work_file.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "core/documents/canvas_picture.h"
#include "core/documents/zlib_stream.h"

namespace morvelo {
namespace {

namespace fs = std::filesystem;

// Reads little-endian values, the byte order used by both the work header and the BMP.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// A 1 MiB output buffer is enough for the small pictures here. A larger stream would make
// uncompress fail and the expectation report it.
std::vector<uint8_t> PlainUnpack(const std::vector<uint8_t>& packed) {
  std::vector<uint8_t> out(1 << 20);
  uLongf size = uLongf(out.size());
  EXPECT_EQ(uncompress(out.data(), &size, packed.data(), uLong(packed.size())), Z_OK);
  out.resize(size);
  return out;
}

// Red is x * 10, green is y * 20 and blue is always 7, so each pixel's bytes can be checked by
// hand.
Bitmap32 SmallPicture(int w, int h) {
  Bitmap32 picture(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) picture.SetPixelUnchecked(x, y, MakeColor32(x * 10, y * 20, 7));
  return picture;
}

// Each field gets its own value, so that a field written at the wrong offset shows up in the
// layout test.
WorkFileHeader GridHeader() {
  WorkFileHeader h;
  h.BackgroundMode = kBackgroundGrid;
  h.SteleLayout = kSteleBoth;
  h.SteleSpacing = 0x1234;
  h.SteleColor = 0x00ABCDEF;
  h.GridRows = 4;
  h.GridColumns = 8;
  h.GridCellSize = 100;
  h.GridColor = 255;
  h.NoResave = 0;
  return h;
}

class WorkFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed and the test name make the folder unique to each test and run. Removing it
    // first clears anything left by an earlier run that stopped early.
    m_dir =
        fs::temp_directory_path() /
        ("morvelo-work-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  std::string Path(const std::string& name) const { return (m_dir / name).string(); }
  fs::path m_dir;
};

TEST_F(WorkFileTest, SavedFileIsPlainZlibOfTheHeaderAndA32BitBmp) {
  const Bitmap32 picture = SmallPicture(5, 3);
  ASSERT_TRUE(SaveWorkFile(Path("a.vnlf"), GridHeader(), "ab", 0x00102030, picture).ok());
  std::ifstream in(Path("a.vnlf"), std::ios::binary);
  const std::vector<uint8_t> packed((std::istreambuf_iterator<char>(in)), {});
  const std::vector<uint8_t> b = PlainUnpack(packed);
  // 140 header bytes, 54 BMP header bytes and 5 * 3 pixels of 4 bytes: 254 in all.
  ASSERT_EQ(b.size(), 140u + 54 + 5 * 3 * 4);
  // The width is at 0, the height at 4 and the canvas colour at 8. The background mode is at 13,
  // the stele and grid fields run from 14 to 35, and the name starts at 36.
  EXPECT_EQ(Le32(b, 0), 5u);
  EXPECT_EQ(Le32(b, 4), 3u);
  EXPECT_EQ(Le32(b, 8), 0x00102030u);
  EXPECT_EQ(b[12], 0);
  EXPECT_EQ(b[13], kBackgroundGrid);
  EXPECT_EQ(b[14], kSteleBoth);
  EXPECT_EQ(b[15], 0);
  EXPECT_EQ(Le16(b, 16), 0x1234);
  EXPECT_EQ(Le16(b, 18), 0);
  EXPECT_EQ(Le32(b, 20), 0x00ABCDEFu);
  EXPECT_EQ(Le16(b, 24), 4);
  EXPECT_EQ(Le16(b, 26), 8);
  EXPECT_EQ(Le16(b, 28), 100);
  EXPECT_EQ(Le16(b, 30), 0);
  EXPECT_EQ(Le32(b, 32), 255u);
  EXPECT_EQ(b[36], 'a');
  EXPECT_EQ(b[37], 'b');
  EXPECT_EQ(b[38], 0);
  EXPECT_EQ(b[136], 1);
  EXPECT_EQ(b[137] | b[138] | b[139], 0);
  // The picture: "BM", total size, offset 54, negative height, 32 bits.
  EXPECT_EQ(b[140], 'B');
  EXPECT_EQ(b[141], 'M');
  EXPECT_EQ(Le32(b, 142), 54u + 5 * 3 * 4);
  EXPECT_EQ(Le32(b, 150), 54u);
  // The BMP info header starts 14 bytes into the picture. Its width is at +18, its height at +22
  // and its bit count at +28. A height of -3 means the rows are stored top row first.
  EXPECT_EQ(int32_t(Le32(b, 140 + 18)), 5);
  EXPECT_EQ(int32_t(Le32(b, 140 + 22)), -3);
  EXPECT_EQ(Le16(b, 140 + 28), 32);
  // Top row first, blue green red alpha: pixel (1, 0) is red 10, green 0.
  EXPECT_EQ(b[140 + 54 + 4 + 0], 7);
  EXPECT_EQ(b[140 + 54 + 4 + 2], 10);
  EXPECT_EQ(b[140 + 54 + 4 + 3], 255);
  EXPECT_TRUE(fs::exists(Path("a.vnlf")));
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1)
      << "no temporary file is left behind";
}

TEST_F(WorkFileTest, GridWorkReopensAsItsDerivedCanvasWithItsName) {
  // 50 two-byte characters: exactly the 100-byte field, no terminator.
  std::string name;
  for (int i = 0; i < 50; ++i) name += "书";
  const Bitmap32 picture = SmallPicture(820, 420);
  ASSERT_TRUE(SaveWorkFile(Path("grid.vnlf"), GridHeader(), name, 0xFFFFFF, picture).ok());
  auto work = OpenWorkFile(Path("grid.vnlf"));
  ASSERT_TRUE(work.ok()) << work.error().message;
  EXPECT_EQ(work->Name, name);
  EXPECT_EQ(work->Header.WorkName[99], uint8_t(0xE9));  // second byte of "书" in GBK
  CanvasModel canvas;
  // The grid work turns into its derived 820 by 420 canvas. The size text and the canvas colour
  // come from the work, and the saved picture goes onto the drawing layer.
  auto plan = ShowWorkOnCanvas(std::move(*work), canvas);
  ASSERT_TRUE(plan.ok());
  EXPECT_EQ(canvas.Width(), 820);
  EXPECT_EQ(canvas.Height(), 420);
  EXPECT_EQ(plan->SizeText, "画布：420x820");
  EXPECT_EQ(canvas.CanvasColor(), 0xFFFFFF);
  EXPECT_EQ(canvas.BackgroundLayer().Bitmap().MasterAlpha(), 80u);  // the grid was redrawn
  EXPECT_EQ(canvas.DrawingLayer().Bitmap().PixelAt(3, 2), picture.PixelAt(3, 2));
  // Outside the bitmap the drawing layer uses the colour of the picture's pixel (0, 0).
  EXPECT_EQ(canvas.DrawingLayer().Bitmap().OuterColor(), picture.PixelAt(0, 0));
  EXPECT_EQ(canvas.DrawingLayer().Bitmap().DrawMode(), DrawMode::Blend);
}

TEST_F(WorkFileTest, ModeZeroReopensPlainAndSavesAsOne) {
  WorkFileHeader header;
  // The header and image are packed by hand, not through PackWorkFile, so that mode 0 reaches the
  // loader as it is stored.
  header.CanvasWidth = 6;
  header.CanvasHeight = 4;
  header.BackgroundMode = 0;
  header.FormatMark = 1;
  const auto record = header.Serialize();
  std::vector<uint8_t> unpacked(record.begin(), record.end());
  const auto image = SmallPicture(6, 4).WriteImage();
  unpacked.insert(unpacked.end(), image.begin(), image.end());
  auto work = LoadWorkFile(*CompressBytes(unpacked));
  ASSERT_TRUE(work.ok()) << work.error().message;
  EXPECT_EQ(work->Header.BackgroundMode, kBackgroundPlain);
  CanvasModel canvas;
  // The header is copied before the work is moved into ShowWorkOnCanvas, so that it can still be
  // used for saving.
  const WorkFileHeader current = work->Header;
  auto plan = ShowWorkOnCanvas(std::move(*work), canvas);
  ASSERT_TRUE(plan.ok());
  EXPECT_EQ(plan->SizeText, "画布：6x4");
  auto saved = PackWorkFile(current, "", canvas.CanvasColor(), RenderCanvasPicture(canvas));
  ASSERT_TRUE(saved.ok());
  // The saved byte 13 is the plain mode, not the 0 that was loaded.
  EXPECT_EQ(PlainUnpack(*saved)[13], kBackgroundPlain);
}

TEST_F(WorkFileTest, NoResaveWorkIsRefusedAndNothingIsWritten) {
  WorkFileHeader header;
  header.NoResave = 5;
  // A non-zero NoResave refuses the save before any file is created.
  const Status saved = SaveWorkFile(Path("x.vnlf"), header, "x", 0, SmallPicture(2, 2));
  EXPECT_FALSE(saved.ok());
  EXPECT_FALSE(fs::exists(Path("x.vnlf")));
}

TEST_F(WorkFileTest, FailedSaveLeavesTheOldFile) {
  // Root ignores folder permissions, so the save would succeed and the test would prove nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  ASSERT_TRUE(SaveWorkFile(Path("keep.vnlf"), {}, "old", 0, SmallPicture(2, 2)).ok());
  // The folder becomes read and search only, so no new file can be created in it. Permissions are
  // restored before the checks so that TearDown can still remove the folder.
  fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
  const Status saved = SaveWorkFile(Path("keep.vnlf"), {}, "new", 0, SmallPicture(3, 3));
  fs::permissions(m_dir, fs::perms::owner_all);
  EXPECT_FALSE(saved.ok());
  auto work = OpenWorkFile(Path("keep.vnlf"));
  ASSERT_TRUE(work.ok());
  EXPECT_EQ(work->Name, "old");
}

// Hostile and damaged inputs: each must give an error, never a crash or a
// giant allocation.
TEST(WorkFileLoad, DamagedAndHostileFilesAreRefused) {
  // Packs the raw header and image with no checks, so that headers PackWorkFile would refuse can
  // still reach the loader.
  auto pack = [](WorkFileHeader header, std::vector<uint8_t> image) {
    const auto record = header.Serialize();
    std::vector<uint8_t> unpacked(record.begin(), record.end());
    unpacked.insert(unpacked.end(), image.begin(), image.end());
    return *CompressBytes(unpacked);
  };
  WorkFileHeader good;
  good.CanvasWidth = 4;
  good.CanvasHeight = 4;
  good.BackgroundMode = kBackgroundPlain;
  const auto image = SmallPicture(4, 4).WriteImage();
  const auto valid = pack(good, image);
  ASSERT_TRUE(LoadWorkFile(valid).ok());

  WorkFileHeader negative = good;
  negative.CanvasWidth = -5;
  WorkFileHeader huge_grid = good;
  huge_grid.BackgroundMode = kBackgroundGrid;
  huge_grid.GridColumns = 60000;
  huge_grid.GridRows = 60000;
  huge_grid.GridCellSize = 60000;
  auto huge_image = image;
  // Bytes 18 to 21 of the BMP are its width. Only the top three bytes are changed, so the low byte
  // stays 4.
  huge_image[18] = 0xFF;  // width 0x7FFF_FF04
  huge_image[21] = 0x7F;
  huge_image[20] = 0xFF;
  huge_image[19] = 0xFF;
  // 4 MiB of zeros packs into a small stream but unpacks to far more than a 4 by 4 picture needs,
  // and it is not a BMP.
  const std::vector<uint8_t> bomb_payload(size_t(4) << 20, 0);

  const struct {
    const char* name;
    std::vector<uint8_t> packed;
  } cases[] = {
      {"empty", {}},
      {"not zlib", {'h', 'e', 'l', 'l', 'o'}},
      {"cut packed data", std::vector<uint8_t>(valid.begin(), valid.begin() + valid.size() / 2)},
      {"header only", pack(good, {})},
      {"cut picture", pack(good, std::vector<uint8_t>(image.begin(), image.end() - 10))},
      {"negative canvas", pack(negative, image)},
      {"grid too large", pack(huge_grid, image)},
      {"picture too large", pack(good, huge_image)},
      {"not a bmp", pack(good, bomb_payload)},
  };
  // Every case must fail, and its error must carry a message that can be shown.
  for (const auto& c : cases) {
    auto work = LoadWorkFile(c.packed);
    EXPECT_FALSE(work.ok()) << c.name;
    if (!work.ok()) {
      EXPECT_FALSE(work.error().message.empty()) << c.name;
    }
  }
}

}  // namespace
}  // namespace morvelo

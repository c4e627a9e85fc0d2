/*
 * Tests several helpers. NormalizeRect orders the edges of a rectangle, the version texts match
 * the build, and DeleteFileSilently reports whether a file was removed. TempDirectory gives
 * $TMPDIR/morvelo-<euid>/ with mode 0700 and the same path on every call. It tightens a loose
 * folder of its own and trims TMPDIR. It refuses a symlink, a file or another user's folder at
 * that name, and falls back to a fresh folder named beside it.
 */
#include "core/system/utilities.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "core/system/version.h"
#include "test_environment.h"

namespace morvelo {
namespace {

using testing::ScopedEnvironment;
using testing::TempFolder;
using testing::WriteTextFile;

// lstat reports a symlink's own mode rather than its target's. EXPECT is used because a helper
// that returns a value cannot ASSERT.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(NormalizeRect, SwapsWhereNeeded) {
  struct Row {
    Rect in;
    Rect out;
  };
  // Left/Right and Top/Bottom are ordered independently, so {5,2,1,4} swaps only the x edges and
  // becomes {1,2,5,4}.
  const Row rows[] = {
      {{10, 20, 5, 8}, {5, 8, 10, 20}}, {{1, 2, 3, 4}, {1, 2, 3, 4}}, {{5, 2, 1, 4}, {1, 2, 5, 4}},
      {{1, 9, 3, -4}, {1, -4, 3, 9}},   {{0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(NormalizeRect(row.in), row.out)
        << row.in.Left << "," << row.in.Top << "," << row.in.Right << "," << row.in.Bottom;
  }
}

TEST(Version, IsTheBuildsVersion) {
  // The three checks pin the same version in three forms, so each must change together with the
  // build's version.
  EXPECT_EQ(GetFileVersionText(), "2.0.0.6");
  EXPECT_STREQ(kVersionText, "2.0.0.6");
  EXPECT_EQ(VersionDisplayText(), "版本：V2.0.0.6");
}

TEST(DeleteFileSilently, ReportsWhetherTheFileWentAway) {
  TempFolder temp;
  std::string file = temp / "dave.jpg";
  WriteTextFile(file, "x");
  EXPECT_TRUE(DeleteFileSilently(file));
  EXPECT_FALSE(std::filesystem::exists(file));
  // True only when this call removed the file; a file that is already gone gives false.
  EXPECT_FALSE(DeleteFileSilently(file)) << "already gone";
  // A path whose folder is missing also gives false, without raising an error.
  EXPECT_FALSE(DeleteFileSilently(temp / "missing/dave.vnlf"));
}

class TempDirectoryTest : public ::testing::Test {
 protected:
  // The per-user name is built from the effective uid, inside the TMPDIR that m_tmpdir sets.
  std::string Private() const { return m_temp.path() + "/morvelo-" + std::to_string(::geteuid()); }

  TempFolder m_temp;
  // Declared after m_temp, so it can use that path and is restored before the folder is removed.
  ScopedEnvironment m_tmpdir{"TMPDIR", m_temp.path()};
};

TEST_F(TempDirectoryTest, IsAPrivateFolderWithATrailingSeparator) {
  std::string folder = TempDirectory();
  EXPECT_EQ(folder, Private() + "/");
  EXPECT_EQ(ModeOf(Private()), 0700u);
  EXPECT_EQ(TempDirectory(), folder) << "the same folder every time";
}

TEST_F(TempDirectoryTest, CreatesItPrivateWhateverTheUmask) {
  // The umask is restored before the checks, so a failing check cannot leave it at 0.
  mode_t old_mask = ::umask(0);
  std::string folder = TempDirectory();
  ::umask(old_mask);
  EXPECT_EQ(folder, Private() + "/");
  EXPECT_EQ(ModeOf(Private()), 0700u);
}

TEST_F(TempDirectoryTest, TightensOurOwnLooseFolder) {
  // mkdir's mode is cut by the umask, so chmod then sets 0777 exactly.
  ASSERT_EQ(::mkdir(Private().c_str(), 0700), 0);
  ASSERT_EQ(::chmod(Private().c_str(), 0777), 0);
  EXPECT_EQ(TempDirectory(), Private() + "/");
  EXPECT_EQ(ModeOf(Private()), 0700u);
}

TEST_F(TempDirectoryTest, TrailingSlashAndSpacesInTmpdirAreTrimmed) {
  // A leading space and a trailing slash with a space must both go, leaving the plain TMPDIR path.
  ScopedEnvironment tmpdir("TMPDIR", " " + m_temp.path() + "/ ");
  EXPECT_EQ(TempDirectory(), Private() + "/");
}

// The name morvelo-<uid> in a shared folder can be taken first by someone
// else; then the folder is refused and a fresh one is made.
TEST_F(TempDirectoryTest, RefusesAFolderItCannotTrust) {
  enum class Trap { kSymlink, kRegularFile, kOtherOwner };
  struct Row {
    const char* name;
    Trap trap;
  };
  const Row rows[] = {
      {"symbolic link to a folder", Trap::kSymlink},
      {"regular file", Trap::kRegularFile},
      {"folder of another user", Trap::kOtherOwner},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Only root can give a folder to another user.
    if (row.trap == Trap::kOtherOwner && ::geteuid() != 0) continue;
    TempFolder base;
    ScopedEnvironment tmpdir("TMPDIR", base.path());
    std::string trap = base.path() + "/morvelo-" + std::to_string(::geteuid());
    std::string target = base / "elsewhere";
    switch (row.trap) {
      case Trap::kSymlink:
        ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
        ASSERT_EQ(::symlink(target.c_str(), trap.c_str()), 0);
        break;
      case Trap::kRegularFile:
        WriteTextFile(trap, "x");
        break;
      case Trap::kOtherOwner:
        ASSERT_EQ(::mkdir(trap.c_str(), 0700), 0);
        // Hands the folder to another uid and gid, so it exists at the expected name but is not
        // the caller's.
        ASSERT_EQ(::chown(trap.c_str(), 65534, 65534), 0);
        break;
    }
    std::string folder = TempDirectory();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_NE(folder, trap + "/");
    // The fallback path starts with the refused name followed by "-".
    EXPECT_EQ(folder.rfind(trap + "-", 0), 0u) << folder << " is a fresh folder beside it";
    // The trailing separator is dropped so lstat looks at the folder itself.
    EXPECT_EQ(ModeOf(folder.substr(0, folder.size() - 1)), 0700u);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // A second call gives the same fallback, not a new folder.
    EXPECT_EQ(TempDirectory(), folder) << "the same fallback for the rest of the run";
  }
}

}  // namespace
}  // namespace morvelo

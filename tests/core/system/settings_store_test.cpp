/*
 * Tests the settings store, which reads and writes keys of the [vnl_v1] section in vnlProjects.ini
 * inside ConfigDirectory(). That folder comes from MORVELO_CONFIG_DIR, XDG_CONFIG_HOME or HOME.
 * Writes keep the rest of a hand-written file, its line ends and its byte order mark. They replace
 * the file with fixed modes and leave no temporary file behind. Further cases cover refused
 * writes, strict and lenient integer parsing, flag text and range-checked numeric reads.
 */
#include "core/system/settings_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "core/system/setting_keys.h"
#include "core/system/utilities.h"
#include "test_environment.h"

namespace morvelo {
namespace {

using testing::ReadTextFile;
using testing::ScopedEnvironment;
using testing::TempFolder;
using testing::WriteTextFile;

// Every test gets its own configuration folder through MORVELO_CONFIG_DIR.
class SettingsStore : public ::testing::Test {
 protected:
  // Mirrors the value m_config puts into the environment, so expected paths can be built without
  // asking the code under test.
  std::string ConfigDir() const { return m_temp / "config"; }

  // Declared before m_config, so the folder exists before its path is used and is removed only
  // after the variable is restored.
  TempFolder m_temp;
  ScopedEnvironment m_config{"MORVELO_CONFIG_DIR", m_temp / "config"};
};

TEST_F(SettingsStore, PathIsTheConfigFolderAndTheFileName) {
  // ConfigDirectory ends in a separator, so the file path is the folder plus the bare file name.
  EXPECT_EQ(ConfigDirectory(), ConfigDir() + "/");
  EXPECT_EQ(SettingsFilePath(), ConfigDir() + "/vnlProjects.ini");
}

TEST_F(SettingsStore, MissingFileGivesTheDefault) {
  struct Row {
    const char* key;
    const char* default_value;
  };
  // The empty default of kAccountName shows that an empty default comes back as given, not
  // replaced.
  const Row rows[] = {
      {setting_keys::kPenSize, "2"},
      {setting_keys::kColorIndex, "13"},
      {setting_keys::kExecutablePath, "MorveloFile.exe"},
      {setting_keys::kAccountName, ""},
  };
  for (const Row& row : rows)
    EXPECT_EQ(ReadSetting(row.key, row.default_value), row.default_value) << row.key;
  // A read with no file must not create the config folder.
  EXPECT_FALSE(std::filesystem::exists(ConfigDir())) << "a read creates nothing";
}

TEST_F(SettingsStore, MissingKeyGivesTheDefault) {
  // The first write creates the file, so the next line reads a key that is absent from a file that
  // exists.
  ASSERT_TRUE(WriteSetting(setting_keys::kGridRows, "7"));
  EXPECT_EQ(ReadSetting(setting_keys::kGridColumns, "8"), "8");
  EXPECT_EQ(ReadSetting(setting_keys::kGridRows, "4"), "7");
}

TEST_F(SettingsStore, WriteCreatesFolderFileAndSection) {
  ASSERT_TRUE(WriteSetting(setting_keys::kPenSize, "5"));
  // A new file holds only the section header and the one key line, each ended by \n.
  EXPECT_EQ(ReadTextFile(SettingsFilePath()), "[vnl_v1]\nVaro2ToolsPenSize=5\n");
  EXPECT_EQ(ReadSetting(setting_keys::kPenSize, "2"), "5");
}

TEST_F(SettingsStore, EmptyValueStaysEmpty) {
  ASSERT_TRUE(WriteSetting(setting_keys::kAccountName, "someone"));
  ASSERT_TRUE(WriteSetting(setting_keys::kAccountName, ""));
  EXPECT_EQ(ReadSetting(setting_keys::kAccountName, "default"), "");
  // Writing "" keeps the key with nothing after '=', so the read gives "" rather than the default
  // "default".
  EXPECT_NE(ReadTextFile(SettingsFilePath()).find("pUser=\n"), std::string::npos)
      << "the key stays, with an empty value";
}

TEST_F(SettingsStore, NextReadSeesEachWriteAtOnce) {
  // Each read sees the write just before it, so nothing read earlier may be served again.
  for (int size = 1; size <= 9; ++size) {
    ASSERT_TRUE(WriteSetting(setting_keys::kPenSize, std::to_string(size)));
    EXPECT_EQ(ReadSetting(setting_keys::kPenSize, "2"), std::to_string(size));
  }
}

// Each value must come back unchanged after a write, including leading or trailing blanks, quotes,
// '=' and text that looks like a comment or a section.
TEST_F(SettingsStore, ValuesComeBackExactly) {
  const char* values[] = {
      "1",
      " 1",
      "01",
      "1 ",
      "\t1",
      "-1",
      "a=b=c",
      "\"quoted\"",
      "\"",
      "\"x",
      "x\"",
      "中文名称",
      ";not a comment",
      "[not a section]",
      "  ",
  };
  // All values go to one key, so each write also replaces the one before it.
  for (const char* value : values) {
    ASSERT_TRUE(WriteSetting(setting_keys::kNewCanvasWidth, value));
    EXPECT_EQ(ReadSetting(setting_keys::kNewCanvasWidth, "default"), value) << '"' << value << '"';
  }
}

TEST_F(SettingsStore, LineBreaksInAValueBecomeSpaces) {
  // Each \n and each \r becomes one space, so "\r\n" gives two: "a\nb\r\nc" reads back as "a b
  // c".
  ASSERT_TRUE(WriteSetting(setting_keys::kAccountName, "a\nb\r\nc"));
  EXPECT_EQ(ReadSetting(setting_keys::kAccountName, ""), "a b  c");
  // The broken-up value must not create other keys, so the stored password still reads its
  // default.
  EXPECT_EQ(ReadSetting(setting_keys::kStoredPassword, "none"), "none");
}

TEST_F(SettingsStore, WriteKeepsEverythingElseOfAHandWrittenFile) {
  ASSERT_EQ(::mkdir(ConfigDir().c_str(), 0700), 0);
  // Has a comment, another section with the same key, a # note, spaces around '=' and a later
  // section, all of which must survive the writes.
  const std::string original =
      "; written by hand\n"
      "[other]\n"
      "Varo2ToolsPenSize=99\n"
      "\n"
      "[vnl_v1]\n"
      "eMRow=6\n"
      "# a note\n"
      "eMCol = 3\n"
      "\n"
      "[last]\n"
      "x=y\n";
  WriteTextFile(SettingsFilePath(), original);

  // kPenSize is absent from [vnl_v1], so it is added after the section's last line of content,
  // ahead of the blank line before [last].
  ASSERT_TRUE(WriteSetting(setting_keys::kPenSize, "4"));
  // eMRow already exists, so its line is replaced where it stands and the lines around it keep
  // their places.
  ASSERT_TRUE(WriteSetting(setting_keys::kGridRows, "5"));

  EXPECT_EQ(ReadTextFile(SettingsFilePath()),
            "; written by hand\n"
            "[other]\n"
            "Varo2ToolsPenSize=99\n"
            "\n"
            "[vnl_v1]\n"
            "eMRow=5\n"
            "# a note\n"
            "eMCol = 3\n"
            "Varo2ToolsPenSize=4\n"
            "\n"
            "[last]\n"
            "x=y\n");
  // The 99 under [other] is ignored; only the value in [vnl_v1] is read.
  EXPECT_EQ(ReadSetting(setting_keys::kPenSize, "2"), "4") << "only vnl_v1 is read";
  EXPECT_EQ(ReadSetting(setting_keys::kGridColumns, "8"), "3") << "spaces around '=' are trimmed";
}

TEST_F(SettingsStore, SectionAndKeysMatchWithoutRegardToCase) {
  ASSERT_EQ(::mkdir(ConfigDir().c_str(), 0700), 0);
  // The section and key are upper case and the lines end in CRLF.
  WriteTextFile(SettingsFilePath(), "[VNL_V1]\r\nEMROW=6\r\n");
  EXPECT_EQ(ReadSetting("eMRow", "4"), "6");
  ASSERT_TRUE(WriteSetting("eMRow", "7"));
  ASSERT_TRUE(WriteSetting("eMCol", "9"));
  // The replaced line takes the key as spelled in the WriteSetting call, and the added key also
  // ends in \r\n.
  EXPECT_EQ(ReadTextFile(SettingsFilePath()), "[VNL_V1]\r\neMRow=7\r\neMCol=9\r\n")
      << "a CRLF file keeps its line ends";
}

TEST_F(SettingsStore, ByteOrderMarkIsSkippedAndKept) {
  ASSERT_EQ(::mkdir(ConfigDir().c_str(), 0700), 0);
  // The three bytes before the section are the UTF-8 byte order mark.
  WriteTextFile(SettingsFilePath(), "\xEF\xBB\xBF[vnl_v1]\neMRow=6\n");
  EXPECT_EQ(ReadSetting("eMRow", "4"), "6");
  ASSERT_TRUE(WriteSetting("eMRow", "2"));
  EXPECT_EQ(ReadTextFile(SettingsFilePath()), "\xEF\xBB\xBF[vnl_v1]\neMRow=2\n");
}

TEST_F(SettingsStore, FileHasMode0600AndFolder0700) {
  // With umask 0, a create that relied on the umask would give wider modes. The mask is restored
  // before any ASSERT can end the test with it still at 0.
  mode_t old_mask = ::umask(0);  // the modes must not depend on the umask
  Status written = WriteSetting(setting_keys::kGridRows, "4");
  ::umask(old_mask);
  ASSERT_TRUE(written);
  struct stat info {};
  ASSERT_EQ(::stat(SettingsFilePath().c_str(), &info), 0);
  // 07777 also takes in the setuid, setgid and sticky bits, so those must be clear too.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat(ConfigDir().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  // Replacing the file keeps the mode.
  ASSERT_TRUE(WriteSetting(setting_keys::kGridRows, "5"));
  ASSERT_EQ(::stat(SettingsFilePath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(SettingsStore, NoTemporaryFileIsLeftBehind) {
  ASSERT_TRUE(WriteSetting(setting_keys::kGridRows, "4"));
  ASSERT_TRUE(WriteSetting(setting_keys::kGridColumns, "8"));
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(ConfigDir()))
    ++entries;
  // After two replacing writes, the only entry left in the folder is the settings file itself.
  EXPECT_EQ(entries, 1);
}

// Tests run as root, for whom a read-only mode stops nothing, so the refusals
// are made of things that stop every user: a folder where the file should
// be, a regular file where a folder should be. The read-only folder is added
// when we are not root.
TEST(SettingsStoreRefusal, RefusedWriteFailsWithThePath) {
  enum class Setup { kFileIsAFolder, kFolderBelowAFile, kReadOnlyFolder };
  struct Row {
    const char* name;
    Setup setup;
  };
  const Row rows[] = {
      {"settings path is a folder", Setup::kFileIsAFolder},
      {"config folder below a regular file", Setup::kFolderBelowAFile},
      {"read-only config folder", Setup::kReadOnlyFolder},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Root can write into a 0500 folder, so that row is skipped for root.
    if (row.setup == Setup::kReadOnlyFolder && ::geteuid() == 0) continue;
    TempFolder temp;
    std::string config = temp / "config";
    switch (row.setup) {
      case Setup::kFileIsAFolder:
        ASSERT_EQ(::mkdir(config.c_str(), 0700), 0);
        // A folder named like the settings file cannot be replaced by a regular file.
        ASSERT_EQ(::mkdir((config + "/vnlProjects.ini").c_str(), 0700), 0);
        break;
      case Setup::kFolderBelowAFile:
        WriteTextFile(temp / "plain", "not a folder");
        // A folder below a regular file cannot be created.
        config = temp / "plain/config";
        break;
      case Setup::kReadOnlyFolder:
        // Mode 0500 lets the owner enter and list the folder, but not create entries in it.
        ASSERT_EQ(::mkdir(config.c_str(), 0500), 0);
        break;
    }
    ScopedEnvironment env("MORVELO_CONFIG_DIR", config);
    Status written = WriteSetting(setting_keys::kGridRows, "4");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().kind, ErrorKind::CannotWrite);
    // Whichever step fails, even creating the folder, the message names the full settings file
    // path.
    EXPECT_EQ(written.error().message, "无法写入 " + config + "/vnlProjects.ini");
    // A failed write leaves nothing that a read would find.
    EXPECT_EQ(ReadSetting(setting_keys::kGridRows, "default"), "default");
  }
}

TEST_F(SettingsStore, KeysWrittenBeforeARefusalStay) {
  ASSERT_TRUE(WriteSetting(setting_keys::kRememberPassword, "0"));
  // Make the next write fail: the settings file turns into a folder.
  std::string moved = m_temp / "saved.ini";
  // The file is moved aside, and a folder takes its name so the next write is refused.
  ASSERT_EQ(::rename(SettingsFilePath().c_str(), moved.c_str()), 0);
  ASSERT_EQ(::mkdir(SettingsFilePath().c_str(), 0700), 0);
  EXPECT_FALSE(WriteSetting(setting_keys::kAccountName, "me").ok());
  ASSERT_EQ(::rmdir(SettingsFilePath().c_str()), 0);
  ASSERT_EQ(::rename(moved.c_str(), SettingsFilePath().c_str()), 0);
  // With the file put back, the value written before the refusal is still there.
  EXPECT_EQ(ReadSetting(setting_keys::kRememberPassword, "x"), "0");
}

TEST(SettingsConversions, FlagsAreExactlyOne) {
  struct Row {
    const char* text;
    bool on;
  };
  // Only the exact text "1" is on; padding, leading zeros, words and other digits are all off.
  const Row rows[] = {{"1", true},   {"0", false}, {"01", false},   {" 1", false},
                      {"1 ", false}, {"", false},  {"true", false}, {"2", false}};
  for (const Row& row : rows) EXPECT_EQ(IsFlagOn(row.text), row.on) << '"' << row.text << '"';
  EXPECT_STREQ(FlagText(true), "1");
  EXPECT_STREQ(FlagText(false), "0");
}

TEST_F(SettingsStore, FlagsReadBackFromTheFile) {
  struct Row {
    const char* written;
    bool on;
  };
  // Values pass through the file unchanged, so " 1" and "01" are still off after the round trip.
  const Row rows[] = {{"1", true}, {"01", false}, {" 1", false}, {"0", false}};
  for (const Row& row : rows) {
    ASSERT_TRUE(WriteSetting(setting_keys::kRememberPassword, row.written));
    EXPECT_EQ(IsFlagOn(ReadSetting(setting_keys::kRememberPassword, "0")), row.on)
        << '"' << row.written << '"';
  }
}

TEST(SettingsConversions, StrictNeedsADecimalInteger) {
  struct Row {
    const char* text;
    bool ok;
    int value;
  };
  // One optional sign, then decimal digits only, with leading zeros allowed, and the result must
  // fit in int. The minimum is written as -2147483647 - 1 because 2147483648 does not fit in an
  // int literal.
  const Row rows[] = {
      {"0", true, 0},
      {"42", true, 42},
      {"-1", true, -1},
      {"+7", true, 7},
      {"007", true, 7},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"x", false, 0},
      {"1x", false, 0},
      {"0x10", false, 0},
      {"$10", false, 0},
      {"1.5", false, 0},
      {"+-1", false, 0},
      {"-+1", false, 0},
      {"+", false, 0},
      {"-", false, 0},
      {"2147483648", false, 0},
      {"99999999999999999999", false, 0},
  };
  for (const Row& row : rows) {
    Result<int> value = StrictToInt(row.text);
    ASSERT_EQ(value.ok(), row.ok) << '"' << row.text << '"';
    if (row.ok) {
      EXPECT_EQ(*value, row.value) << '"' << row.text << '"';
    } else {
      EXPECT_EQ(value.error().kind, ErrorKind::InvalidNumber);
      // The error message quotes the rejected text between curly quotation marks.
      EXPECT_EQ(value.error().message, std::string("“") + row.text + "”不是有效的整数。");
    }
  }
}

TEST(SettingsConversions, LenientFallsBack) {
  struct Row {
    const char* text;
    int expected;
  };
  // Every text these rows reject gives 39, the value of kColorIndexFallback, including one with a
  // leading space.
  const Row rows[] = {{"", 39},   {"x", 39},  {"12", 12}, {"0", 0},
                      {"-3", -3}, {" 5", 39}, {"5a", 39}};
  for (const Row& row : rows)
    EXPECT_EQ(LenientToInt(row.text, setting_keys::kColorIndexFallback), row.expected)
        << '"' << row.text << '"';
}

TEST_F(SettingsStore, HandEditedNumbersOutOfRangeGiveTheDefault) {
  struct Row {
    const char* stored;  // nullptr: the key is absent
    int expected;
  };
  // Only 0 to 39 are accepted. An absent key, 40, -1, a non-number, an empty value and a padded
  // number all give the 13 passed in.
  const Row rows[] = {{nullptr, 13}, {"0", 0},  {"39", 39}, {"40", 13},
                      {"-1", 13},    {"x", 13}, {"", 13},   {" 5", 13}};
  for (const Row& row : rows) {
    // The file is removed at each step, so the absent row and each written value start from no
    // file.
    std::filesystem::remove(SettingsFilePath());
    if (row.stored) {
      ASSERT_TRUE(WriteSetting(setting_keys::kColorIndex, row.stored));
    }
    EXPECT_EQ(ReadColorIndexSetting(setting_keys::kColorIndex, 13), row.expected)
        << (row.stored ? row.stored : "(absent)");
  }
  ASSERT_TRUE(WriteSetting(setting_keys::kPenSize, "300"));
  // 300 is above the upper bound 255, so the default 2 comes back; the next check shows 255 itself
  // is accepted, so the bounds are inclusive.
  EXPECT_EQ(ReadIntSetting(setting_keys::kPenSize, 2, 1, 255), 2);
  ASSERT_TRUE(WriteSetting(setting_keys::kPenSize, "255"));
  EXPECT_EQ(ReadIntSetting(setting_keys::kPenSize, 2, 1, 255), 255);
}

TEST(SettingsFolder, FollowsTheEnvironment) {
  struct Row {
    const char* name;
    std::optional<std::string> config_dir;
    std::optional<std::string> xdg_config_home;
    std::string home;
    std::string expected;
  };
  // A non-empty MORVELO_CONFIG_DIR wins and is used as given, with one trailing slash. Otherwise
  // an absolute XDG_CONFIG_HOME gives <xdg>/Vornel/. Anything else falls back to
  // $HOME/.config/Vornel/.
  const Row rows[] = {
      {"override", "/srv/conf", "/x", "/home/u", "/srv/conf/"},
      {"override with slash", "/srv/conf/", std::nullopt, "/home/u", "/srv/conf/"},
      {"empty override is unset", "", "/xdg", "/home/u", "/xdg/Vornel/"},
      {"xdg", std::nullopt, "/xdg/", "/home/u", "/xdg/Vornel/"},
      {"relative xdg is ignored", std::nullopt, "rel", "/home/u", "/home/u/.config/Vornel/"},
      {"home", std::nullopt, std::nullopt, "/home/u", "/home/u/.config/Vornel/"},
  };
  for (const Row& row : rows) {
    // nullopt unsets the variable, so each row controls all three values that ConfigDirectory
    // consults.
    ScopedEnvironment config("MORVELO_CONFIG_DIR", row.config_dir);
    ScopedEnvironment xdg("XDG_CONFIG_HOME", row.xdg_config_home);
    ScopedEnvironment home("HOME", row.home);
    EXPECT_EQ(ConfigDirectory(), row.expected) << row.name;
    EXPECT_EQ(SettingsFilePath(), row.expected + "vnlProjects.ini") << row.name;
  }
}

}  // namespace
}  // namespace morvelo

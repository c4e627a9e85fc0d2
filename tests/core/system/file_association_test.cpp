/*
 * Tests that registering the program writes a per-user MIME package and a desktop entry below the
 * XDG data home, and rewrites both on every call. It also checks that the desktop databases can be
 * refreshed, and that nothing is written when an installed copy's own entry sits beside the
 * program. The remaining cases cover a refused write, the default data home and the quoting of the
 * Exec path. The fixture points XDG_DATA_HOME at a fresh temporary folder, so each test starts
 * with no files. GetFileAssociationPaths gives the two file paths that the checks read back.
 */
#include "core/system/file_association.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "test_environment.h"

namespace morvelo {
namespace {

using testing::ReadTextFile;
using testing::ScopedEnvironment;
using testing::TempFolder;
using testing::WriteTextFile;

class FileAssociation : public ::testing::Test {
 protected:
  // Mirrors the value m_data puts into the environment, so expected paths can be built from it
  // without reading the variable back.
  std::string DataHome() const { return m_temp / "share"; }

  // Declared before m_data, so the folder exists before its path is put into the environment, and
  // it outlives the ScopedEnvironment that restores the old value.
  TempFolder m_temp;
  ScopedEnvironment m_data{"XDG_DATA_HOME", m_temp / "share"};
};

TEST_F(FileAssociation, WritesTheMimeTypeAndTheDesktopEntry) {
  // NotifyDesktop::No keeps the database tools from running, so only the two written files are
  // checked.
  ASSERT_TRUE(RegisterFileAssociation("/opt/Morvelo/morvelo", NotifyDesktop::No));
  FileAssociationPaths paths = GetFileAssociationPaths();
  EXPECT_EQ(paths.mime_package, DataHome() + "/mime/packages/morvelo.xml");
  EXPECT_EQ(paths.desktop_entry, DataHome() + "/applications/morvelo.desktop");

  // The package is compared byte for byte, so any change to its whitespace, comment or glob in the
  // writer must be made here too.
  EXPECT_EQ(ReadTextFile(paths.mime_package),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            "  <mime-type type=\"application/x-vornel-work\">\n"
            "    <comment>Vornel书法文件类型</comment>\n"
            "    <glob pattern=\"*.vnlf\"/>\n"
            "  </mime-type>\n"
            "</mime-info>\n");
  std::string entry = ReadTextFile(paths.desktop_entry);
  // rfind with position 0 can only match at the start, so this checks that the entry opens with
  // its group header.
  EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos);
  // The path is quoted and followed by %f; the whole entry is printed on failure to show what was
  // actually written.
  EXPECT_NE(entry.find("\nExec=\"/opt/Morvelo/morvelo\" %f\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nMimeType=application/x-vornel-work;\n"), std::string::npos);

  struct stat info {};
  // stat is asserted first so the mode check never reads an unfilled struct.
  ASSERT_EQ(::stat(paths.desktop_entry.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// A second registration with another path must replace the Exec line, not keep or add to the first
// one.
TEST_F(FileAssociation, IsRewrittenAtEveryStart) {
  ASSERT_TRUE(RegisterFileAssociation("/old/morvelo", NotifyDesktop::No));
  ASSERT_TRUE(RegisterFileAssociation("/new/morvelo", NotifyDesktop::No));
  std::string entry = ReadTextFile(GetFileAssociationPaths().desktop_entry);
  EXPECT_EQ(entry.find("/old/"), std::string::npos);
  EXPECT_NE(entry.find("Exec=\"/new/morvelo\" %f\n"), std::string::npos);
}

TEST_F(FileAssociation, UpdatesTheDesktopDatabasesWhenPresent) {
  ASSERT_TRUE(RegisterFileAssociation("/opt/Morvelo/morvelo", NotifyDesktop::Yes));
  // The skip comes after the call, so the NotifyDesktop::Yes path still runs where the tool is
  // missing; only the globs2 check depends on it.
  if (!std::filesystem::exists("/usr/bin/update-mime-database"))
    GTEST_SKIP() << "update-mime-database is not installed";
  // globs2 exists only if update-mime-database ran on the data home after the package was written,
  // and it pairs the type with its glob.
  std::string globs = ReadTextFile(DataHome() + "/mime/globs2");
  EXPECT_NE(globs.find("application/x-vornel-work:*.vnlf"), std::string::npos) << globs;
}

TEST_F(FileAssociation, AnInstalledCopyLeavesTheUserFilesAlone) {
  // <prefix>/bin/morvelo beside <prefix>/share/applications/<id>.desktop.
  std::filesystem::create_directories(m_temp / "usr/share/applications");
  // Only an entry named kInstalledDesktopEntry in <prefix>/share/applications, with the program in
  // <prefix>/bin, marks an installed copy; the call then succeeds without writing the user files.
  WriteTextFile(m_temp / "usr/share/applications/" + kInstalledDesktopEntry, "[Desktop Entry]\n");
  ASSERT_TRUE(RegisterFileAssociation(m_temp / "usr/bin/morvelo", NotifyDesktop::Yes));
  EXPECT_FALSE(std::filesystem::exists(GetFileAssociationPaths().mime_package));
  EXPECT_FALSE(std::filesystem::exists(GetFileAssociationPaths().desktop_entry));

  // A build folder, or a prefix without the program's own entry, is no
  // installation: the user's association is written.
  std::filesystem::create_directories(m_temp / "opt/share/applications");
  WriteTextFile(m_temp / "opt/share/applications/other.desktop", "[Desktop Entry]\n");
  // The build folder has no share/applications beside it, and opt has the folder but only another
  // entry, so both count as uninstalled and write the user entry.
  for (const std::string& program :
       {m_temp / "build/src/app/morvelo", m_temp / "opt/bin/morvelo"}) {
    ASSERT_TRUE(RegisterFileAssociation(program, NotifyDesktop::No));
    // Each pass rewrites the same entry, so finding this pass's path shows the latest program
    // replaced the earlier one.
    EXPECT_NE(ReadTextFile(GetFileAssociationPaths().desktop_entry).find(program),
              std::string::npos)
        << program;
  }
}

TEST_F(FileAssociation, RefusedWriteFails) {
  // A regular file at the data home makes every folder below it impossible to create.
  WriteTextFile(m_temp / "plain", "not a folder");
  // Overrides the fixture's value for this test only; it is restored before the fixture's own
  // ScopedEnvironment runs.
  ScopedEnvironment data("XDG_DATA_HOME", m_temp / "plain");
  Status written = RegisterFileAssociation("/opt/morvelo", NotifyDesktop::No);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().kind, ErrorKind::CannotWrite);
  // The error names mime/packages, the first folder the writer tries to create below the data
  // home.
  EXPECT_EQ(written.error().message, "无法创建文件夹 " + (m_temp / "plain/mime/packages"));
}

TEST_F(FileAssociation, DefaultDataHomeIsBelowHome) {
  // With XDG_DATA_HOME unset, the data home falls back to $HOME/.local/share.
  ScopedEnvironment data("XDG_DATA_HOME", std::nullopt);
  ScopedEnvironment home("HOME", "/home/u");
  EXPECT_EQ(GetFileAssociationPaths().desktop_entry,
            "/home/u/.local/share/applications/morvelo.desktop");
  // A relative XDG_DATA_HOME is ignored in the same way as an unset one, so the HOME default still
  // applies.
  ScopedEnvironment relative("XDG_DATA_HOME", "relative");
  EXPECT_EQ(GetFileAssociationPaths().mime_package,
            "/home/u/.local/share/mime/packages/morvelo.xml");
}

// The path is wrapped in double quotes. A quote, backtick, dollar sign or backslash gets a
// backslash that appears doubled in the file, so a literal backslash becomes four. A percent sign
// becomes %% so it is not read as a field code. Spaces, non-ASCII text, ', ; and & pass through
// unchanged inside the quotes.
TEST(DesktopExecArgument, QuotesAndEscapesThePath) {
  struct Row {
    const char* path;
    const char* written;  // as it appears in the file
  };
  const Row rows[] = {
      {"/usr/bin/morvelo", R"("/usr/bin/morvelo")"},
      {"/opt/My Apps/morvelo", R"("/opt/My Apps/morvelo")"},
      {"/opt/书法/morvelo", R"("/opt/书法/morvelo")"},
      {"/a\"b", R"("/a\\"b")"},
      {"/a`b", R"("/a\\`b")"},
      {"/a$b", R"("/a\\$b")"},
      {"/a\\b", R"("/a\\\\b")"},  // a literal backslash is four in the file
      {"/100%/morvelo", R"("/100%%/morvelo")"},
      {"/a'b;c&d", R"("/a'b;c&d")"},
  };
  // The path is streamed on failure, so the failing row can be told apart.
  for (const Row& row : rows) EXPECT_EQ(DesktopExecArgument(row.path), row.written) << row.path;
}

}  // namespace
}  // namespace morvelo

/*
 * Finds the folder of per-character stroke data and loads one character's file from it. Locate
 * tries the environment variable, then a folder beside the running executable, then the build-time
 * default. Load validates the text as a single code point and checks the licence file first. It
 * then rebuilds the file name from the decoded character, reads the file up to a size cap and
 * hands the text to the stroke parser. Every failure becomes an error whose kind tells the caller
 * why.
 */
#include "core/teaching/stroke_data_folder.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "core/teaching/utf8_characters.h"

#ifndef MORVELO_STROKE_DATA_DIR
#define MORVELO_STROKE_DATA_DIR "data/strokes"
#endif

namespace morvelo {

namespace {

constexpr const char* kStrokeDataVariable = "MORVELO_STROKE_DATA";
constexpr const char* kLicenceFile = "ARPHICPL.TXT";
constexpr const char* kInstalledFolder = "../share/morvelo/strokes";

Result<CharacterStrokes> Failed(ErrorKind kind, std::string message) {
  return MakeError(kind, std::move(message));
}

}  // namespace

StrokeDataFolder StrokeDataFolder::Locate() {
  // An empty variable counts as unset; a non-empty one wins even when it names no data.
  if (const char* chosen = std::getenv(kStrokeDataVariable); chosen != nullptr && *chosen != '\0')
    return StrokeDataFolder(chosen);
  std::error_code ec;
  // Reading /proc/self/exe only works where that link exists; on failure the build-configured
  // folder is used.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // The executable's folder joined with ../share/morvelo/strokes, so <prefix>/bin/program
    // resolves to <prefix>/share/morvelo/strokes.
    StrokeDataFolder installed(program.parent_path() / kInstalledFolder);
    if (installed.Available()) return installed;
  }
  return StrokeDataFolder(MORVELO_STROKE_DATA_DIR);
}

bool StrokeDataFolder::Available() const {
  std::error_code ec;
  // The error_code overload makes a missing or unreadable folder report false instead of throwing.
  return std::filesystem::is_regular_file(m_folder / kLicenceFile, ec);
}

Result<CharacterStrokes> StrokeDataFolder::Load(std::string_view character) const {
  const std::optional<char32_t> code_point = SingleCodePoint(character);
  if (!code_point)
    return Failed(ErrorKind::InvalidArgument, "“" + std::string(character) + "”不是一个字");
  if (!Available())
    return Failed(ErrorKind::MissingData, "笔画数据缺失：" + m_folder.string() + " 中没有笔画数据");
  // The file name is rebuilt from the decoded character, and characters
  // below U+0080 (which include '/' and '.') have no data: the name can never
  // leave the folder.
  const std::string name = EncodeUtf8(*code_point);
  // These checks come after Available, so a missing folder reports MissingData even for an ASCII
  // character.
  if (*code_point < 0x80) return Failed(ErrorKind::NotFound, "没有“" + name + "”的笔画数据");
  const std::filesystem::path file = m_folder / (name + ".json");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    return Failed(ErrorKind::NotFound, "没有“" + name + "”的笔画数据");

  std::ifstream in(file, std::ios::binary);
  // One byte beyond the limit is requested, so an oversized file shows up as text longer than
  // kMaxCharacterDataBytes.
  std::string text(kMaxCharacterDataBytes + 1, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  // A short file sets both eofbit and failbit, and that is accepted; only failures without
  // end-of-file are errors.
  if (!in && !in.eof()) return Failed(ErrorKind::Damaged, "无法读取“" + name + "”的笔画数据");
  text.resize(size_t(in.gcount()));
  auto strokes = ParseCharacterStrokes(text, name);
  // Whatever kind the parser reported becomes Damaged, keeping its message.
  if (!strokes.ok()) return Failed(ErrorKind::Damaged, strokes.error().message);
  return strokes;
}

}  // namespace morvelo

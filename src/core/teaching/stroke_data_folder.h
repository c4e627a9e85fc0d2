#pragma once

#include <filesystem>
#include <string_view>

#include "core/system/result.h"
#include "core/teaching/character_strokes.h"

namespace morvelo {

// The folder of stroke-order data: one unchanged `<character>.json` per
// character (file named by the character's UTF-8 text), with the data's
// licence ARPHICPL.TXT beside them.
class StrokeDataFolder {
 public:
  explicit StrokeDataFolder(std::filesystem::path folder) : m_folder(std::move(folder)) {}

  // The folder the program uses: the environment variable MORVELO_STROKE_DATA
  // when set (even if it names no data); else share/morvelo/strokes of the
  // installation the running program belongs to, when present; else the
  // folder the build was configured with.
  static StrokeDataFolder Locate();

  const std::filesystem::path& Path() const { return m_folder; }

  // Whether the data is there: the data is only ever shipped together with
  // its licence file, so the licence file stands for the whole.
  bool Available() const;

  // Reads the strokes of `character` (UTF-8, exactly one character). On
  // failure the error's kind says why, for callers that act on it (the app
  // falls back to the font outline for a character without data and tells
  // the user when the data is missing altogether): InvalidArgument when the
  // text is not one character, MissingData when the folder has no data
  // ("笔画数据缺失…"), NotFound when the data has no entry for the character,
  // Damaged when its file cannot be read or is malformed. The message names
  // the character or the folder.
  Result<CharacterStrokes> Load(std::string_view character) const;

 private:
  std::filesystem::path m_folder;
};

}  // namespace morvelo

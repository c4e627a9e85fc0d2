#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/teaching/stroke_data_folder.h"

namespace morvelo {

// The strokes of `character` from the installed stroke data. The data is
// part of every build (scripts/install-deps.sh); without it these tests fail
// rather than pass unchecked.
inline CharacterStrokes LoadModel(const std::string& character) {
  const StrokeDataFolder folder = StrokeDataFolder::Locate();
  auto strokes = folder.Load(character);
  if (!strokes.ok()) {
    ADD_FAILURE() << "no stroke data for " << character << " in " << folder.Path()
                  << " (run scripts/install-deps.sh): " << strokes.error().message;
    return {};
  }
  return std::move(*strokes);
}

}  // namespace morvelo

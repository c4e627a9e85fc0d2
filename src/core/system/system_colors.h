#pragma once

#include <cstdint>
#include <functional>

#include "core/system/types.h"

namespace morvelo {

// The colour a negative ColorRef names: the system colour of index (c & 0xFF),
// as ColorRef (red in the low byte). Without a provider the classic desktop
// defaults apply (kSystemWindowColor white, kSystemWorkspaceColor grey, ...); an unknown index
// gives black.
ColorRef SystemColor(int index);

// `color` with a system colour (negative) replaced by its red, green and blue;
// other colours unchanged.
inline ColorRef ResolveColor(ColorRef color) {
  return color < 0 ? SystemColor(color & 0xFF) : color;
}

// Lets the application answer from its own palette. Pass an empty function to
// go back to the defaults. Called on the user-interface thread only.
void SetSystemColorProvider(std::function<ColorRef(int index)> provider);

inline constexpr ColorRef kSystemWindowColor = ColorRef(0xFF000005u);
inline constexpr ColorRef kSystemWorkspaceColor = ColorRef(0xFF00000Cu);
inline constexpr ColorRef kSystemButtonFaceColor = ColorRef(0xFF00000Fu);

}  // namespace morvelo

#pragma once

#include <cstdint>
#include <functional>

#include "core/system/types.h"

namespace morvelo {

// The colour a negative TColor names: the system colour of index (c & 0xFF),
// as TColor (red in the low byte). Without a provider the classic desktop
// defaults apply (clWindow white, clAppWorkSpace grey, ...); an unknown index
// gives black.
TColor SystemColor(int index);

// Lets the application answer from its own palette. Pass an empty function to
// go back to the defaults. Called on the user-interface thread only.
void SetSystemColorProvider(std::function<TColor(int index)> provider);

inline constexpr TColor clWindow = TColor(0xFF000005u);
inline constexpr TColor clAppWorkSpace = TColor(0xFF00000Cu);
inline constexpr TColor clBtnFace = TColor(0xFF00000Fu);

}  // namespace morvelo

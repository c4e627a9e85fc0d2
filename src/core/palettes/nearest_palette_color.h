#pragma once

#include <cstdint>

#include "core/system/types.h"

namespace morvelo {

// The index (0..39) of the colour of the fixed colour table nearest to
// `color`, for formats that can only name table colours. Distance is the
// "red mean" weighted RGB distance, which follows the eye better than plain
// RGB for little cost; ties go to the lower index. A system colour is
// resolved first.
uint8_t NearestPaletteIndex(ColorRef color);

}  // namespace morvelo

#pragma once

namespace morvelo {

// The build's version, "2.0.0.6", compiled in from the CMake project version.
inline constexpr const char* kVersionText = MORVELO_VERSION;

const char* CoreVersion();

}  // namespace morvelo

/*
 * Checks ToColor32: a plain colour gets full alpha with its low byte moved up, and system colour
 * constants come from a replaceable provider or from built-in values.
 */
#include "core/system/system_colors.h"

#include <gtest/gtest.h>

namespace morvelo {
namespace {

TEST(SystemColors, NegativeColoursNameSystemColoursAndComeOutOpaque) {
  EXPECT_EQ(ToColor32(0x0000FF), 0xFFFF0000u);
  EXPECT_EQ(ToColor32(kSystemWindowColor), 0xFFFFFFFFu);
  EXPECT_EQ(ToColor32(kSystemWorkspaceColor), 0xFFABABABu);

  // The provider answers index 5 with 1, 2, 3, and the window colour then comes out as exactly
  // that colour, opaque.
  SetSystemColorProvider([](int index) { return index == 5 ? RGBColor(1, 2, 3) : 0; });
  EXPECT_EQ(ToColor32(kSystemWindowColor), 0xFF010203u);
  // An empty function removes the provider, and the built-in value returns.
  SetSystemColorProvider({});
  EXPECT_EQ(ToColor32(kSystemWindowColor), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace morvelo

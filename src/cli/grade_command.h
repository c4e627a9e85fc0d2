#pragma once

// morvelo-cli grade: grades the strokes of a stroke file against a model
// character's stroke order.

namespace morvelo {

// Runs `morvelo-cli grade ...` (argv[1] is "grade") and returns the exit
// status: 0 when graded, 1 for an unknown character, missing stroke data or a
// bad stroke file, 2 for a usage error.
int RunGradeCommand(int argc, char* argv[]);

}  // namespace morvelo

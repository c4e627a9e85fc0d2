// The core library is the sum of its subsystem libraries; this unit only gives
// the aggregate a translation unit of its own.
#include "core/system/version.h"

namespace morvelo {
const char* CoreVersion() { return kVersionText; }
}  // namespace morvelo

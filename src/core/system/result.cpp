#include "core/system/result.h"

namespace morvelo {

Error MakeError(std::string message) { return Error{std::move(message)}; }

}  // namespace morvelo

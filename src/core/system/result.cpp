/*
 * Builds each core Error from its kind and message, moving the message text in rather than copying
 * it.
 */
#include "core/system/result.h"

namespace morvelo {

Error MakeError(ErrorKind kind, std::string message) { return Error{kind, std::move(message)}; }

}  // namespace morvelo

/*
 * Joins the failing call's name and the exception's message into one logged line.
 */
#include "kiln/guarded_call.h"

#include <fmt/format.h>

#include "kiln/debug.h"

namespace kiln {

void LogCallbackFailure(Debug& debug, std::string_view where, const std::exception& error) {
  debug.LogException(fmt::format("{}: {}", where, error.what()));
}

}  // namespace kiln

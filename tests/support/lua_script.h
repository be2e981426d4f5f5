#pragma once
// The error a chunk raises when run under pcall, for tests of script APIs.

#include <optional>
#include <string>

#include "lbind/lbind.h"

namespace vorn_test {

// The error text `code` raised, or none when it ran. A chunk that does not
// even compile gives "<chunk failed>", so a test expecting no error fails.
inline std::optional<std::string> ErrorRaisedBy(lbind::State& state, const std::string& code) {
  if (!state.DoString("local ok, e = pcall(function() " + code + " end) __ok = ok __err = tostring(e)", "=test"))
    return "<chunk failed>";
  if (state.GetGlobal<bool>("__ok").value_or(false)) return std::nullopt;
  return state.GetGlobal<std::string>("__err").value_or("");
}

}  // namespace vorn_test

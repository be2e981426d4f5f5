/*
 * Looks up a state's name in a table indexed by the enum's integer, so both must keep the same
 * order.
 */
#include "kiln/web/web_request_state.h"

#include <array>

namespace kiln {

std::string_view ToString(WebRequestState state) {
  static constexpr std::array<std::string_view, 8> kNames = {
      "Initial", "Queued", "Processing", "Finished", "Error", "Aborted", "ConnectionTimedOut", "TimedOut"};
  const auto index = static_cast<size_t>(state);
  return index < kNames.size() ? kNames[index] : "Unknown";
}

}  // namespace kiln

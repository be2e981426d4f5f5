/*
 * Forwards to the engine's percent-encoder, so both share one escaping rule.
 */
#include "core/uri_escape.h"

#include "kiln/web/uri_escape.h"

namespace vorn {

std::string EscapeUriData(std::string_view text) { return kiln::PercentEncode(text); }

}  // namespace vorn

#pragma once
// JSON from a package (its index, its manifest, its asset files), parsed
// with a nesting limit checked before the parse: the JSON library copies
// and prints recursively, so a document nested 100,000 deep would overflow
// the stack long after the parse itself succeeded.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

#include "kiln/expected.h"

namespace kiln {

// "index.json" and the manifest are a few levels deep.
inline constexpr int kPackageJsonDepth = 32;
// Object templates nest up to 256 objects, two JSON levels each.
inline constexpr int kAssetJsonDepth = 600;

// The document, or why it is refused ("not valid JSON at byte 12", "nested
// deeper than 32 levels"). `what` names the document in the reason.
Expected<nlohmann::json> ParseBoundedJson(std::string_view text, int max_depth, std::string_view what);

// The bytes of a file read from a package, as the text they hold.
inline std::string_view AsText(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace kiln

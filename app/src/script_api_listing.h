#pragma once
// The body of `vorn api`: the script API of `vorn run` as Markdown, the text
// kept in docs/lua-api.md.

#include <string>

namespace vorn_host {

inline constexpr const char* kScriptApiListingFile = "docs/lua-api.md";
inline constexpr const char* kScriptApiRegenerate = "build/default/app/vorn api > docs/lua-api.md";

// Builds the Lua state as `vorn run` does, with every layer's API, on an
// engine of its own; no product is read and no script runs.
std::string ScriptApiListing();

}  // namespace vorn_host

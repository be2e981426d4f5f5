#pragma once
// The text the core service renders into the main font's glyph texture at
// each start, so the first screens full of Chinese draw without stalls.

#include <cstddef>
#include <string>

namespace vorn {

inline constexpr size_t kFontPreWarmCharacters = 4000;

// kFontPreWarmCharacters ideographs as UTF-8, each once.
std::string FontPreWarmText();

}  // namespace vorn

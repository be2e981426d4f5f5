#include "core/vorn_core_font_text.h"

namespace vorn {
namespace {

// The start of the CJK ideograph block, where the most used characters of
// both the simplified and the traditional forms cluster.
constexpr char32_t kFirstIdeograph = 0x4E00;

void AppendUtf8(std::string& out, char32_t c) {
  // Every character here lies in U+0800..U+FFFF: three bytes.
  out.push_back(static_cast<char>(0xE0 | (c >> 12)));
  out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
  out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
}

}  // namespace

std::string FontPreWarmText() {
  std::string text;
  text.reserve(kFontPreWarmCharacters * 3);
  for (char32_t i = 0; i < kFontPreWarmCharacters; ++i) AppendUtf8(text, kFirstIdeograph + i);
  return text;
}

}  // namespace vorn

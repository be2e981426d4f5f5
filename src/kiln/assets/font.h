#pragma once
// A font file's bytes with its face names and default size, and the
// characters rendered into its glyph texture so far; measuring text is the
// UI toolkit's business.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "kiln/object.h"

namespace kiln {

class Font : public Object {
 public:
  Font() = default;
  Font(std::vector<uint8_t> data, int fontSize) : data_(std::move(data)), font_size_(fontSize) {}

  const std::vector<uint8_t>& data() const { return data_; }
  int fontSize() const { return font_size_; }
  std::vector<std::string> fontNames;

  // Renders the characters of the UTF-8 `characters` into the glyph
  // texture ahead of their first use; invalid bytes add U+FFFD, as text
  // shows them. Size 0 is the font's own.
  void RequestCharactersInTexture(std::string_view characters, int size = 0);
  bool HasCharacterInTexture(char32_t codePoint) const { return in_texture_.count(codePoint) != 0; }
  size_t characterCountInTexture() const { return in_texture_.size(); }

 private:
  std::vector<uint8_t> data_;
  int font_size_ = 16;
  // At most one entry per code point, so any text keeps this bounded.
  std::unordered_set<char32_t> in_texture_;
};

}  // namespace kiln

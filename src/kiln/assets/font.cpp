/*
 * Walks UTF-8 text character by character and adds the code points to the font's set, whatever
 * size is asked for.
 */
#include "kiln/assets/font.h"

#include "kiln/text.h"

namespace kiln {

void Font::RequestCharactersInTexture(std::string_view characters, int) {
  for (size_t at = 0; at < characters.size();) {
    const Utf8Char c = Utf8CharAt(characters, at);
    in_texture_.insert(c.codePoint);
    at += c.length;
  }
}

}  // namespace kiln

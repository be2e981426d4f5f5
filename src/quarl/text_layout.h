#pragma once
// Lines of text laid out with a font's advance widths: breaks at '\n', at
// spaces and around CJK characters when a line would pass the wrap width,
// inside a word when nothing else fits. Glyph x is from the line's start;
// a line's width leaves out its trailing spaces. Line height is the font
// size; lines are spacingY apart.

#include <cstdint>
#include <string_view>
#include <string>
#include <vector>

#include "kiln/math/vector2.h"

namespace quarl {

class UIFont;

struct TextStyle {
  float fontSize = 16;
  float spacingX = 0;
  float spacingY = 0;
  bool multiLine = true;
  int maxLines = 0;  // 0: any number
};

// What to do at the edges; a value <= 0 means no such edge.
struct TextBox {
  float wrapWidth = 0;  // multi-line text breaks its lines here
  float maxWidth = 0;   // single-line text is cut here
  float maxHeight = 0;  // lines that would pass it are dropped
};

struct PrintedGlyph {
  char32_t codePoint = 0;
  float x = 0;
  float advance = 0;
  uint32_t source = 0;  // index in the laid-out text
};

struct PrintedLine {
  uint32_t first = 0;  // in glyphs
  uint32_t count = 0;
  float width = 0;
};

struct TextLayout {
  std::vector<PrintedGlyph> glyphs;
  std::vector<PrintedLine> lines;
  kiln::Vector2 size;
  // Code points of the text that found a place; the rest was cut.
  uint32_t consumed = 0;
  bool cut() const { return consumed < textLength; }
  uint32_t textLength = 0;
  int inkGlyphs = 0;  // glyphs that draw a quad
};

// Draws something: not a space, a line break or a control character.
bool HasInk(char32_t code_point);
// A space a line may break at.
bool IsSpace(char32_t code_point);
// Of a script written without spaces: a line may break before or after it.
bool IsCjk(char32_t code_point);

TextLayout LayOutText(const UIFont& font, std::u32string_view text, const TextStyle& style, const TextBox& box);

}  // namespace quarl

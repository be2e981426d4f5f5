#pragma once
// Runs laid out in lines of a width with a font's advance widths: text
// breaks at spaces and around CJK characters, inside a word only when the
// word alone is wider than the line. A line is as high as its largest piece;
// lines are lineGap apart. Positions are from the top left, y downwards.

#include <string>
#include <vector>

#include "ext/richtext/markup.h"

namespace quarl {
class UIFont;
}

namespace ext::richtext {

inline constexpr int kDefaultFontSize = 20;

struct Piece {
  enum class Kind : int { Text = 0, Image = 1 };
  Kind kind = Kind::Text;
  std::string text;
  std::string image;
  Style style;
  int fontSize = kDefaultFontSize;
  float x = 0;
  float top = 0;  // of its line
  float width = 0;
  float height = 0;
  int line = 0;
};

struct Line {
  float top = 0;
  float height = 0;
  float width = 0;
};

struct RichLayout {
  std::vector<Piece> pieces;
  std::vector<Line> lines;
  float height = 0;
  float maxWidth = 0;
  // The height of the first `count` lines.
  float HeightOf(size_t count) const;
};

struct LayoutSettings {
  float width = 0;  // <= 0: no wrapping
  float lineGap = 0;
  // Neighbouring text of one style on a line becomes one piece.
  bool mergeSameTextChunks = false;
};

RichLayout LayOutRuns(const std::vector<Run>& runs, const quarl::UIFont& font, const LayoutSettings& settings);

}  // namespace ext::richtext

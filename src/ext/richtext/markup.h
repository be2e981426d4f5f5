#pragma once
// The rich-text markup: text with a few HTML-like tags, read into runs of
// one style each. Markup comes from other players (chat, mail), so reading
// it only ever builds runs: images are sprite names for the drawing device
// to look up, never paths, and nothing in it is run.
//
//   <font color="#FF4444" size="24">...</font>   colour (#RRGGBB[AA]) and size
//   <a href="anything">...</a>                   a link; the href is its link text
//   <img src="sprite" width="32" height="32"/>   an image of a sprite by name
//   <br/>                                        a line break
//   &lt; &gt; &amp; &quot; &apos;                 the characters themselves
//
// Anything else (an unknown tag or attribute, a tag left open, a bad value,
// a NUL, invalid UTF-8, markup past the limits) is refused with the reason.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/expected.h"
#include "kiln/math/color.h"

namespace ext::richtext {

inline constexpr size_t kMaxMarkupBytes = 64 * 1024;
inline constexpr int kMaxNesting = 32;
inline constexpr int kMaxFontSize = 256;
inline constexpr int kMaxImageSide = 2048;
inline constexpr size_t kMaxRuns = 8192;

struct Style {
  kiln::Color color = kiln::Color::white;
  int size = 0;  // 0: the text's default size
  bool hasLink = false;
  std::string link;
  bool operator==(const Style&) const = default;
};

struct Run {
  enum class Kind : int { Text = 0, Image = 1, LineBreak = 2 };
  Kind kind = Kind::Text;
  std::string text;  // Text: UTF-8 without tags or entities
  Style style;
  std::string image;  // Image: the sprite's name
  int imageWidth = 0;
  int imageHeight = 0;  // 0: as high as the text
};

kiln::Expected<std::vector<Run>> ParseMarkup(std::string_view markup);

// "#RRGGBB" or "#RRGGBBAA" (either case); none for anything else.
std::optional<kiln::Color> ParseColor(std::string_view text);

}  // namespace ext::richtext

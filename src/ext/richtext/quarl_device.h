#pragma once
// The drawing device for the UI toolkit: each text piece becomes a label,
// each image a sprite, under the target, taking pooled children first. Link
// pieces take touches, carry a link marker and change colour on hover and
// press with the engine's link colours.

#include <functional>
#include <string_view>

#include "ext/richtext/rich_text_engine.h"

namespace quarl {
class UIAtlas;
}

namespace ext::richtext {

class QuarlDevice : public DrawingDevice {
 public:
  // The atlas holding a sprite of that name; none leaves images blank.
  std::function<quarl::UIAtlas*(std::string_view sprite)> atlasFor;
  // Whether the labels drawn under a target show right to left.
  std::function<bool(const kiln::Transform& target)> rightToLeft;

  void Draw(const Piece& piece, float lineHeight, kiln::Transform& target) override;
};

}  // namespace ext::richtext

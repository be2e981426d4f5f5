#pragma once
// Compiles one markup text to a line width with the toolkit's font and
// draws it through the engine's device. A markup that fails to parse
// compiles to nothing and says why; the previous text is gone either way.

#include <string_view>

#include "ext/richtext/rich_layout.h"
#include "kiln/expected.h"

namespace kiln {
class Transform;
}

namespace ext::richtext {

class Compiler {
 public:
  bool mergeSameTextChunks = false;

  kiln::Expected<void> Compile(std::string_view markup, int width, int lineGap);
  // Draws at most `maxLines` lines (the frame time is for animated pieces;
  // none are animated here).
  void Render(float deltaTime, kiln::Transform& target, int maxLines);

  float compiledHeight() const { return layout_.height; }
  float drewHeight() const { return drew_height_; }
  float maxWidth() const { return layout_.maxWidth; }
  int lineNum() const { return static_cast<int>(layout_.lines.size()); }
  const RichLayout& layout() const { return layout_; }

 private:
  RichLayout layout_;
  float drew_height_ = 0;
};

}  // namespace ext::richtext

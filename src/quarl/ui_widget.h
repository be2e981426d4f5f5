#pragma once
// The UI toolkit's widgets: a base with depth and size, labels (with the
// right-to-left option used for Arabic shaping) and sliders.

#include <functional>
#include <string>
#include <vector>

#include "kiln/behaviour.h"
#include "kiln/math/vector2.h"

namespace quarl {

class UIWidget : public kiln::Behaviour {
 public:
  int depth() const { return depth_; }
  void set_depth(int depth) { depth_ = depth; }
  int width = 100;
  int height = 100;
  kiln::Vector2 pivot{0.5f, 0.5f};

 private:
  int depth_ = 0;
};

class UILabel : public UIWidget {
 public:
  std::string text;
  // The label's right-to-left shaping option for Arabic text.
  int arabicOption = 0;
};

class UISlider : public UIWidget {
 public:
  using OnDragFinished = std::function<void()>;
  float value = 0;
  // Every handler runs, in the order added, when a drag ends.
  std::vector<OnDragFinished> onDragFinished;
  void FinishDrag();
};

}  // namespace quarl

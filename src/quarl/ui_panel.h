#pragma once
// A UI panel: draws the widgets below it in the order of its depth.

#include "kiln/behaviour.h"

namespace quarl {

class UIPanel : public kiln::Behaviour {
 public:
  int depth() const { return depth_; }
  void set_depth(int depth) { depth_ = depth; }

 private:
  int depth_ = 0;
};

}  // namespace quarl

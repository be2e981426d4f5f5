#pragma once
// ClearDepthNotify: a flag set in the scene or by scripts that the render
// code reads to decide whether a camera clears depth.

#include "kiln/component.h"

namespace vorn {

class ClearDepthNotify : public kiln::Component {
 public:
  bool ClearDepth() const { return Clear; }

  bool Clear = false;
};

}  // namespace vorn

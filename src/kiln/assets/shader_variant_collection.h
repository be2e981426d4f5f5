#pragma once
// A set of shader variants to warm up; headless, only its identity counts.

#include "kiln/object.h"

namespace kiln {

class ShaderVariantCollection : public Object {
 public:
  bool isWarmedUp = false;
  void WarmUp() { isWarmedUp = true; }
};

}  // namespace kiln

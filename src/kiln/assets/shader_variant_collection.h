#pragma once
// A set of shader variants to warm up; headless, only its identity counts.

#include "kiln/object.h"

namespace kiln {

class ShaderVariantCollection : public Object {};

}  // namespace kiln

#pragma once

// Everything in kiln's math library.
#include "kiln/math/bounds.h"
#include "kiln/math/color.h"
#include "kiln/math/color32.h"
#include "kiln/math/geometry_utility.h"
#include "kiln/math/mathf.h"
#include "kiln/math/matrix4x4.h"
#include "kiln/math/plane.h"
#include "kiln/math/quaternion.h"
#include "kiln/math/ray.h"
#include "kiln/math/rect.h"
#include "kiln/math/vector2.h"
#include "kiln/math/vector3.h"
#include "kiln/math/vector4.h"

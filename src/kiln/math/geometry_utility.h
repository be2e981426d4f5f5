#pragma once

#include <array>
#include <span>

#include "kiln/math/bounds.h"
#include "kiln/math/matrix4x4.h"
#include "kiln/math/plane.h"

namespace kiln::GeometryUtility {

// Index of each plane in the result of CalculateFrustumPlanes.
enum FrustumPlane : int { kLeft = 0, kRight = 1, kBottom = 2, kTop = 3, kNear = 4, kFar = 5 };

// Planes of the view volume of an OpenGL-style world-to-clip matrix
// (projection * view), normals pointing inward.
std::array<Plane, 6> CalculateFrustumPlanes(const Matrix4x4& worldToProjection);

// True when the box is at least partly on the inner side of every plane.
// Conservative: a box near a frustum corner may pass while outside.
bool TestPlanesAABB(std::span<const Plane> planes, const Bounds& bounds);

}  // namespace kiln::GeometryUtility

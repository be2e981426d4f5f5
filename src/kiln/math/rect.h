#pragma once

#include "kiln/math/mathf.h"
#include "kiln/math/vector2.h"

namespace kiln {

// Axis-aligned 2D rectangle from a corner (x, y) and a size. Width or height
// may be negative; the *Min/*Max accessors then cross over, as in the engine.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_value, float y_value, float width_value, float height_value)
      : x(x_value), y(y_value), width(width_value), height(height_value) {}
  constexpr Rect(const Vector2& position, const Vector2& size)
      : x(position.x), y(position.y), width(size.x), height(size.y) {}

  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vector2 min() const { return {xMin(), yMin()}; }
  constexpr Vector2 max() const { return {xMax(), yMax()}; }

  // Moving one edge keeps the opposite edge where it was.
  constexpr void SetXMin(float value) { width += x - value; x = value; }
  constexpr void SetYMin(float value) { height += y - value; y = value; }
  constexpr void SetXMax(float value) { width = value - x; }
  constexpr void SetYMax(float value) { height = value - y; }
  constexpr void SetCenter(const Vector2& c) { x = c.x - width * 0.5f; y = c.y - height * 0.5f; }

  // Half-open: the min edges are inside, the max edges are not. With
  // allowInverse a negative size is treated as its mirror image.
  constexpr bool Contains(const Vector2& point, bool allowInverse = false) const {
    const Rect r = allowInverse ? Normalized() : *this;
    return point.x >= r.xMin() && point.x < r.xMax() && point.y >= r.yMin() && point.y < r.yMax();
  }
  // Strict: rectangles that only share an edge do not overlap.
  constexpr bool Overlaps(const Rect& other, bool allowInverse = false) const {
    const Rect a = allowInverse ? Normalized() : *this;
    const Rect b = allowInverse ? other.Normalized() : other;
    return b.xMax() > a.xMin() && b.xMin() < a.xMax() && b.yMax() > a.yMin() && b.yMin() < a.yMax();
  }

  // Same area with a non-negative size.
  constexpr Rect Normalized() const {
    return MinMaxRect(Mathf::Min(xMin(), xMax()), Mathf::Min(yMin(), yMax()), Mathf::Max(xMin(), xMax()),
                      Mathf::Max(yMin(), yMax()));
  }
};

// Exact, as in the engine: rects are usually layout values, not results of math.
constexpr bool operator==(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace kiln

/*
 * A colour value type of four floats with constexpr arithmetic, named constants and conversions to
 * packed bytes, Vector4 and the sRGB curves. The operators act on alpha as well as on r, g and b,
 * and results may leave [0, 1] because they do not clamp.
 */
#pragma once

#include <cstdint>

#include "kiln/math/mathf.h"
#include "kiln/math/vector4.h"

namespace kiln {

// Linear-float RGBA colour; components are not clamped.
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  // Only declared here, because Color is still incomplete inside its own body; the values follow
  // the struct.
  static const Color white;
  static const Color black;
  static const Color red;
  static const Color green;
  static const Color blue;
  // The engine's yellow is (1, 235/255, 4/255), not pure (1, 1, 0).
  static const Color yellow;
  static const Color cyan;
  static const Color magenta;
  static const Color gray;
  static const Color grey;
  static const Color clear;

  // Alpha starts at 0 too, so a default colour equals clear, not black.
  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
  // Explicit in both directions, so a vector never passes for a colour unnoticed.
  constexpr explicit Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
  constexpr explicit operator Vector4() const { return {r, g, b, a}; }

  // Throws std::out_of_range outside 0..3.
  float operator[](int index) const;
  float& operator[](int index);

  // From 0xRRGGBBAA, red in the top byte: how the client layer packs colours.
  static Color FromRGBA32(std::uint32_t rgba);
  // Each channel clamped to [0, 1] and rounded to a byte, packed as 0xRRGGBBAA.
  std::uint32_t ToRGBA32() const;

  // sRGB curves on r, g, b; alpha is left alone.
  Color linear() const;
  Color gamma() const;
  // The weights add up to 1, so white gives 1 and pure green 0.587; alpha plays no part.
  constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  // Alpha is left out: (0.2, 0.5, 0.1, 1) gives 0.5.
  constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

  constexpr Color& operator+=(const Color& o) { r += o.r; g += o.g; b += o.b; a += o.a; return *this; }
  constexpr Color& operator-=(const Color& o) { r -= o.r; g -= o.g; b -= o.b; a -= o.a; return *this; }
  constexpr Color& operator*=(float s) { r *= s; g *= s; b *= s; a *= s; return *this; }

  // A t outside [0, 1] extrapolates: from 0.2 to 0.6 with t = 1.5 gives 0.8. Alpha is blended like
  // the rest.
  static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  // Clamping t first means the result stops at x or y.
  static constexpr Color Lerp(const Color& x, const Color& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
};

// Inline lets every source file that includes this header share one definition, and constexpr lets
// the constants appear in constant expressions.
inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

// Alpha adds up as well: the sum of two opaque colours has alpha 2.
constexpr Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
// Component-wise, as for tinting.
constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
// Scales alpha too: white * 0.5 is (0.5, 0.5, 0.5, 0.5), which is not the opaque gray above.
constexpr Color operator*(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator*(float s, const Color& c) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
// There is no check for zero: with IEEE floats, dividing by 0 gives infinities, or NaN for
// channels that are 0.
constexpr Color operator/(const Color& c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }

// Approximate, with the same tolerance as Vector4.
constexpr bool operator==(const Color& x, const Color& y) { return Vector4(x) == Vector4(y); }

}  // namespace kiln

/*
 * Converts float colours to 8-bit channels and blends 8-bit colours channel by channel, alpha
 * included.
 */
#include "kiln/math/color32.h"

namespace kiln {
namespace {

std::uint8_t ToByte(float channel) {
  return static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(channel) * 255.0f));
}

// Clamped so extrapolation cannot wrap around a byte.
std::uint8_t LerpByte(std::uint8_t from, std::uint8_t to, float t) {
  const float value = Mathf::Clamp(from + (to - from) * t, 0.0f, 255.0f);
  // The cast drops the fraction: 0 to 255 at t = 0.5 gives 127, where ToByte would round 127.5 to
  // 128.
  return static_cast<std::uint8_t>(value);
}

}  // namespace

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32 Color32::LerpUnclamped(const Color32& x, const Color32& y, float t) {
  return {LerpByte(x.r, y.r, t), LerpByte(x.g, y.g, t), LerpByte(x.b, y.b, t), LerpByte(x.a, y.a, t)};
}

}  // namespace kiln

/*
 * Holds the Color members that can throw, go through Color32 or apply the gamma curves. Both
 * packing directions use Color32, so the byte layout is decided there.
 */
#include "kiln/math/color.h"

#include <stdexcept>

#include "kiln/math/color32.h"

namespace kiln {

float Color::operator[](int index) const {
  switch (index) {
    case 0: return r;
    case 1: return g;
    case 2: return b;
    case 3: return a;
    default: throw std::out_of_range("Color index must be 0..3");
  }
}

// Returns the channel itself, so assigning to c[3] changes alpha.
float& Color::operator[](int index) {
  switch (index) {
    case 0: return r;
    case 1: return g;
    case 2: return b;
    case 3: return a;
    default: throw std::out_of_range("Color index must be 0..3");
  }
}

Color Color::FromRGBA32(std::uint32_t rgba) { return static_cast<Color>(Color32::FromRGBA32(rgba)); }

// One byte per channel survives, so values outside [0, 1] or between byte steps do not come back
// from FromRGBA32.
std::uint32_t Color::ToRGBA32() const { return Color32(*this).ToRGBA32(); }

Color Color::linear() const {
  return {Mathf::GammaToLinearSpace(r), Mathf::GammaToLinearSpace(g), Mathf::GammaToLinearSpace(b), a};
}

Color Color::gamma() const {
  return {Mathf::LinearToGammaSpace(r), Mathf::LinearToGammaSpace(g), Mathf::LinearToGammaSpace(b), a};
}

}  // namespace kiln

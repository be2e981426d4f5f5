#pragma once
// The checks a font's bytes pass before stb_truetype may read them. stb
// trusts every offset and count it finds, and fonts come from packages, so
// each table and cmap subtable that measuring touches is checked to lie
// inside the bytes first. Only single TrueType-outline fonts are taken
// (no collections, no CFF outlines, whose parsing in stb is unchecked).

#include <cstdint>
#include <span>

#include "kiln/expected.h"

namespace quarl {

struct FontTables {
  uint16_t unitsPerEm = 0;
  uint16_t numGlyphs = 0;
};

kiln::Expected<FontTables> CheckFontTables(std::span<const uint8_t> bytes);

}  // namespace quarl

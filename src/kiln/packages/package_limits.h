#pragma once
// Bounds on what one package may make the engine allocate, whatever its
// headers claim. One set per engine; tests lower them.

#include <cstdint>

#include "kiln/assets/asset_decoder.h"
#include "kiln/packages/zip_archive.h"

namespace kiln {

class Engine;

struct PackageLimits {
  ZipLimits entry;  // each entry, against its own declared sizes
  // What all readable entries of one package declare together.
  uint64_t max_package_bytes = uint64_t{1} << 30;
  // What a decoder may make of one entry (a picture's pixels).
  uint64_t max_decoded_bytes = kDefaultMaxDecodedBytes;

  static PackageLimits& Of(Engine& engine);
};

}  // namespace kiln

/*
 * Keeps a file's bytes unchanged and returns them directly or copied into a string, without
 * checking or converting the encoding.
 */
#pragma once
// Raw bytes of a file, readable as text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/object.h"

namespace kiln {

class TextAsset : public Object {
 public:
  TextAsset() = default;
  explicit TextAsset(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  explicit TextAsset(std::string_view text) : bytes_(text.begin(), text.end()) {}

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  // Makes a new copy on each call; zero bytes are kept.
  std::string text() const { return {bytes_.begin(), bytes_.end()}; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace kiln

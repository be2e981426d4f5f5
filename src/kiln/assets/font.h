#pragma once
// A font file's bytes with its face names and default size; measuring text
// is the UI toolkit's business.

#include <cstdint>
#include <string>
#include <vector>

#include "kiln/object.h"

namespace kiln {

class Font : public Object {
 public:
  Font() = default;
  Font(std::vector<uint8_t> data, int fontSize) : data_(std::move(data)), font_size_(fontSize) {}

  const std::vector<uint8_t>& data() const { return data_; }
  int fontSize() const { return font_size_; }
  std::vector<std::string> fontNames;

 private:
  std::vector<uint8_t> data_;
  int font_size_ = 16;
};

}  // namespace kiln

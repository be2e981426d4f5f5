#pragma once
// A short name as two words and its length, for matching a name against a
// fixed list without a byte loop: names up to 16 bytes compare whole in
// three integer compares, longer ones compare their middle too.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace vorn {

class NameKey {
 public:
  NameKey() = default;
  explicit NameKey(std::string_view name) : size_(name.size()) {
    const char* p = name.data();
    const size_t n = name.size();
    // Overlapping loads from both ends cover every byte of n <= 16.
    if (n >= 8) {
      head_ = Load<uint64_t>(p);
      tail_ = Load<uint64_t>(p + n - 8);
    } else if (n >= 4) {
      head_ = Load<uint32_t>(p) | uint64_t{Load<uint32_t>(p + n - 4)} << 32;
    } else if (n > 0) {
      head_ = Byte(p[0]) | Byte(p[n / 2]) << 8 | Byte(p[n - 1]) << 16;
    }
  }

  // Whether `name` (whose key is `other`) is the name this key was made of,
  // `text`.
  bool Matches(const NameKey& other, std::string_view text, std::string_view name) const {
    if (size_ != other.size_ || head_ != other.head_ || tail_ != other.tail_) return false;
    return size_ <= 16 || std::memcmp(text.data() + 8, name.data() + 8, size_ - 16) == 0;
  }

 private:
  template <class Word>
  static Word Load(const char* p) {
    Word word;
    std::memcpy(&word, p, sizeof word);
    return word;
  }
  static uint64_t Byte(char c) { return static_cast<unsigned char>(c); }

  uint64_t head_ = 0;
  uint64_t tail_ = 0;
  size_t size_ = 0;
};

}  // namespace vorn

#pragma once
// The object ids of the value texts an encoder has written, so that an
// equal text later is written as a reference to the first. Sized once for
// the most texts it will hold: no allocation per text. The caller hashes
// with a secret seed (SipHash13), so values a script chooses cannot pile
// into one probe run. The texts must outlive it.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>


namespace vorn {

class StreamPrefsSharedTexts {
 public:
  explicit StreamPrefsSharedTexts(size_t most_texts);

  struct Found {
    int32_t id;
    bool added;  // `text` was new and now holds the id given
  };
  // The id of an equal text seen before, or `id` for `text` from now on.
  // `hash` is the text's, under the same seed for every text.
  Found FindOrAdd(std::string_view text, uint64_t hash, int32_t id);

 private:
  struct Text {
    std::string_view text;
    int32_t id;
  };
  // Half the hash beside the index, so a probe seldom reads a text that
  // cannot match.
  struct Slot {
    uint32_t tag;
    uint32_t index;
  };
  static constexpr uint32_t kEmpty = UINT32_MAX;

  std::vector<Slot> slots_;  // open addressing; index into texts_
  std::vector<Text> texts_;
  size_t most_;
};

}  // namespace vorn

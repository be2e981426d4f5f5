#pragma once
// The object ids of the value texts an encoder has written, so that an
// equal text later is written as a reference to the first. Sized once for
// the most texts it will hold: no allocation per text. Keyed by SipHash
// with a fresh secret, so values a script chooses cannot pile into one
// probe run. The texts must outlive it.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/stream_prefs_hash.h"

namespace vorn {

class StreamPrefsSharedTexts {
 public:
  explicit StreamPrefsSharedTexts(size_t most_texts);

  struct Found {
    int32_t id;
    bool added;  // `text` was new and now holds the id given
  };
  // The id of an equal text seen before, or `id` for `text` from now on.
  Found FindOrAdd(std::string_view text, int32_t id);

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
  SipHashKey seed_ = SipHashKey::Random();
};

}  // namespace vorn

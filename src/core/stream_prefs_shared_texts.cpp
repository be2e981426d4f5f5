/*
 * Finds an equal earlier text by linear probing, or appends the new one to texts_ and stores its
 * index in the empty slot where the probe ended.
 */
#include "core/stream_prefs_shared_texts.h"

#include <stdexcept>

#include "core/stream_prefs_hash.h"

namespace vorn {

StreamPrefsSharedTexts::StreamPrefsSharedTexts(size_t most_texts)
    : slots_(HalfFullSlots(most_texts), Slot{0, kEmpty}), most_(most_texts) {
  texts_.reserve(most_texts);
}

StreamPrefsSharedTexts::Found StreamPrefsSharedTexts::FindOrAdd(std::string_view text, uint64_t hash, int32_t id) {
  // High bits, because the slot is picked from the low ones.
  const auto tag = static_cast<uint32_t>(hash >> 32);
  const size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  for (; slots_[i].index != kEmpty; i = (i + 1) & mask) {
    if (slots_[i].tag != tag) continue;
    const Text& seen = texts_[slots_[i].index];
    if (seen.text == text) return {seen.id, false};
  }
  // This limit keeps an empty slot for the loop above to stop at; texts already held are still
  // found once it is reached.
  if (texts_.size() >= most_) throw std::logic_error("StreamPrefsSharedTexts: more texts than declared");
  slots_[i] = {tag, static_cast<uint32_t>(texts_.size())};
  texts_.push_back({text, id});
  return {id, true};
}

}  // namespace vorn

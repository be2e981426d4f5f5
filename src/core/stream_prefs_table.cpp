/*
 * Keeps entries in a vector in insertion order and finds them through slots_, a linear-probing
 * index of positions in that vector. Lookups, inserts and erasures all go through Probe, which
 * needs a power-of-two slot count and at least one empty slot. Erasing only marks the entry dead,
 * and Rebuild later compacts the vector and fills the index again.
 */
#include "core/stream_prefs_table.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/nrbf_format.h"
#include "kiln/text.h"

namespace vorn {

StreamPrefsTable StreamPrefsTable::Adopt(std::unique_ptr<const char[]> file,
                                         const std::vector<StreamPrefsEntryView>& entries) {
  StreamPrefsTable table;
  table.file_ = std::move(file);
  table.entries_.reserve(entries.size());
  table.slots_.assign(HalfFullSlots(entries.size()), kEmpty);
  for (const StreamPrefsEntryView& view : entries) {
    const uint64_t hash = table.Hash(view.key);
    const size_t slot = table.Probe(view.key, hash);
    // Probe stops at a filled slot only for an equal key, so this is a repeat within the file.
    if (table.slots_[slot] != kEmpty)
      throw nrbf::FormatError(view.offset, fmt::format("duplicate key {}", kiln::QuotedName(view.key)));
    table.slots_[slot] = static_cast<uint32_t>(table.entries_.size());
    Entry& entry = table.entries_.emplace_back();
    entry.key = view.key;
    entry.value = view.value;
    entry.hash = hash;
  }
  table.live_ = table.entries_.size();
  return table;
}

uint64_t StreamPrefsTable::Hash(std::string_view key) const { return SipHash24(seed_, key); }

uint64_t StreamPrefsTable::TextHash(const Entry& entry) const {
  const auto* text = std::get_if<std::string_view>(&entry.value);
  if (!text) return 0;
  // A flag rather than a test for 0, since 0 is also a possible hash of a text.
  if (!entry.text_hashed) {
    entry.text_hash = SipHash13(text_seed_, *text);
    entry.text_hashed = true;
  }
  return entry.text_hash;
}

// Must not be called while slots_ is empty: the mask would wrap and the first read would be out of
// range. The full hashes are compared first, so key bytes are read only when those agree.
size_t StreamPrefsTable::Probe(std::string_view key, uint64_t hash) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const uint32_t index = slots_[i];
    if (index == kEmpty) return i;
    const Entry& entry = entries_[index];
    if (entry.hash == hash && entry.key == key) return i;
  }
}

const StreamPrefsTable::Value* StreamPrefsTable::Find(std::string_view key) const {
  if (slots_.empty()) return nullptr;
  const uint32_t index = slots_[Probe(key, Hash(key))];
  return index == kEmpty ? nullptr : &entries_[index].value;
}

void StreamPrefsTable::Set(std::string_view key, const StreamPrefsValue& value) {
  // Comes before Probe, because growing moves every slot; it also keeps the index at most half
  // full, so Probe ends.
  if ((live_ + 1) * 2 > slots_.size()) Grow();
  const uint64_t hash = Hash(key);
  const size_t slot = Probe(key, hash);
  Entry* entry;
  if (slots_[slot] != kEmpty) {
    entry = &entries_[slots_[slot]];
  } else {
    slots_[slot] = static_cast<uint32_t>(entries_.size());
    entry = &entries_.emplace_back();
    // The caller's key may not outlive the call, so the entry views its own copy.
    entry->own_key = std::make_unique<std::string>(key);
    entry->key = *entry->own_key;
    entry->hash = hash;
    ++live_;
  }
  entry->text_hashed = false;
  if (const auto* text = std::get_if<std::string>(&value)) {
    // The view points at the heap string, which stays in place when its pointer moves into the
    // entry; the old text is freed only after the value has left it.
    auto owned = std::make_unique<std::string>(*text);
    entry->value = std::string_view(*owned);
    entry->own_text = std::move(owned);
  } else {
    entry->own_text.reset();
    entry->value = value.index() == 1 ? Value(std::get<1>(value)) : Value(std::get<2>(value));
  }
}

void StreamPrefsTable::Erase(std::string_view key) {
  if (slots_.empty()) return;
  const size_t mask = slots_.size() - 1;
  size_t hole = Probe(key, Hash(key));
  if (slots_[hole] == kEmpty) return;
  Entry& entry = entries_[slots_[hole]];
  // The dead entry keeps its place in the vector, so the positions stored in other slots stay
  // right.
  entry.live = false;
  entry.key = {};
  entry.value = Value();
  entry.own_key.reset();
  entry.own_text.reset();
  entry.text_hashed = false;
  --live_;
  // Backward-shift deletion: pull later members of the probe run into the
  // hole so every key stays reachable from its home slot.
  for (size_t j = (hole + 1) & mask; slots_[j] != kEmpty; j = (j + 1) & mask) {
    const size_t home = entries_[slots_[j]].hash & mask;
    // A member whose home lies after the hole and up to j, going round the end, must stay, as its
    // probe never crosses the hole. With 8 slots, hole 6 and j 1, homes 7, 0 and 1 stay, while
    // home 6 moves into the hole.
    const bool home_in_gap = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
    if (!home_in_gap) {
      slots_[hole] = slots_[j];
      hole = j;
    }
  }
  slots_[hole] = kEmpty;
  // Compacts once dead entries outnumber live ones by more than 64, so the cost is spread over
  // many erasures: with 10 live entries, at the 75th dead one.
  if (entries_.size() - live_ > live_ + 64) Rebuild();
}

void StreamPrefsTable::Clear() {
  entries_.clear();
  slots_.clear();
  file_.reset();
  live_ = 0;
}

void StreamPrefsTable::Grow() {
  // Asking for room for as many items as there are slots doubles the index: 16 slots become 32. An
  // empty index starts at 16.
  slots_.assign(HalfFullSlots(std::max<size_t>(live_ + 1, slots_.size())), kEmpty);
  Rebuild();
}

void StreamPrefsTable::Rebuild() {
  // Removal shifts later entries down but keeps their order; every slot is then stale, so all are
  // cleared and placed again from the stored hashes.
  std::erase_if(entries_, [](const Entry& entry) { return !entry.live; });
  if (slots_.size() < HalfFullSlots(entries_.size())) slots_.resize(HalfFullSlots(entries_.size()));
  std::fill(slots_.begin(), slots_.end(), kEmpty);
  for (uint32_t i = 0; i < entries_.size(); ++i) Place(i);
}

void StreamPrefsTable::Place(uint32_t entry) {
  slots_[Probe(entries_[entry].key, entries_[entry].hash)] = entry;
}

}  // namespace vorn

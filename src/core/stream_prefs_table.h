#pragma once
// The entries of the stream-preferences store, in insertion order, with an
// index by key. Loading adopts the file's bytes and points the entries into
// them, so a load makes no allocation per entry; a value set later owns its
// own text. Main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/stream_prefs_codec.h"
#include "core/stream_prefs_hash.h"

namespace vorn {

class StreamPrefsTable {
 public:
  using Value = std::variant<std::string_view, int32_t, float>;

  StreamPrefsTable() = default;
  StreamPrefsTable(StreamPrefsTable&&) noexcept = default;
  StreamPrefsTable& operator=(StreamPrefsTable&&) noexcept = default;

  // A table of the decoded entries of `file` (the views point into it).
  // Throws nrbf::FormatError on a repeated key.
  static StreamPrefsTable Adopt(std::unique_ptr<const char[]> file, const std::vector<StreamPrefsEntryView>& entries);

  // Null when absent. Valid until the table changes.
  const Value* Find(std::string_view key) const;
  void Set(std::string_view key, const StreamPrefsValue& value);
  void Erase(std::string_view key);
  void Clear();
  size_t size() const { return live_; }

  // Calls fn(key, value) for every entry in insertion order.
  template <class Fn>
  void ForEach(Fn&& fn) const {
    for (const Entry& entry : entries_)
      if (entry.live) fn(entry.key, entry.value);
  }
  // The same with fn(key, value, text_hash): SipHash13 of a string value
  // under text_seed(), 0 for a number. A text is hashed at its first visit
  // and kept until its entry changes, so saving again does not hash again.
  template <class Fn>
  void ForEachWithTextHash(Fn&& fn) const {
    for (const Entry& entry : entries_)
      if (entry.live) fn(entry.key, entry.value, TextHash(entry));
  }
  const SipHashKey& text_seed() const { return text_seed_; }

 private:
  struct Entry {
    std::string_view key;
    Value value;
    // Texts set after the load live here; heap-held so they stay put when
    // the vector grows.
    std::unique_ptr<std::string> own_key;
    std::unique_ptr<std::string> own_text;
    uint64_t hash = 0;
    // Of the string value, once asked for; reset whenever the value is set.
    mutable uint64_t text_hash = 0;
    mutable bool text_hashed = false;
    bool live = true;
  };
  static constexpr uint32_t kEmpty = UINT32_MAX;

  uint64_t Hash(std::string_view key) const;
  uint64_t TextHash(const Entry& entry) const;
  // The slot holding `key`, or the empty slot where it would go.
  size_t Probe(std::string_view key, uint64_t hash) const;
  void Place(uint32_t entry);
  void Rebuild();  // drops erased entries and re-indexes
  void Grow();

  std::unique_ptr<const char[]> file_;
  std::vector<Entry> entries_;
  std::vector<uint32_t> slots_;  // entry index per slot, open addressing
  size_t live_ = 0;
  SipHashKey seed_ = SipHashKey::Random();
  SipHashKey text_seed_ = SipHashKey::Random();  // apart from seed_: texts are indexed elsewhere
};

}  // namespace vorn

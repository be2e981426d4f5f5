#pragma once
// The stream-preferences file: a dictionary of string keys and object
// values serialised in MS-NRBF, as the platform's serialiser writes it
// (mscorlib 4.0.0.0 type names), so that files of earlier clients load and
// older clients can read what we write. Values are strings, 32-bit integers
// and 32-bit floats.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/stream_prefs_hash.h"
#include "core/stream_prefs_shared_texts.h"

namespace vorn {

using StreamPrefsValue = std::variant<std::string, int32_t, float>;
using StreamPrefsValueView = std::variant<std::string_view, int32_t, float>;

struct StreamPrefsEntryView {
  std::string_view key;
  StreamPrefsValueView value;
  uint32_t offset = 0;  // of the key/value pair in the stream
};

// The entries in file order. Throws nrbf::FormatError when the stream is not
// such a dictionary. A null value reads as an empty string. The views point
// into `bytes`. The layout the store and the platform write is read in one
// pass (stream_prefs_exact_layout.h); any other goes to the record graph.
std::vector<StreamPrefsEntryView> DecodeStreamPrefs(std::string_view bytes);
// The same through the record graph alone, whatever the layout.
std::vector<StreamPrefsEntryView> DecodeStreamPrefsGraph(std::string_view bytes);

// Builds a whole file, one entry after another, into one buffer. The
// strings given to Add must stay alive until Finish. `text_bytes`, the
// sizes of all keys and string values when the caller knows them, sizes
// the buffer once; without it the buffer grows as entries come.
class StreamPrefsEncoder {
 public:
  explicit StreamPrefsEncoder(size_t entry_count, size_t text_bytes = 0,
                              const SipHashKey& text_seed = SipHashKey::Random());
  void Add(std::string_view key, const StreamPrefsValueView& value);
  void Add(std::string_view key, const StreamPrefsValue& value);
  // For a caller that keeps its texts' hashes: `text_hash` is SipHash13 of
  // a string value under `text_seed` (ignored for a number).
  void Add(std::string_view key, const StreamPrefsValueView& value, uint64_t text_hash);
  std::string Finish();

 private:
  // Where the next `bytes` go; the caller moves used_ past what it wrote.
  char* Room(size_t bytes);
  void WriteStringRecord(char*& at, std::string_view text);  // with the next id
  void WriteValueText(char*& at, std::string_view text, uint64_t hash);
  void WriteHeader(size_t entry_count);

  size_t expected_;
  size_t added_ = 0;
  int32_t next_id_ = 4;  // 1 dictionary, 2 comparer, 3 pair array
  int32_t first_pair_id_ = 0;  // its record holds the pair class for the others
  std::string out_;  // out_.size() is the room; the file is its first used_ bytes
  size_t used_ = 0;
  // Equal value texts are written once and referenced after, as the
  // platform does for a shared string object.
  StreamPrefsSharedTexts shared_;
  SipHashKey text_seed_;
};

}  // namespace vorn

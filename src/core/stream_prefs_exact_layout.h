#pragma once
// The one layout the store and the platform's serialiser write, read in a
// single pass: the stream header, the dictionary (Version, Comparer,
// HashSize, KeyValuePairs), the empty comparer, the pair array, then each
// pair as a key string and a value (a string, a reference to an earlier
// string, a boxed Int32 or Single, or null), objects numbered in the order
// they are written, and the message end. It reads through the same bounded
// cursor as the record-graph reader and builds no graph.

#include <optional>
#include <string_view>
#include <vector>

#include "core/stream_prefs_codec.h"

namespace vorn {

// The entries, exactly as the record-graph reader gives them for such a
// stream; nullopt at the first byte that leaves the layout (damage
// included), so that the graph reader reads the stream or names its fault.
std::optional<std::vector<StreamPrefsEntryView>> DecodeExactLayout(std::string_view bytes);

}  // namespace vorn

#pragma once
// The resource list of a "version.json" and the lazy-download records made
// from its entries. An entry is kept whole, members this client does not
// read included, so a record written from it loses nothing. No state; any
// thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "kiln/expected.h"

namespace vorn {

class VersionEntry {
 public:
  using Node = nlohmann::ordered_json;

  // `node` is a JSON object.
  explicit VersionEntry(Node node);

  // Empty when absent or not a string.
  std::string path() const;
  std::string md5() const;
  std::string res() const;
  // None when absent or not an integer (numeric text counts).
  std::optional<int64_t> type() const;
  std::optional<int64_t> size() const;

  // Adds or replaces the member "version".
  void SetVersion(std::string_view version);
  // Compact JSON, members in their order; bytes that are not UTF-8 become U+FFFD.
  std::string ToText() const;
  const Node& node() const { return node_; }

 private:
  Node node_;
};

// The entries of "resources" that are objects, in order. A failure when the
// text is not JSON or holds no "resources" array.
kiln::Expected<std::vector<VersionEntry>> ParseVersionList(std::string_view text);

// The store key of the entry's lazy-download record: the prefix of its type
// (2 Lua, 3 LZ4, 4 web) followed by its path. None for other types or an
// entry without a path.
std::optional<std::string> LazyRecordKey(const VersionEntry& entry);

}  // namespace vorn

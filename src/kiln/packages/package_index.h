#pragma once
// "index.json" of a package: the package's name and, for every asset, its
// name, the archive file holding it, its type and its options.
//
//   {"name": "ui/icons.bytes",
//    "assets": [{"name": "assets/ui/icons/a.png", "file": "assets/ui/icons/a.png",
//                "type": "Texture2D", "options": {"sprites": [...]}}]}

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/expected.h"

namespace kiln {

inline constexpr std::string_view kPackageIndexFile = "index.json";
// An index lists names and small options; anything bigger is not one.
inline constexpr uint64_t kMaxPackageIndexBytes = uint64_t{4} << 20;

struct PackageEntry {
  std::string name;
  std::string file;
  std::string type;
  nlohmann::json options = nlohmann::json::object();
};

struct PackageIndex {
  std::string name;
  std::vector<PackageEntry> assets;

  // Refused: text that is not a JSON object or nests too deep, no name, an
  // asset without name/file/type, a name or type holding a NUL, a file name
  // that breaks the rule for outside names (contained_path.h), an asset
  // name used twice.
  static Expected<PackageIndex> Parse(std::string_view text);
  std::string Serialize() const;
};

}  // namespace kiln

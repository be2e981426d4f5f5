/*
 * Reads a package's index from JSON into a PackageIndex and writes it back. Parse stops at the
 * first broken rule and returns only its reason, so a caller never sees a half-filled index. Names
 * are quoted in those reasons because they come from the package and may hold control bytes.
 */
#include "kiln/packages/package_index.h"

#include <fmt/format.h>

#include <string_view>
#include <unordered_set>

#include "kiln/contained_path.h"
#include "kiln/packages/bounded_json.h"

namespace kiln {
using nlohmann::json;

namespace {

// A non-object, a missing key and a value that is not a string all give the empty text, so
// {"name": 5} fails the same emptiness test in Parse as no name at all. The reference points into
// `asset` or at the static, so the document must outlive it.
const std::string& TextOf(const json& asset, const char* key) {
  static const std::string kEmpty;
  if (!asset.is_object()) return kEmpty;
  auto it = asset.find(key);
  return it != asset.end() && it->is_string() ? it->get_ref<const std::string&>() : kEmpty;
}

}  // namespace

Expected<PackageIndex> PackageIndex::Parse(std::string_view text) {
  auto parsed = ParseBoundedJson(text, kPackageJsonDepth, "index.json");
  if (!parsed) return Failure{parsed.error()};
  const json& doc = *parsed;
  if (!doc.is_object()) return Failure{"index.json is not a JSON object"};
  auto name = doc.find("name");
  if (name == doc.end() || !name->is_string() || name->get_ref<const std::string&>().empty())
    return Failure{"index.json: missing package \"name\""};
  auto assets = doc.find("assets");
  if (assets == doc.end() || !assets->is_array()) return Failure{"index.json: missing \"assets\" list"};
  PackageIndex index;
  index.name = name->get<std::string>();
  if (index.name.find('\0') != std::string::npos)
    return Failure{fmt::format("index.json: package name {} holds a NUL", QuotedName(index.name))};
  index.assets.reserve(assets->size());
  // The views stay good because `doc` is const and outlives the set; names are compared by content
  // and with letter case.
  std::unordered_set<std::string_view> seen;  // views into `doc`
  seen.reserve(assets->size());
  for (const json& a : *assets) {
    const std::string &asset_name = TextOf(a, "name"), &file = TextOf(a, "file"), &type = TextOf(a, "type");
    if (asset_name.empty() || file.empty() || type.empty())
      return Failure{"index.json: every asset needs \"name\", \"file\" and \"type\""};
    for (const std::string* text_field : {&asset_name, &type})
      if (text_field->find('\0') != std::string::npos)
        return Failure{
            fmt::format("index.json: asset {}: {} holds a NUL", QuotedName(asset_name), QuotedName(*text_field))};
    // Archive names follow the rule for every outside name.
    if (auto normal = NormalName(file, NameRule::Portable); !normal)
      return Failure{fmt::format("index.json: asset {} names a file no package may hold: {}", QuotedName(asset_name),
                                 normal.error())};
    if (!seen.insert(asset_name).second)
      return Failure{fmt::format("index.json: asset {} listed twice", QuotedName(asset_name))};
    PackageEntry entry{asset_name, file, type};
    // `a` is known to be an object here, since TextOf found a name in it. Without "options" the
    // entry keeps its default empty object.
    if (auto it = a.find("options"); it != a.end()) {
      if (!it->is_object())
        return Failure{fmt::format("index.json: asset {}: \"options\" must be an object", QuotedName(asset_name))};
      entry.options = *it;
    }
    index.assets.push_back(std::move(entry));
  }
  return index;
}

std::string PackageIndex::Serialize() const {
  json list = json::array();
  for (const PackageEntry& e : assets) {
    json item{{"name", e.name}, {"file", e.file}, {"type", e.type}};
    // Empty options are left out; Parse restores them as an empty object, so nothing is lost.
    if (!e.options.empty()) item["options"] = e.options;
    list.push_back(std::move(item));
  }
  return json{{"name", name}, {"assets", list}}.dump(1);
}

}  // namespace kiln

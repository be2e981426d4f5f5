#include "kiln/packages/package_index.h"

#include <string_view>
#include <unordered_set>

namespace kiln {
using nlohmann::json;

std::optional<PackageIndex> PackageIndex::Parse(std::string_view text, std::string& error) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "index.json is not a JSON object";
    return std::nullopt;
  }
  if (!doc.contains("name") || !doc["name"].is_string() || doc["name"].get<std::string>().empty()) {
    error = "index.json: missing package \"name\"";
    return std::nullopt;
  }
  if (!doc.contains("assets") || !doc["assets"].is_array()) {
    error = "index.json: missing \"assets\" list";
    return std::nullopt;
  }
  PackageIndex index;
  index.name = doc["name"].get<std::string>();
  const json& assets = doc["assets"];
  index.assets.reserve(assets.size());
  std::unordered_set<std::string_view> seen;  // views into `doc`
  seen.reserve(assets.size());
  static const std::string kEmpty;
  for (const json& a : assets) {
    auto text_of = [&](const char* key) -> const std::string& {
      if (!a.is_object()) return kEmpty;
      auto it = a.find(key);
      return it != a.end() && it->is_string() ? it->get_ref<const std::string&>() : kEmpty;
    };
    const std::string &name = text_of("name"), &file = text_of("file"), &type = text_of("type");
    if (name.empty() || file.empty() || type.empty()) {
      error = "index.json: every asset needs \"name\", \"file\" and \"type\"";
      return std::nullopt;
    }
    if (!seen.insert(name).second) {
      error = "index.json: asset '" + name + "' listed twice";
      return std::nullopt;
    }
    PackageEntry entry{name, file, type};
    if (auto it = a.find("options"); it != a.end()) {
      if (!it->is_object()) {
        error = "index.json: asset '" + name + "': \"options\" must be an object";
        return std::nullopt;
      }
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
    if (!e.options.empty()) item["options"] = e.options;
    list.push_back(std::move(item));
  }
  return json{{"name", name}, {"assets", list}}.dump(1);
}

}  // namespace kiln

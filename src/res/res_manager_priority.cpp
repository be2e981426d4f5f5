#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "kiln/contained_path.h"
#include "kiln/engine.h"
#include "kiln/file_system.h"
#include "kiln/root_folder.h"
#include "res/res_manager.h"

namespace vorn {
namespace {

std::vector<std::vector<std::string>> Groups(const std::string& js) {
  const nlohmann::json parsed = nlohmann::json::parse(js, nullptr, false);
  if (!parsed.is_array()) throw std::invalid_argument("ResPriority: expected a JSON array of groups");
  std::vector<std::vector<std::string>> groups;
  for (const nlohmann::json& group : parsed) {
    if (!group.is_array()) throw std::invalid_argument("ResPriority: a group is not an array of paths");
    std::vector<std::string>& paths = groups.emplace_back();
    for (const nlohmann::json& path : group) {
      if (!path.is_string()) throw std::invalid_argument("ResPriority: a path is not a string");
      paths.push_back(path.get<std::string>());
    }
  }
  return groups;
}

void Check(std::error_code error, const std::string& what) {
  if (error) throw std::system_error(error, "ResPriority: " + what);
}

}  // namespace

void ResManager::ResPriority(const std::string& js, const std::string& path) {
  auto name = kiln::NormalName(path, kiln::NameRule::Portable);
  if (!name) throw std::invalid_argument("ResPriority: " + name.error());
  std::unordered_set<std::string> listed;  // shared by all groups: a package is listed once
  std::string text = "local priority_res = {\n";
  const auto groups = Groups(js);
  for (size_t g = 0; g < groups.size(); ++g) {
    std::vector<std::string> kept;
    for (const std::string& url : GetAllABUrls(groups[g], false))
      if (listed.insert(url).second && url.find("_web") != std::string::npos) kept.push_back(url);
    if (kept.empty()) continue;
    text.append("\t[").append(std::to_string(g + 1)).append("] = {\n");
    for (const std::string& url : kept) text.append("\t\t\"").append(url).append("\",\n");
    text.append("\t},\n");
  }
  text.append("}");

  kiln::Engine& engine = kiln::CurrentEngine();
  engine.debug().Log(text);
  kiln::RootFolder root;
  const std::filesystem::path folder = std::filesystem::path(engine.application().dataPath) / "AssetConfig/Editor";
  Check(kiln::RootFolder::Make(folder, root), folder.string());
  Check(root.MakeFolders(std::filesystem::path(*name).parent_path().string()), *name);
  Check(engine.files().WriteAtomic(root, *name, text), *name);
}

}  // namespace vorn

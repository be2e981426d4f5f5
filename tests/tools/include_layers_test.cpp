// Every source file includes only its own layer and the layers below it:
// the stand-ins never include the client layer, and inside the client
// layer a lower subsystem reaches a higher one through the service
// registry, never by an include.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Folder of src/ -> the folders its files may include.
const std::map<std::string, std::set<std::string>>& Allowed() {
  static const std::map<std::string, std::set<std::string>> allowed = [] {
    const std::set<std::string> standins = {"kiln", "quarl", "lbind", "ext"};
    std::map<std::string, std::set<std::string>> a = {
        {"kiln", {"kiln"}}, {"quarl", {"kiln", "quarl"}}, {"lbind", {"kiln", "lbind"}}, {"ext", {"kiln", "ext"}},
        {"ext/richtext", {"kiln", "quarl", "ext"}}};
    // The client layer in its order; each may include those before it.
    const std::vector<std::vector<std::string>> client = {
        {"core"}, {"script"}, {"res"}, {"platform", "net"}, {"ui", "audio"}, {"render"}};
    std::set<std::string> below = standins;
    for (const auto& level : client) {
      for (const auto& folder : level) {
        a[folder] = below;
        a[folder].insert(folder);
      }
      below.insert(level.begin(), level.end());
    }
    return a;
  }();
  return allowed;
}

TEST(IncludeLayers, NoFileIncludesALayerAboveItsOwn) {
  const fs::path src = fs::path(VORN_SOURCE_ROOT) / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  const std::regex include(R"(^\s*#\s*include\s+"([a-z_]+)/)");
  std::vector<std::string> faults;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const fs::path relative = fs::relative(entry.path(), src);
    std::string folder = relative.begin()->string();
    // The rich-text engine draws with the UI toolkit, so it stands on it.
    if (folder == "ext" && std::next(relative.begin())->string() == "richtext") folder = "ext/richtext";
    const auto rule = Allowed().find(folder);
    if (rule == Allowed().end()) {
      faults.push_back(entry.path().string() + ": a folder with no place in the layers");
      continue;
    }
    ++files;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (std::regex_search(line, m, include) && Allowed().count(m[1]) && !rule->second.count(m[1]))
        faults.push_back(fs::relative(entry.path(), src).string() + ":" + std::to_string(number) + ": " + line);
    }
  }
  EXPECT_GT(files, 100);
  for (const auto& fault : faults) ADD_FAILURE() << fault;
}

}  // namespace

#include "lbind/script_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <system_error>

#include "kiln/contained_path.h"
#include "kiln/root_folder.h"

namespace lbind {
namespace {

std::string Expand(const std::string& pattern, std::string_view name) {
  std::string out;
  for (char c : pattern) {
    if (c == '?') out.append(name);
    else out.push_back(c);
  }
  return out;
}

}  // namespace

std::string ScriptReader::NormalizeName(std::string_view name) {
  std::string out(name);
  if (out.size() > 4 && out.compare(out.size() - 4, 4, ".lua") == 0) out.resize(out.size() - 4);
  // Dots separate modules; a name that already has slashes keeps its dots.
  if (out.find('/') == std::string::npos) std::replace(out.begin(), out.end(), '.', '/');
  return out;
}

bool ScriptReader::IsSafeName(std::string_view name) {
  // Only names already in normal form: a caller that joins one onto a folder
  // never meets an unresolved "..", "." or empty segment.
  const kiln::Expected<std::string> normal = kiln::NormalName(name, kiln::NameRule::Portable);
  return normal && *normal == name;
}

std::optional<std::string> ScriptReader::ReadFile(std::string_view name) {
  if (!IsSafeName(name)) return std::nullopt;
  for (const auto& pattern : patterns_) {
    // The pattern's folder before its first '?' is the root the script is
    // opened beneath, so no link in the script's path leads out of it.
    const size_t slash = pattern.rfind('/', pattern.find('?'));
    const std::string folder = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
    const kiln::Expected<std::string> beneath = kiln::NormalName(Expand(pattern.substr(folder.size()), name));
    kiln::RootFolder root;
    if (!beneath || kiln::RootFolder::Open(folder, root)) continue;
    std::error_code error;
    if (auto text = root.ReadAll(*beneath, error)) return text;
  }
  return std::nullopt;
}

std::string ScriptReader::FindFileError(std::string_view name) {
  if (!IsSafeName(name)) return fmt::format("\n\trefused module name '{}'", name);
  std::string out;
  for (const auto& pattern : patterns_) fmt::format_to(std::back_inserter(out), "\n\tno file '{}'", Expand(pattern, name));
  return out;
}

void ScriptReader::AddSearchPath(std::string path) {
  if (path.empty()) return;
  if (path.find('?') == std::string::npos) {
    if (path.back() != '/') path.push_back('/');
    path += "?.lua";
  }
  if (std::find(patterns_.begin(), patterns_.end(), path) == patterns_.end()) patterns_.push_back(std::move(path));
}

void ScriptReader::RemoveSearchPath(std::string_view path) {
  std::string pattern(path);
  if (!pattern.empty() && pattern.find('?') == std::string::npos) {
    if (pattern.back() != '/') pattern.push_back('/');
    pattern += "?.lua";
  }
  patterns_.erase(std::remove(patterns_.begin(), patterns_.end(), pattern), patterns_.end());
}

}  // namespace lbind

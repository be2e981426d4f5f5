#include "lbind/script_reader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "kiln/file_system.h"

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
  if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos ||
      name.find('\\') != std::string_view::npos || name.find(':') != std::string_view::npos)
    return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part == ".." || part == "." || part.empty()) return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::optional<std::string> ScriptReader::ReadFile(std::string_view name) {
  if (!IsSafeName(name)) return std::nullopt;
  for (const auto& pattern : patterns_) {
    std::filesystem::path path = Expand(pattern, name);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) continue;
    if (auto text = kiln::FileSystem::ReadAll(path, error)) return text;
  }
  return std::nullopt;
}

std::string ScriptReader::FindFileError(std::string_view name) {
  if (!IsSafeName(name)) return "\n\trefused module name '" + std::string(name) + "'";
  std::string out;
  for (const auto& pattern : patterns_) out += "\n\tno file '" + Expand(pattern, name) + "'";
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

#include "script/lua_script_source.h"

#include <iterator>
#include <system_error>

#include <fmt/format.h>

#include "kiln/engine.h"
#include "kiln/file_system.h"

namespace vorn {

std::filesystem::path ProductScriptReader::Resolve(const std::string& pattern, std::string_view name) const {
  std::string relative;
  for (char c : pattern) {
    if (c == '?') relative.append(name);
    else relative.push_back(c);
  }
  std::filesystem::path path(relative);
  return path.is_absolute() ? path : root_ / path;
}

std::optional<std::string> ProductScriptReader::ReadFile(std::string_view name) {
  // Refused names (absolute, "..") never reach the file system.
  if (!IsSafeName(name)) return LuaResLoader::ReadFile(name);
  if (auto text = ReadDownLoadFile(name)) return text;
  if (auto text = ReadResourceFile(name)) return text;
  for (const auto& pattern : search_paths()) {
    std::filesystem::path path = Resolve(pattern, name);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) continue;
    if (auto text = kiln::FileSystem::ReadAll(path, error)) return text;
  }
  return std::nullopt;
}

std::string ProductScriptReader::FindFileError(std::string_view name) {
  if (!IsSafeName(name)) return fmt::format("\n\trefused module name '{}'", name);
  std::string out = LuaResLoader::FindFileError(name);
  for (const auto& pattern : search_paths())
    fmt::format_to(std::back_inserter(out), "\n\tno file '{}'", Resolve(pattern, name).string());
  return out;
}

std::shared_ptr<lbind::ScriptReader> MakeScriptSource() {
  kiln::Engine* engine = kiln::Engine::Current();
  std::filesystem::path root = engine ? engine->application().dataPath : std::string();
  return std::make_shared<ProductScriptReader>(std::move(root));
}

}  // namespace vorn

#include "script/lua_res_loader.h"

#include <filesystem>
#include <iterator>
#include <system_error>

#include <fmt/format.h>

#include "core/vorn_log.h"
#include "kiln/assets/resources.h"
#include "kiln/assets/text_asset.h"
#include "kiln/engine.h"
#include "kiln/file_system.h"
#include "script/lua_const.h"

namespace vorn {

namespace {

constexpr std::string_view kTag = "LuaResLoader";

std::string WithLuaExtension(std::string_view name) {
  std::string out(name);
  if (!out.ends_with(".lua")) out += ".lua";
  return out;
}

bool IsRooted(std::string_view name) { return std::filesystem::path(name).is_absolute() || name.starts_with('/'); }

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size()) text.replace(at, what.size(), with);
}

}  // namespace

LuaResLoader::LuaResLoader() : hot_folder_(LuaConst::luaResDir()), verified_(hot_folder_) {}

std::optional<std::string> LuaResLoader::ReadFile(std::string_view fileName) {
  // Scripts may not read arbitrary files through require.
  if (IsRooted(fileName) || !IsSafeName(fileName)) {
    VornLog::Error(kTag, fmt::format("refused script name: {}", fileName));
    return std::nullopt;
  }
  if (auto text = ReadDownLoadFile(fileName)) return text;
  if (auto text = ReadResourceFile(fileName)) return text;
  return lbind::ScriptReader::ReadFile(fileName);
}

std::optional<std::string> LuaResLoader::ReadDownLoadFile(std::string_view fileName) {
  if (IsRooted(fileName) || !IsSafeName(fileName)) return std::nullopt;
  const std::string script = WithLuaExtension(fileName);
  std::error_code ec;
  auto text = kiln::FileSystem::ReadAll(std::filesystem::path(hot_folder_) / script, ec);
  if (!text) return std::nullopt;
  if (!verified_.Matches(script, *text)) {
    VornLog::Error(kTag, fmt::format("downloaded script {} does not match its verified digest; using the built-in copy",
                                     script));
    return std::nullopt;
  }
  return text;
}

std::optional<std::string> LuaResLoader::ReadResourceFile(std::string_view fileName) {
  kiln::Engine* engine = kiln::Engine::Current();
  if (!engine) return std::nullopt;
  auto* asset = kiln::Resources::Load<kiln::TextAsset>(*engine, "Lua/" + WithLuaExtension(fileName));
  if (!asset) return std::nullopt;
  std::string text = asset->text();
  kiln::Resources::UnloadAsset(*engine, asset);
  return text;
}

std::string LuaResLoader::FindFileError(std::string_view fileName) {
  if (IsRooted(fileName)) return std::string(fileName);
  std::string name(fileName);
  if (name.ends_with(".lua")) name.resize(name.size() - 4);
  std::string text;
  text.reserve(512);
  for (const std::string& pattern : search_paths())
    fmt::format_to(std::back_inserter(text), "\n\tno file '{}'", pattern);
  fmt::format_to(std::back_inserter(text), "\n\tno file './Resources/{}.lua'", name);
  fmt::format_to(std::back_inserter(text), "\n\tno file '{}/{}.lua'", hot_folder_, name);
  ReplaceAll(text, "?", name);
  return text;
}

}  // namespace vorn

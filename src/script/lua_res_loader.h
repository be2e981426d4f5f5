#pragma once
// Where scripts come from: the hot-update Lua folder first (only scripts
// whose verified digest still matches), then the built-in resources under
// "Lua/", then the binding layer's own search paths.

#include <optional>
#include <string>
#include <string_view>

#include "lbind/script_reader.h"
#include "script/verified_scripts.h"

namespace vorn {

class LuaResLoader : public lbind::ScriptReader {
 public:
  // The hot-update folder is LuaConst::luaResDir() of the current engine.
  LuaResLoader();

  std::optional<std::string> ReadFile(std::string_view fileName) override;
  std::string FindFileError(std::string_view fileName) override;

  std::optional<std::string> ReadDownLoadFile(std::string_view fileName);
  std::optional<std::string> ReadResourceFile(std::string_view fileName);

 private:
  std::string hot_folder_;
  VerifiedScripts verified_;
};

}  // namespace vorn

#pragma once
// Where the host's state reads its scripts: the verified hot-update folder
// and the built-in resources (LuaResLoader), then the search paths ("src/",
// "src/base/") resolved under the product folder, not the working folder.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "script/lua_res_loader.h"

namespace vorn {

class ProductScriptReader : public LuaResLoader {
 public:
  explicit ProductScriptReader(std::filesystem::path root) : root_(std::move(root)) {}
  std::optional<std::string> ReadFile(std::string_view name) override;
  std::string FindFileError(std::string_view name) override;

 private:
  std::filesystem::path Resolve(const std::string& pattern, std::string_view name) const;
  std::filesystem::path root_;
};

// The reader for a new state of the current engine.
std::shared_ptr<lbind::ScriptReader> MakeScriptSource();

}  // namespace vorn

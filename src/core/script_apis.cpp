/*
 * Keeps a per-engine list of named registration callbacks, which Add fills and RegisterInto runs
 * against a Lua state.
 */
#include "core/script_apis.h"

#include <stdexcept>

#include "kiln/engine.h"

namespace vorn {

ScriptApis& ScriptApis::Instance() {
  kiln::Engine* engine = kiln::Engine::Current();
  if (!engine) throw std::logic_error("ScriptApis needs a current engine");
  return engine->instances().GetOrCreate<ScriptApis>();
}

void ScriptApis::Add(std::string_view name, Register api) {
  for (auto& [known, existing] : apis_) {
    if (known == name) {
      existing = std::move(api);
      return;
    }
  }
  apis_.emplace_back(std::string(name), std::move(api));
}

void ScriptApis::RegisterInto(lbind::State& state) const {
  for (const auto& [name, api] : apis_)
    if (api) api(state);
}

}  // namespace vorn

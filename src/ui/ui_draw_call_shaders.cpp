/*
 * Maps shader names to their replacements and back, using two parallel lists. Init creates the
 * object that carries the lists, copies them into a table kept per engine and destroys the object
 * again. Both lookups read that table and give an empty string until Init has succeeded.
 */
#include "ui/ui_draw_call_shaders.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/vorn_log.h"
#include "kiln/engine.h"
#include "ui/ui_resource_objects.h"

namespace vorn {
namespace {

// The entry of `to` at the position of the first `name` in `from`.
std::string Lookup(const std::vector<std::string>& from, const std::vector<std::string>& to, std::string_view name) {
  // The first match wins when a name occurs twice. Looking up B in {A, B} gives position 1, so {X,
  // Y} yields Y; an unknown name or a position past the end yields an empty string.
  const auto it = std::find(from.begin(), from.end(), name);
  const auto at = static_cast<size_t>(it - from.begin());
  return it != from.end() && at < to.size() ? to[at] : std::string();
}

}  // namespace

void UIDrawCallShaders::ReadProperties(const nlohmann::json& properties) {
  if (!properties.is_object()) throw std::invalid_argument("properties are not an object");
  // Both lists are read before either field is assigned, so an exception leaves the old pair
  // intact.
  auto original = kiln::TextListProperty(properties, "OriginalShaders");
  auto replace = kiln::TextListProperty(properties, "ReplaceShaders");
  OriginalShaders = std::move(original);
  ReplaceShaders = std::move(replace);
}

nlohmann::json UIDrawCallShaders::WriteProperties() const {
  return {{"OriginalShaders", OriginalShaders}, {"ReplaceShaders", ReplaceShaders}};
}

UIDrawCallShaders::Table& UIDrawCallShaders::table() {
  return kiln::CurrentEngine().instances().GetOrCreate<Table>();
}

void UIDrawCallShaders::Init(kiln::Transform* node) {
  Table& t = table();
  if (t.Inited) return;
  kiln::Engine& engine = kiln::CurrentEngine();
  kiln::GameObject* made = UiResourceObjects::Of(engine).AddGameObject(node, kPath);
  // Inited stays false here, and also when the component is not found, so a later call tries
  // again.
  if (!made) return;
  if (const auto* shaders = made->GetComponent<UIDrawCallShaders>()) {
    // Only full pairs are usable: 5 originals with 3 replacements keep the first 3 of each.
    const size_t pairs = std::min(shaders->OriginalShaders.size(), shaders->ReplaceShaders.size());
    if (shaders->OriginalShaders.size() != shaders->ReplaceShaders.size())
      VornLog::Warning("UIDrawCallShaders",
                       fmt::format("{} original and {} replacement shaders: only the first {} pairs are kept",
                                   shaders->OriginalShaders.size(), shaders->ReplaceShaders.size(), pairs));
    // Copied because the component goes away with its object below.
    t.StaticOriginalShaders.assign(shaders->OriginalShaders.begin(), shaders->OriginalShaders.begin() + pairs);
    t.StaticReplaceShaders.assign(shaders->ReplaceShaders.begin(), shaders->ReplaceShaders.begin() + pairs);
    t.Inited = true;
  }
  engine.DestroyImmediate(made);
}

std::string UIDrawCallShaders::GetReplaceShader(std::string_view shaderName) {
  const Table& t = table();
  return t.Inited ? Lookup(t.StaticOriginalShaders, t.StaticReplaceShaders, shaderName) : std::string();
}

// The same table read backwards: if two originals share a replacement, the earlier original is
// returned.
std::string UIDrawCallShaders::GetOriginalShader(std::string_view shaderName) {
  const Table& t = table();
  return t.Inited ? Lookup(t.StaticReplaceShaders, t.StaticOriginalShaders, shaderName) : std::string();
}

}  // namespace vorn

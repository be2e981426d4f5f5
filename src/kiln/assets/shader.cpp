/*
 * Finds shaders by name and gives property names integer ids. The static Shader calls forward to
 * the engine's one ShaderLibrary, which adds the built-in shaders when it is constructed. Global
 * colours are keyed by id, so a name passes through PropertyToID before its colour is stored or
 * read.
 */
#include "kiln/assets/shader.h"

#include "kiln/engine.h"

namespace kiln {

ShaderLibrary& Shaders(Engine& engine) { return engine.instances().GetOrCreate<ShaderLibrary>(engine); }

Shader* Shader::Find(Engine& engine, std::string_view name) { return Shaders(engine).Find(name); }
int Shader::PropertyToID(Engine& engine, std::string_view name) { return Shaders(engine).PropertyToID(name); }

void Shader::SetGlobalColor(Engine& engine, std::string_view name, const Color& color) {
  Shaders(engine).SetGlobalColor(PropertyToID(engine, name), color);
}
Color Shader::GetGlobalColor(Engine& engine, std::string_view name) {
  return Shaders(engine).GetGlobalColor(PropertyToID(engine, name));
}

ShaderLibrary::ShaderLibrary(Engine& engine) : engine_(engine) {
  // Names containing "Transparent" or starting with "Sprites" or "UI" get queue 3000, others 2000:
  // "Unlit/Transparent Colored" gets 3000, "Unlit/Color" 2000.
  for (const char* name : {"Standard", "Unlit/Texture", "Unlit/Color", "Unlit/Transparent", "Unlit/Transparent Colored",
                           "Sprites/Default", "UI/Default"})
    AddBuiltin(name, std::string_view(name).find("Transparent") != std::string_view::npos ||
                             std::string_view(name).starts_with("Sprites") || std::string_view(name).starts_with("UI")
                         ? 3000
                         : 2000);
}

void ShaderLibrary::AddBuiltin(std::string name, int renderQueue) {
  if (Find(name)) return;
  Shader& shader = engine_.CreateObject<Shader>(name, renderQueue, std::vector<std::string>{});
  Track(shader);
}

// Several shaders may share a name. Find returns the earliest tracked one still alive, so a later
// one appears once those before it are destroyed.
void ShaderLibrary::Track(Shader& shader) { by_name_[shader.name()].emplace_back(&shader); }

Shader* ShaderLibrary::Find(std::string_view name) {
  auto it = by_name_.find(std::string(name));
  if (it == by_name_.end()) return nullptr;
  std::erase_if(it->second, [](const Ref<Shader>& s) { return !s; });
  return it->second.empty() ? nullptr : it->second.front().get();
}

int ShaderLibrary::PropertyToID(std::string_view name) {
  // The next id is the number of names so far, so ids run 0, 1, 2 and index property_names_;
  // removing or reordering names would break PropertyName.
  auto [it, added] = property_ids_.try_emplace(std::string(name), static_cast<int>(property_names_.size()));
  if (added) property_names_.emplace_back(name);
  return it->second;
}

Color ShaderLibrary::GetGlobalColor(int id) const {
  auto it = global_colors_.find(id);
  return it == global_colors_.end() ? Color{0, 0, 0, 0} : it->second;
}

const std::string& ShaderLibrary::PropertyName(int id) const {
  // Static, so the returned reference outlives the call.
  static const std::string kNone;
  return id >= 0 && static_cast<size_t>(id) < property_names_.size() ? property_names_[static_cast<size_t>(id)] : kNone;
}

}  // namespace kiln

/*
 * Keeps a per-engine list of materials for reuse: Take removes one or creates it, Give puts it
 * back, and ClearUnused destroys only those on the list at that moment.
 */
#include "quarl/ui_draw_call.h"

#include "kiln/engine.h"

namespace quarl {

UIDrawCallMaterials& UIDrawCallMaterials::Of(kiln::Engine& engine) {
  return engine.instances().GetOrCreate<UIDrawCallMaterials>();
}

UIDrawCallMaterials::~UIDrawCallMaterials() = default;

kiln::Material& UIDrawCallMaterials::Take(kiln::Engine& engine, const kiln::Material* base, const std::string& shader) {
  kiln::Material* m = nullptr;
  // Entries whose material has been destroyed meanwhile are dropped on the way to a live one.
  while (!m && !free_.empty()) {
    m = free_.back().get();
    free_.pop_back();
  }
  if (!m) m = &engine.CreateObject<kiln::Material>("[draw call]");
  m->set_shader(kiln::Shader::Find(engine, shader));
  if (base) {
    m->CopyPropertiesFromMaterial(*base);
    m->set_renderQueue(base->renderQueue());
  } else {
    // A reused material still carries its last draw call's values; copying from a fresh one clears
    // them.
    m->CopyPropertiesFromMaterial(kiln::Material());
  }
  return *m;
}

void UIDrawCallMaterials::Give(kiln::Material* material) {
  if (material && material->alive()) free_.emplace_back(material);
}

void UIDrawCallMaterials::ClearUnused(kiln::Engine& engine) {
  auto& self = Of(engine);
  for (auto& m : self.free_)
    if (kiln::Material* material = m.get()) engine.DestroyImmediate(material);
  self.free_.clear();
}

}  // namespace quarl

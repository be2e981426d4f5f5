/*
 * Answers property reads from per-type maps, with a fixed fallback for an id that was not set, and
 * copies materials by replacing those maps whole, so a property the source lacks is gone from the
 * target.
 */
#include "kiln/assets/material.h"

namespace kiln {
namespace {
template <class Map, class T>
T ValueOr(const Map& map, int id, T fallback) {
  auto it = map.find(id);
  return it == map.end() ? fallback : it->second;
}
}  // namespace

Material::Material(const Material& source) : Object() {
  shader_ = source.shader_;
  render_queue_ = source.render_queue_;
  CopyPropertiesFromMaterial(source);
}

int Material::renderQueue() const {
  // Queue 0 counts as set; a negative one falls through to the shader's, or to 2000 without a
  // shader.
  if (render_queue_ >= 0) return render_queue_;
  return shader_ ? shader_->renderQueue() : 2000;
}

bool Material::HasProperty(int id) const {
  return floats_.count(id) || ints_.count(id) || colors_.count(id) || vectors_.count(id) || textures_.count(id);
}

float Material::GetFloat(int id) const { return ValueOr(floats_, id, 0.0f); }
int Material::GetInt(int id) const {
  // An int stored under the id wins; otherwise a float there is truncated, so 2.9 reads as 2.
  // GetFloat does not look at ints in return.
  if (auto it = ints_.find(id); it != ints_.end()) return it->second;
  return static_cast<int>(ValueOr(floats_, id, 0.0f));
}
Color Material::GetColor(int id) const { return ValueOr(colors_, id, Color{0, 0, 0, 0}); }
Vector4 Material::GetVector(int id) const { return ValueOr(vectors_, id, Vector4{0, 0, 0, 0}); }
Texture* Material::GetTexture(int id) const {
  auto it = textures_.find(id);
  return it == textures_.end() ? nullptr : it->second.get();
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
  floats_ = other.floats_;
  ints_ = other.ints_;
  colors_ = other.colors_;
  vectors_ = other.vectors_;
  textures_ = other.textures_;
  keywords_ = other.keywords_;
}

}  // namespace kiln

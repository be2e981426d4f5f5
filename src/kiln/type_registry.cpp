/*
 * Maps engine types to names and back. The constructor registers the built-in types, and later
 * additions enter through the same Add, which stores each record once and indexes it by name and
 * by C++ type. Naming a type tries the registered record first and falls back to a demangled class
 * name, cached per type.
 */
#include "kiln/type_registry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "kiln/animation.h"
#include "kiln/assets/asset_types.h"
#include "kiln/audio_listener.h"
#include "kiln/audio_source.h"
#include "kiln/behaviour.h"
#include "kiln/colliders.h"
#include "kiln/colliders_2d.h"
#include "kiln/light.h"
#include "kiln/render_settings.h"
#include "kiln/rendering.h"
#include "kiln/game_object.h"
#include "kiln/particle_system.h"
#include "kiln/physics_events.h"
#include "kiln/transform.h"

namespace kiln {

TypeRegistry::TypeRegistry() {
  // The engine's own types and every layer's: no growing while they go in.
  constexpr size_t kExpectedTypes = 128;
  infos_.reserve(kExpectedTypes);
  by_name_.reserve(kExpectedTypes);
  by_type_.reserve(kExpectedTypes);
  Register<Object>("Object");
  Register<GameObject>("GameObject");
  Register<Component>("Component");
  Register<Transform>("Transform");
  Register<Behaviour>("Behaviour");
  Register<Collider>("Collider");
  Register<Collider2D>("Collider2D");
  Register<BoxCollider>("BoxCollider");
  Register<SphereCollider>("SphereCollider");
  Register<CapsuleCollider>("CapsuleCollider");
  Register<MeshCollider>("MeshCollider");
  Register<CircleCollider2D>("CircleCollider2D");
  Register<BoxCollider2D>("BoxCollider2D");
  Register<ParticleSystem>("ParticleSystem");
  Register<Camera>("Camera");
  Register<MeshFilter>("MeshFilter");
  Register<Renderer>("Renderer");
  Register<MeshRenderer>("MeshRenderer");
  Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  Register<SpriteRenderer>("SpriteRenderer");
  Register<Volume>("Volume");
  Register<Animation>("Animation");
  Register<Animator>("Animator");
  Register<AudioSource>("AudioSource");
  Register<AudioListener>("AudioListener");
  Register<Light>("Light");
  RegisterAssetTypes(*this);
}

void TypeRegistry::Add(TypeInfo info) {
  // Each record has its own heap allocation, so the pointers in both indexes stay good when infos_
  // grows or this unique_ptr is moved.
  auto owned = std::make_unique<TypeInfo>(std::move(info));
  // A repeated name or type points its index at the newer record; the older one stays in infos_,
  // so pointers to it remain valid.
  by_name_[owned->name] = owned.get();
  // std::type_index has no default constructor, which rules out operator[] here.
  by_type_.insert_or_assign(owned->type, owned.get());
  infos_.push_back(std::move(owned));
}

const TypeInfo* TypeRegistry::FindByName(std::string_view name) const {
  auto it = by_name_.find(std::string(name));
  return it == by_name_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindByType(std::type_index type) const {
  auto it = by_type_.find(type);
  return it == by_type_.end() ? nullptr : it->second;
}

// For a polymorphic object typeid gives the dynamic type, so a Transform passed as Object& is
// named "Transform".
std::string_view TypeRegistry::NameOf(const Object& object) const { return NameOf(typeid(object)); }

std::string_view TypeRegistry::NameOf(std::type_index type) const {
  if (const TypeInfo* info = FindByType(type)) return info->name;
  // The returned view needs a string that outlives the call, so the demangled text is kept in the
  // cache. A const call can therefore write to demangled_.
  auto it = demangled_.find(type);
  if (it == demangled_.end()) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer that the caller must release with free; on failure
    // the raw type name is used.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string text = status == 0 && name ? name.get() : type.name();
    // Show the bare class name, as engine type names are unqualified.
    // Template arguments keep theirs.
    if (auto colon = text.rfind("::", text.find('<')); colon != std::string::npos) text = text.substr(colon + 2);
    it = demangled_.emplace(type, std::move(text)).first;
  }
  return it->second;
}

}  // namespace kiln

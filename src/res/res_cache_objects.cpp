/*
 * Places game objects in the scene tree and creates new instances from resource paths. The loading
 * members differ in the flags they pass to two helpers, one returning the instance from a
 * synchronous load and one handing a callback to an asynchronous request. Both helpers fill a
 * pooled record with the parent and flags before the load begins. Integer ids are first turned
 * into path strings.
 */
#include <string>
#include <utility>

#include "core/string_mapping_data.h"
#include "kiln/game_object.h"
#include "kiln/math/quaternion.h"
#include "kiln/transform.h"
#include "res/object_loadeds.h"
#include "res/res_cache.h"
#include "res/res_cache_requests.h"

namespace vorn {

kiln::GameObject* ResCache::AddChild(kiln::GameObject* parent, kiln::GameObject* go, int layer) {
  if (!go) return nullptr;
  if (parent) {
    // Layer -1 copies the parent's layer and 0 to 31 is set as given; another value, such as 32,
    // leaves the object's own layer. Without a parent the argument is not read.
    if (layer == -1) go->set_layer(parent->layer());
    else if (layer >= 0 && layer <= 31) go->set_layer(layer);
    go->transform().SetParent(&parent->transform(), false);
  }
  kiln::Transform& at = go->transform();
  // The local values are reset after SetParent, so they are relative to the new parent, and
  // activation comes last, when the object is already in place.
  at.set_localPosition(kiln::Vector3::zero);
  at.set_localRotation(kiln::Quaternion::identity);
  at.set_localScale(kiln::Vector3::one);
  go->SetActive(true);
  return go;
}

namespace {

using res_cache::Get;
using res_cache::Request;

std::string PathOf(int id) { return std::string(StringMappingData::GetLuaCacheString(id)); }

// A new instance from a synchronous load, under `parent` when it is given.
kiln::GameObject* Instance(kiln::GameObject* parent, const std::string& path, bool hasParent, bool cacheOnParent) {
  return Get<GameObjectLoaded>(
      path, typeid(kiln::GameObject),
      [&](GameObjectLoaded& r) {
        r.parent = parent;
        // AddGameObject passes true without testing the pointer, so a null parent stays distinct
        // from a request made without one.
        r.hasParent = hasParent;
        r.cacheOnParent = cacheOnParent;
      },
      [](GameObjectLoaded& r) { return r.go.get(); });
}

void InstanceAsync(kiln::GameObject* parent, const std::string& path, bool cacheOnParent, LoadDelegate callback) {
  // The fill runs inside this call, so its captured references need not outlive it.
  Request<GameObjectLoaded>(path, typeid(kiln::GameObject), std::move(callback), false, LoaderMode::Async,
                            [&](GameObjectLoaded& r) {
                              r.parent = parent;
                              r.hasParent = true;
                              r.cacheOnParent = cacheOnParent;
                            });
}

}  // namespace

kiln::GameObject* ResCache::LoadInstanceGameObject(const std::string& path) {
  return Instance(nullptr, path, false, false);
}

kiln::GameObject* ResCache::AddGameObject(kiln::GameObject* parent, const std::string& path) {
  return Instance(parent, path, true, false);
}

kiln::GameObject* ResCache::AddGameObject(kiln::GameObject* parent, int path) {
  return AddGameObject(parent, PathOf(path));
}

void ResCache::AddGameObjectAsync0(kiln::GameObject* parent, const std::string& path, LoadDelegate callback) {
  InstanceAsync(parent, path, false, std::move(callback));
}

void ResCache::AddGameObjectAsync(kiln::GameObject* parent, int path, LoadDelegate callback) {
  AddGameObjectAsync0(parent, PathOf(path), std::move(callback));
}

kiln::GameObject* ResCache::CacheGameObject(kiln::GameObject* parent, const std::string& path) {
  return Instance(parent, path, true, true);
}

void ResCache::CacheGameObjectAsync(kiln::GameObject* parent, const std::string& path, LoadDelegate callback) {
  InstanceAsync(parent, path, true, std::move(callback));
}

}  // namespace vorn

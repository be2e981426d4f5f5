/*
 * Turns requests for clips, controllers, materials, volume profiles, meshes, shader variants and
 * audio into loads through records. Most members name a record type and an asset class and pass a
 * lambda that puts the target on the record. Those that return the asset go through Get with a
 * second lambda that reads the result off the record; the others go through Request with a loader
 * mode. The mesh members load a whole entry and so handle their record themselves. Integer
 * overloads turn their id into a path and call the string form.
 */
#include <string>
#include <utility>

#include "core/string_mapping_data.h"
#include "kiln/animation.h"
#include "kiln/assets/animation_clip.h"
#include "kiln/assets/audio_clip.h"
#include "kiln/assets/mesh.h"
#include "kiln/assets/shader_variant_collection.h"
#include "kiln/render_settings.h"
#include "res/animation_loadeds.h"
#include "res/asset_loadeds.h"
#include "res/caller_references.h"
#include "res/material_loadeds.h"
#include "res/res_cache.h"
#include "res/res_cache_requests.h"
#include "res/res_manager.h"

namespace vorn {
namespace {

using res_cache::Get;
using res_cache::Request;

// The text is copied into a string of its own, which lives until the call it is passed to has
// returned.
std::string PathOf(int id) { return std::string(StringMappingData::GetLuaCacheString(id)); }

// The "Async" members that load synchronously: a package still to be
// downloaded cannot arrive within the call, so its load waits instead.
LoaderMode SyncUnlessRemote(const std::string& path) {
  // The choice is made once, when the request is made: a local path gives Sync, so the callback
  // can run inside the call, and any other path gives Async.
  return ResManager::IsLocalAsset(path) ? LoaderMode::Sync : LoaderMode::Async;
}

// An audio request's reference is the caller's to give back.
LoadDelegate KeptByCaller(LoadDelegate callback) {
  // The caller's callback moves into the wrapper, so the wrapper can outlive the call that made
  // it, as an asynchronous load needs.
  return [callback = std::move(callback)](bool success, kiln::Object* obj,
                                          const std::shared_ptr<AbstractLoader>& loader, const std::string& path) {
    // Recorded before the caller's callback runs, so a callback that calls ReleaseAssets at once
    // already finds the reference counted as the caller's. The test is on the loader and not on
    // `success`: a call without a loader records nothing.
    if (loader) CallerReferences::Current().Took(loader);
    // LoadAudioClip wraps a null callback, so an empty one is normal here.
    if (callback) callback(success, obj, loader, path);
  };
}

}  // namespace

kiln::AnimationClip* ResCache::AddAnimationClip(kiln::Animation* anim, const std::string& path) {
  return Get<AnimationClipLoaded>(
      path, typeid(kiln::AnimationClip), [&](AnimationClipLoaded& r) { r.anim = anim; },
      [](AnimationClipLoaded& r) { return r.clip.get(); });
}

kiln::AnimationClip* ResCache::AddAnimationClip(kiln::Animation* anim, int path) {
  return AddAnimationClip(anim, PathOf(path));
}

void ResCache::AddAnimationClipAsync0(kiln::Animation* anim, const std::string& path, LoadDelegate callback) {
  // The lambda holds `anim` by reference to this call's parameter, so it is valid only until the
  // call returns, even in Async mode. The record takes a copy of the pointer.
  Request<AnimationClipLoaded>(path, typeid(kiln::AnimationClip), std::move(callback), false, LoaderMode::Async,
                               [&](AnimationClipLoaded& r) { r.anim = anim; });
}

void ResCache::AddAnimationClipAsync(kiln::Animation* anim, int path, LoadDelegate callback) {
  AddAnimationClipAsync0(anim, PathOf(path), std::move(callback));
}

kiln::RuntimeAnimatorController* ResCache::SetAnimatorController(kiln::Animator* animator, const std::string& path) {
  return Get<RuntimeAnimatorControllerLoaded>(
      path, typeid(kiln::RuntimeAnimatorController),
      [&](RuntimeAnimatorControllerLoaded& r) { r.animator = animator; },
      [](RuntimeAnimatorControllerLoaded& r) { return r.animatorController.get(); });
}

void ResCache::SetAnimatorControllerAsync(kiln::Animator* animator, const std::string& path, LoadDelegate callback) {
  Request<RuntimeAnimatorControllerLoaded>(path, typeid(kiln::RuntimeAnimatorController), std::move(callback), false,
                                           SyncUnlessRemote(path),
                                           [&](RuntimeAnimatorControllerLoaded& r) { r.animator = animator; });
}

kiln::Material* ResCache::SetMaterial(quarl::UIWidget* uiWidget, const std::string& path) {
  return Get<MaterialLoaded>(
      path, typeid(kiln::Material), [&](MaterialLoaded& r) { r.uiWidget = uiWidget; },
      [](MaterialLoaded& r) { return r.material.get(); });
}

kiln::Material* ResCache::SetMaterial(kiln::Renderer* renderer, const std::string& path) {
  return Get<MaterialLoaded>(
      path, typeid(kiln::Material), [&](MaterialLoaded& r) { r.renderer = renderer; },
      [](MaterialLoaded& r) { return r.material.get(); });
}

// The same record type and asset class as both SetMaterial forms; only the field that is filled
// differs. With `go` set, and neither widget nor renderer, the request is for a copy.
kiln::Material* ResCache::LoadInstanceMaterial(kiln::GameObject* go, const std::string& path) {
  return Get<MaterialLoaded>(
      path, typeid(kiln::Material), [&](MaterialLoaded& r) { r.go = go; },
      [](MaterialLoaded& r) { return r.material.get(); });
}

void ResCache::AddPostProcessing(kiln::GameObject* parent, const std::string& path) {
  Request<PostprocessingLoaded>(path, typeid(kiln::VolumeProfile), nullptr, false, LoaderMode::Sync,
                                [&](PostprocessingLoaded& r) { r.parent = parent; });
}

void ResCache::AddPostProcessingAsync(kiln::GameObject* parent, const std::string& path, LoadDelegate callback) {
  Request<PostprocessingLoaded>(path, typeid(kiln::VolumeProfile), std::move(callback), false, LoaderMode::Async,
                                [&](PostprocessingLoaded& r) { r.parent = parent; });
}

std::optional<std::vector<kiln::Mesh*>> ResCache::LoadMeshes(kiln::GameObject* go, const std::string& path) {
  MeshesLoaded& record = AbstractLoaded::AutoNew<MeshesLoaded>(path, false, nullptr);
  record.go = go;
  ResManager::LoadAllAssets<kiln::Mesh>(path, record, false, true, LoaderMode::Sync);
  // Stays without a value when the record got no meshes. An entry that loaded but holds no mesh
  // gives an empty vector instead, so callers can tell the two apart.
  std::optional<std::vector<kiln::Mesh*>> meshes;
  if (record.meshes) {
    meshes.emplace();
    for (const auto& mesh : *record.meshes) meshes->push_back(mesh.get());
  }
  // Only after the pointers are copied out: a returned record may serve another request and must
  // not be read again.
  AbstractLoaded::ReturnLoaded(record);
  return meshes;
}

void ResCache::LoadMeshesAsync(kiln::GameObject* go, const std::string& path, LoadAllDelegate callback) {
  // Unlike LoadMeshes, this does not return the record itself, since a download may still need it
  // after the call ends.
  MeshesLoaded& record = AbstractLoaded::AutoNew<MeshesLoaded>(path, true, nullptr);
  record.go = go;
  // Set before the load starts, because a Sync load can finish inside the LoadAllAssets call.
  record.callback = std::move(callback);
  ResManager::LoadAllAssets<kiln::Mesh>(path, record, false, true, SyncUnlessRemote(path));
}

kiln::ShaderVariantCollection* ResCache::LoadShaderVariantCollection(kiln::GameObject* go, const std::string& path) {
  return Get<ShaderVariantCollectionLoaded>(
      path, typeid(kiln::ShaderVariantCollection), [&](ShaderVariantCollectionLoaded& r) { r.go = go; },
      [](ShaderVariantCollectionLoaded& r) { return r.svc.get(); });
}

void ResCache::LoadShaderVariantCollectionAsync(kiln::GameObject* go, const std::string& path,
                                                LoadDelegate callback) {
  Request<ShaderVariantCollectionLoaded>(path, typeid(kiln::ShaderVariantCollection), std::move(callback), false,
                                         LoaderMode::Async, [&](ShaderVariantCollectionLoaded& r) { r.go = go; });
}

kiln::AudioClip* ResCache::LoadAudioClip(const std::string& path) {
  // A clip has no target to fill in and so nothing that could keep its reference; the wrapped
  // callback counts it as the caller's, even though none was passed.
  return Get<AudioClipLoaded>(
      path, typeid(kiln::AudioClip), [](AudioClipLoaded&) {}, [](AudioClipLoaded& r) { return r.audioClip.get(); },
      KeptByCaller(nullptr));
}

void ResCache::LoadAudioClipAsync(const std::string& path, LoadDelegate callback) {
  Request<AudioClipLoaded>(path, typeid(kiln::AudioClip), KeptByCaller(std::move(callback)), false, LoaderMode::Async,
                           [](AudioClipLoaded&) {});
}

}  // namespace vorn

#include "res/asset_loadeds.h"

#include "res/abstract_loader.h"
#include "res/loaded_targets.h"

namespace vorn {

void PostprocessingLoaded::OnLoaded(const std::string& url, bool, const LoaderResult& resultObj,
                                    const std::shared_ptr<AbstractLoader>& loader) {
  auto* profile = dynamic_cast<kiln::VolumeProfile*>(resultObj.object());
  if (!loader) {
    profile = nullptr;
  } else {
    kiln::GameObject* holder = parent.get();
    kiln::Volume* volume = holder ? holder->GetComponent<kiln::Volume>() : nullptr;
    if (volume) {
      volume->set_profile(profile);
      LoadedTargets::Current().Register(*holder, loader);
    } else {
      loader->Release();
      profile = nullptr;
    }
  }
  if (callback) callback(profile != nullptr, profile, loader, url);
}

void PostprocessingLoaded::Reset() {
  AbstractLoaded::Reset();
  parent.reset();
}

void MeshesLoaded::OnLoaded(const std::string& url, bool, const LoaderResult&,
                            const std::shared_ptr<AbstractLoader>& loader) {
  if (loader && KeepOnHolder(go.get(), loader)) {
    if (auto loaded = loader->GetResultObjects<kiln::Mesh>()) meshes.emplace(loaded->begin(), loaded->end());
  }
  if (!callback) return;
  std::vector<kiln::Object*> objs;
  if (meshes) {
    objs.reserve(meshes->size());
    for (const auto& mesh : *meshes) objs.push_back(mesh.get());
  }
  callback(meshes.has_value(), objs, loader, url);
}

void MeshesLoaded::Reset() {
  AbstractLoaded::Reset();
  go.reset();
  meshes.reset();
  callback = nullptr;
}

void ShaderVariantCollectionLoaded::OnLoaded(const std::string& url, bool, const LoaderResult& resultObj,
                                             const std::shared_ptr<AbstractLoader>& loader) {
  if (loader && KeepOnHolder(go.get(), loader)) svc = dynamic_cast<kiln::ShaderVariantCollection*>(resultObj.object());
  if (callback) callback(svc.get() != nullptr, svc.get(), loader, url);
}

void ShaderVariantCollectionLoaded::Reset() {
  AbstractLoaded::Reset();
  go.reset();
  svc.reset();
}

void AudioClipLoaded::OnLoaded(const std::string& url, bool, const LoaderResult& resultObj,
                               const std::shared_ptr<AbstractLoader>& loader) {
  if (loader) audioClip = dynamic_cast<kiln::AudioClip*>(resultObj.object());
  if (callback) callback(audioClip.get() != nullptr, audioClip.get(), loader, url);
}

void AudioClipLoaded::Reset() {
  AbstractLoaded::Reset();
  audioClip.reset();
}

}  // namespace vorn

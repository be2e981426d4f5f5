/*
 * Completes three kinds of texture request by handing the loader to the holding object and casting
 * the loaded object to the type the record expects. A result of another type becomes null, and the
 * two records that call back report that null instead of the success flag passed in. The Reset
 * methods run the base class's first and then drop the record's own references.
 */
#include "res/texture_loadeds.h"

#include "kiln/render_settings.h"
#include "res/abstract_loader.h"
#include "res/loaded_targets.h"

namespace vorn {

void RenderTextureLoaded::OnLoaded(const std::string&, bool, const LoaderResult& resultObj,
                                   const std::shared_ptr<AbstractLoader>& loader) {
  if (loader && KeepOnHolder(go.get(), loader)) texture = dynamic_cast<kiln::RenderTexture*>(resultObj.object());
}

void RenderTextureLoaded::Reset() {
  AbstractLoaded::Reset();
  go.reset();
  texture.reset();
}

void CubemapLoaded::OnLoaded(const std::string& url, bool, const LoaderResult& resultObj,
                             const std::shared_ptr<AbstractLoader>& loader) {
  if (loader) {
    kiln::GameObject* holder = go.get();
    if (!holder) {
      loader->Release();
    } else {
      texture = dynamic_cast<kiln::Cubemap*>(resultObj.object());
      // Without set the record names no owner, so isDirty plays no part and the cubemap is simply
      // kept.
      if (!set) {
        LoadedTargets::Current().Register(*holder, loader);
      } else if (isDirty) {
        loader->Release();
      } else {
        // Registering comes before the settings change, so the cubemap is already held when the
        // scene starts to use it.
        LoadedTargets::Current().Register(*holder, loader);
        kiln::RenderSettings& settings = kiln::RenderSettings::Of(holder->engine());
        settings.defaultReflectionMode = kiln::DefaultReflectionMode::Custom;
        settings.customReflection = texture.get();
      }
    }
  }
  if (callback) callback(texture.get() != nullptr, texture.get(), loader, url);
}

void CubemapLoaded::Reset() {
  AbstractLoaded::Reset();
  go.reset();
  texture.reset();
  set = false;
}

void TextureLoaded::OnLoaded(const std::string& url, bool, const LoaderResult& resultObj,
                             const std::shared_ptr<AbstractLoader>& loader) {
  if (loader && KeepOnHolder(go.get(), loader)) texture = dynamic_cast<kiln::Texture*>(resultObj.object());
  if (callback) callback(texture.get() != nullptr, texture.get(), loader, url);
}

void TextureLoaded::Reset() {
  AbstractLoaded::Reset();
  go.reset();
  texture.reset();
}

}  // namespace vorn

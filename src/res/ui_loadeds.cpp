/*
 * Puts a loaded atlas or texture on a UI widget once its request finishes. The loader ends up
 * either registered with the widget's object or released, because the widget is gone or the
 * request was overtaken. The loading indicator goes first and the callback comes last, so the
 * callback sees the widget already updated.
 */
#include "res/ui_loadeds.h"

#include "kiln/assets/texture.h"
#include "kiln/game_object.h"
#include "quarl/ui_atlas.h"
#include "res/abstract_loader.h"
#include "res/loaded_targets.h"

namespace vorn {

void UISpriteLoaded::OnLoaded(const std::string& url, bool, const LoaderResult& resultObj,
                              const std::shared_ptr<AbstractLoader>& loader) {
  quarl::UISprite* widget = uiSprite.get();
  auto* prefab = dynamic_cast<kiln::GameObject*>(resultObj.object());
  if (loader) {
    if (!widget) {
      loader->Release();
    } else {
      if (showLoading) LoadedTargets::Current().RemoveLoadingSprite(*widget);
      // A null prefab has no atlas to read, and a dirty record would paint over the widget's newer
      // picture.
      if (prefab && !isDirty) {
        LoadedTargets::Current().Register(widget->gameObject(), loader);
        // The atlas goes on before the name, which picks a sprite in it.
        widget->set_atlas(prefab->GetComponent<quarl::UIAtlas>());
        widget->set_spriteName(spriteName);
      } else {
        loader->Release();
      }
    }
  }
  if (!callback) return;
  if (widget) callback(prefab != nullptr, prefab, loader, url);
  else callback(false, nullptr, loader, url);
}

void UISpriteLoaded::Reset() {
  AbstractLoaded::Reset();
  uiSprite.reset();
  spriteName.clear();
  showLoading = false;
}

void UITextureLoaded::OnLoaded(const std::string& url, bool, const LoaderResult& resultObj,
                               const std::shared_ptr<AbstractLoader>& loader) {
  auto* texture = dynamic_cast<kiln::Texture*>(resultObj.object());
  quarl::UITexture* widget = uiTexture.get();
  if (!loader) {
    // Without a loader nothing holds the texture, so the callback reports none.
    texture = nullptr;
  } else if (!widget) {
    loader->Release();
    texture = nullptr;
  } else {
    if (showLoading) LoadedTargets::Current().RemoveLoadingSprite(*widget);
    if (isDirty) {
      loader->Release();
    } else {
      LoadedTargets::Current().Register(widget->gameObject(), loader);
      widget->set_mainTexture(texture);
    }
  }
  if (callback) callback(texture != nullptr, texture, loader, url);
}

void UITextureLoaded::Reset() {
  AbstractLoaded::Reset();
  uiTexture.reset();
  showLoading = false;
}

}  // namespace vorn

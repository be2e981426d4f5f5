/*
 * Handles the arrival of a loaded atlas template: takes the MulSpriteAtlas from it, settles who
 * keeps the loader and reports through the callback. SpriteLoaded draws one sprite, while
 * MulSpriteAtlasLoaded hands out the atlas itself.
 */
#include "res/sprite_loadeds.h"

#include "kiln/game_object.h"
#include "res/abstract_loader.h"
#include "res/loaded_targets.h"

namespace vorn {

void SpriteLoaded::OnLoaded(const std::string& url, bool, const LoaderResult& resultObj,
                            const std::shared_ptr<AbstractLoader>& loader) {
  auto* prefab = dynamic_cast<kiln::GameObject*>(resultObj.object());
  MulSpriteAtlas* multi = prefab ? prefab->GetComponent<MulSpriteAtlas>() : nullptr;
  if (multi) sprite = multi->GetSprite(name);
  if (loader) {
    kiln::SpriteRenderer* renderer = spriteRenderer.get();
    // The loader is either registered with the renderer's object or released, never both. A dirty
    // request or a renderer that is gone draws nothing, yet the callback below still runs.
    if (multi && renderer && !isDirty) {
      LoadedTargets::Current().Register(renderer->gameObject(), loader);
      multi->SetSprite(*renderer, name, option, sortingOrder, needZOff, needZWrite);
    } else {
      loader->Release();
    }
  }
  if (callback) callback(sprite.get() != nullptr, sprite.get(), loader, url);
}

void SpriteLoaded::Reset() {
  AbstractLoaded::Reset();
  spriteRenderer.reset();
  name.clear();
  // No SpriteAtlas option is 0, so GetMaterial answers it with the base material.
  option = 0;
  sortingOrder = 0;
  needZOff = false;
  needZWrite = false;
  sprite.reset();
}

void MulSpriteAtlasLoaded::OnLoaded(const std::string& url, bool, const LoaderResult& resultObj,
                                    const std::shared_ptr<AbstractLoader>& loader) {
  if (loader && KeepOnHolder(go.get(), loader)) {
    auto* prefab = dynamic_cast<kiln::GameObject*>(resultObj.object());
    atlas = prefab ? prefab->GetComponent<MulSpriteAtlas>() : nullptr;
  }
  // The flag tells only whether the object is still there; the atlas passed beside it may be null.
  if (callback) callback(go.get() != nullptr, atlas.get(), loader, url);
}

void MulSpriteAtlasLoaded::Reset() {
  AbstractLoaded::Reset();
  go.reset();
  atlas.reset();
}

}  // namespace vorn

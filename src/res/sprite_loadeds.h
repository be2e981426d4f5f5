#pragma once
// The records of requests for world-sprite atlases: one puts a sprite and
// its option material on a sprite renderer, one hands the atlas itself to
// an object that keeps the template referenced. Main thread only.

#include <string>

#include "kiln/object.h"
#include "kiln/rendering.h"
#include "res/abstract_loaded.h"
#include "res/sprite_atlas.h"

namespace vorn {

class SpriteLoaded : public AbstractLoaded {
 public:
  kiln::Ref<kiln::SpriteRenderer> spriteRenderer;
  std::string name;
  int option = 0;
  int sortingOrder = 0;
  bool needZOff = false;
  bool needZWrite = false;
  kiln::Ref<kiln::Sprite> sprite;  // the result

  // The callback gets (sprite present, sprite).
  void OnLoaded(const std::string& url, bool isSuccess, const LoaderResult& resultObj,
                const std::shared_ptr<AbstractLoader>& loader) override;
  kiln::Object* GetOwner() const override { return spriteRenderer.get(); }
  void Reset() override;
};

class MulSpriteAtlasLoaded : public AbstractLoaded {
 public:
  kiln::Ref<kiln::GameObject> go;
  kiln::Ref<MulSpriteAtlas> atlas;  // the result

  // The callback gets (object still there, atlas).
  void OnLoaded(const std::string& url, bool isSuccess, const LoaderResult& resultObj,
                const std::shared_ptr<AbstractLoader>& loader) override;
  void Reset() override;
};

}  // namespace vorn

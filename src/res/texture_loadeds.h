#pragma once
// The records of requests for a render texture, a cubemap (optionally made
// the scene's custom reflection, the newest such request per object alone
// applying) and a texture, each kept referenced by an object. Main thread
// only.

#include "kiln/assets/cubemap.h"
#include "kiln/assets/texture.h"
#include "kiln/game_object.h"
#include "kiln/object.h"
#include "kiln/render_texture.h"
#include "res/abstract_loaded.h"

namespace vorn {

class RenderTextureLoaded : public AbstractLoaded {
 public:
  kiln::Ref<kiln::GameObject> go;
  kiln::Ref<kiln::RenderTexture> texture;  // the result

  // Never calls the callback.
  void OnLoaded(const std::string& url, bool isSuccess, const LoaderResult& resultObj,
                const std::shared_ptr<AbstractLoader>& loader) override;
  void Reset() override;
};

class CubemapLoaded : public AbstractLoaded {
 public:
  kiln::Ref<kiln::GameObject> go;
  kiln::Ref<kiln::Cubemap> texture;  // the result
  bool set = false;                   // apply as the scene's reflection

  // The callback gets (cubemap present, cubemap).
  void OnLoaded(const std::string& url, bool isSuccess, const LoaderResult& resultObj,
                const std::shared_ptr<AbstractLoader>& loader) override;
  kiln::Object* GetOwner() const override { return set ? go.get() : nullptr; }
  void Reset() override;
};

class TextureLoaded : public AbstractLoaded {
 public:
  kiln::Ref<kiln::GameObject> go;
  kiln::Ref<kiln::Texture> texture;  // the result

  // The callback gets (texture present, texture).
  void OnLoaded(const std::string& url, bool isSuccess, const LoaderResult& resultObj,
                const std::shared_ptr<AbstractLoader>& loader) override;
  void Reset() override;
};

}  // namespace vorn

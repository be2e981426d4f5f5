#pragma once
// The records of requests for a post-processing profile (put on the
// parent's volume), every mesh of a package entry, a shader variant
// collection and an audio clip. Main thread only.

#include <optional>
#include <vector>

#include "kiln/assets/audio_clip.h"
#include "kiln/assets/mesh.h"
#include "kiln/assets/shader_variant_collection.h"
#include "kiln/game_object.h"
#include "kiln/object.h"
#include "kiln/render_settings.h"
#include "res/abstract_loaded.h"

namespace vorn {

class PostprocessingLoaded : public AbstractLoaded {
 public:
  kiln::Ref<kiln::GameObject> parent;

  // The profile goes on the parent's volume; without one the result counts
  // as none. The callback gets (profile present, profile). The dirty flag
  // is not read.
  void OnLoaded(const std::string& url, bool isSuccess, const LoaderResult& resultObj,
                const std::shared_ptr<AbstractLoader>& loader) override;
  kiln::Object* GetOwner() const override { return parent.get(); }
  void Reset() override;
};

class MeshesLoaded : public AbstractLoaded {
 public:
  kiln::Ref<kiln::GameObject> go;
  // Every result object of the loader as a mesh (null where one is not).
  std::optional<std::vector<kiln::Ref<kiln::Mesh>>> meshes;
  // Its own callback, in place of the base's: (meshes present, meshes).
  LoadAllDelegate callback;

  void OnLoaded(const std::string& url, bool isSuccess, const LoaderResult& resultObj,
                const std::shared_ptr<AbstractLoader>& loader) override;
  void Reset() override;
};

class ShaderVariantCollectionLoaded : public AbstractLoaded {
 public:
  kiln::Ref<kiln::GameObject> go;
  kiln::Ref<kiln::ShaderVariantCollection> svc;  // the result

  // The callback gets (collection present, collection).
  void OnLoaded(const std::string& url, bool isSuccess, const LoaderResult& resultObj,
                const std::shared_ptr<AbstractLoader>& loader) override;
  void Reset() override;
};

class AudioClipLoaded : public AbstractLoaded {
 public:
  kiln::Ref<kiln::AudioClip> audioClip;  // the result

  // The loader's reference is neither kept on a target nor given back: the
  // clip stays loaded until the loaders are reset. The callback gets (clip
  // present, clip).
  void OnLoaded(const std::string& url, bool isSuccess, const LoaderResult& resultObj,
                const std::shared_ptr<AbstractLoader>& loader) override;
  void Reset() override;
};

}  // namespace vorn

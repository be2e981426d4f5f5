#pragma once
// A picture of the persistent data folder as a texture, cached by texture
// name in the current engine so it is read and decoded once. Main thread.

#include <memory>
#include <string>

#include "kiln/assets/texture.h"

namespace vorn {

class WebTexture {
 public:
  static constexpr const char* kTag = "WebTexture";

  kiln::Ref<kiln::Texture2D> mTexture;

  // The texture cached under `textureName` whatever `path` it came from, or
  // one decoded from the picture at `path` (relative to the persistent data
  // folder) and cached. Null, with a warning that says why, when the file
  // is missing, not a picture, too large or outside the folder; a failure
  // is not cached.
  static std::shared_ptr<const WebTexture> LoadImage(const std::string& path, const std::string& textureName,
                                                     kiln::TextureFormat textureFormat);
  // Forgets every cached texture; widgets showing one keep it.
  static void Clear();
};

}  // namespace vorn

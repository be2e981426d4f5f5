#pragma once
// A picture of the persistent data folder as a one-sprite atlas: its
// texture, a material that shows it and the sprite record covering it.
// Atlases are cached by sprite name in the current engine, so a picture is
// read and decoded once however many widgets show it. Main thread.

#include <memory>
#include <string>

#include "kiln/assets/material.h"
#include "kiln/assets/texture.h"
#include "quarl/ui_atlas.h"

namespace vorn {

class WebAtlas {
 public:
  static constexpr const char* kTag = "WebAtlas";
  static constexpr const char* kShaderName = "Unlit/Transparent Colored";

  kiln::Ref<kiln::Texture2D> mTexture;
  kiln::Ref<kiln::Material> mMaterial;
  quarl::UISpriteData mSpriteData;

  // The atlas cached under `spriteName` whatever `path` it came from, or
  // one built from the picture at `path` (relative to the persistent data
  // folder) and cached. Null, with a warning that says why, when the file
  // is missing, not a picture, too large or outside the folder; a failure
  // is not cached.
  static std::shared_ptr<const WebAtlas> LoadImage(const std::string& path, const std::string& spriteName,
                                                   kiln::TextureFormat textureFormat);
  // Forgets every cached atlas; widgets showing one keep it.
  static void Clear();
};

}  // namespace vorn

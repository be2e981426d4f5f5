#pragma once
// A picture file of the persistent data folder decoded into a new texture:
// the shared first steps of web atlases and web textures.

#include <string>

#include "kiln/assets/texture.h"

namespace kiln {
class Engine;
}

namespace vorn {

// The current engine, whose instances hold the picture caches;
// std::logic_error naming `user` without one.
kiln::Engine& PictureEngine(const char* user);

// A new texture named `name`, of `format` without mipmaps, holding the PNG
// or JPEG picture at `path` (relative to the persistent data folder). An
// RGB24 texture has no alpha, so every pixel reads opaque. Null, with
// nothing logged, when the path would leave the folder, the file is
// missing or unreadable, or it is not a picture.
kiln::Texture2D* LoadWebPicture(kiln::Engine& engine, const std::string& path, const std::string& name,
                                kiln::TextureFormat format);

}  // namespace vorn

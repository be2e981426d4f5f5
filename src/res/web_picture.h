#pragma once
// A picture file of the persistent data folder decoded into a new texture:
// the shared first steps of web atlases and web textures.

#include <string>

#include "kiln/assets/texture.h"
#include "kiln/expected.h"

namespace kiln {
class Engine;
}

namespace vorn {

// No phone shows a texture wider or taller than this; it also bounds what
// a small file that claims a huge picture can make the decoder allocate.
inline constexpr int kMaxWebPictureSide = 4096;

// A new texture named `name`, of `format` without mipmaps, holding the PNG
// or JPEG picture at `path` (relative to the persistent data folder). An
// RGB24 texture has no alpha, so every pixel reads opaque. The reason,
// and no texture, when the path would leave the folder, the file is
// missing or unreadable, it is not a picture, or the picture is larger
// than kMaxWebPictureSide a side.
kiln::Expected<kiln::Texture2D*> LoadWebPicture(kiln::Engine& engine, const std::string& path,
                                                const std::string& name, kiln::TextureFormat format);

// The warning of a picture that could not be made, tagged with the class
// that was asked for it.
void LogPictureFailure(const char* tag, const std::string& path, const std::string& reason);

}  // namespace vorn

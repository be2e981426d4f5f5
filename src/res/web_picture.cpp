#include "res/web_picture.h"

#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "core/contained_path.h"
#include "core/file_utils.h"
#include "core/vorn_def.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

// Checked here as well as in the file layer, because that one logs a
// refusal and these pictures fail without a word.
std::optional<Bytes> ReadPicture(const std::string& path) {
  if (!ContainedPath(VornDef::DataPath(), path, BaseUse::Refuse)) return std::nullopt;
  try {
    return FileUtils::ReadFileBytesInData(path);
  } catch (const std::system_error&) {
    return std::nullopt;  // exists but cannot be read
  }
}

}  // namespace

kiln::Engine& PictureEngine(const char* user) {
  kiln::Engine* engine = kiln::Engine::Current();
  if (!engine) throw std::logic_error(std::string(user) + " needs a current engine");
  return *engine;
}

kiln::Texture2D* LoadWebPicture(kiln::Engine& engine, const std::string& path, const std::string& name,
                                kiln::TextureFormat format) {
  const auto bytes = ReadPicture(path);
  if (!bytes) return nullptr;
  // The engine's decoder picks the format from the picture, so decode aside
  // and copy into a texture of the format asked for; a failed decode then
  // leaves no texture behind.
  kiln::Texture2D decoded;
  if (!decoded.LoadImage(*bytes)) return nullptr;
  const std::vector<kiln::Color32> pixels = decoded.GetPixels32();
  auto& texture = engine.CreateObject<kiln::Texture2D>(name, 0, 0, format, false);
  texture.Reinitialize(decoded.width(), decoded.height());
  texture.SetPixels32(pixels);
  texture.Apply();
  return &texture;
}

}  // namespace vorn

#include "res/web_picture.h"

#include <fmt/format.h>

#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "core/file_utils.h"
#include "core/vorn_log.h"
#include "kiln/assets/image_codec.h"
#include "kiln/contained_path.h"
#include "kiln/engine.h"
#include "kiln/text.h"

namespace vorn {
namespace {

// The name is checked here as well as in the file layer, which would log
// a refusal of its own beside the picture's.
kiln::Expected<Bytes> ReadPicture(const std::string& path) {
  if (auto name = kiln::NormalName(path); !name) return kiln::Failure{name.error()};
  try {
    if (auto bytes = FileUtils::ReadFileBytesInData(path)) return std::move(*bytes);
    return kiln::Failure{"no such file in the data folder"};
  } catch (const std::system_error& e) {
    return kiln::Failure{e.code().message()};
  }
}

}  // namespace

kiln::Expected<kiln::Texture2D*> LoadWebPicture(kiln::Engine& engine, const std::string& path,
                                                const std::string& name, kiln::TextureFormat format) {
  auto bytes = ReadPicture(path);
  if (!bytes) return kiln::Failure{bytes.error()};
  // Refused on the header's word, before anything is decoded.
  if (const auto size = kiln::image_codec::Measure(*bytes);
      size && (size->width > kMaxWebPictureSide || size->height > kMaxWebPictureSide))
    return kiln::Failure{fmt::format("picture of {}x{} is larger than {} a side", size->width, size->height,
                                     kMaxWebPictureSide)};
  // The engine's decoder picks the format from the picture, so decode aside
  // and copy into a texture of the format asked for; a failed decode then
  // leaves no texture behind.
  kiln::Texture2D decoded;
  if (!decoded.LoadImage(*bytes)) return kiln::Failure{"not a whole PNG or JPEG picture"};
  const std::vector<kiln::Color32> pixels = decoded.GetPixels32();
  auto& texture = engine.CreateObject<kiln::Texture2D>(name, 0, 0, format, false);
  texture.Reinitialize(decoded.width(), decoded.height());
  texture.SetPixels32(pixels);
  texture.Apply();
  return &texture;
}

void LogPictureFailure(const char* tag, const std::string& path, const std::string& reason) {
  VornLog::Warning(tag, "picture {0} not loaded: {1}", kiln::QuotedName(path), reason);
}

}  // namespace vorn

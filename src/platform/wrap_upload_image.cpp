/*
 * Publishes the picture copies to scripts. Upload and Download are bound directly and return
 * nothing, while the two byte functions are wrapped to turn an Expected into a value or nil with a
 * reason.
 */
#include "platform/wrap_upload_image.h"

#include <optional>
#include <string>
#include <string_view>

#include "lbind/lbind.h"
#include "platform/upload_image.h"

namespace vorn {
namespace {

// Failures come back as nil and the reason.
std::optional<std::string> ImageToByte(std::string_view path, lbind::Out<std::string> error) {
  auto bytes = UploadImage::ImageToByte(path);
  if (!bytes) {
    error = bytes.error();
    return std::nullopt;
  }
  // Moves the bytes out of the local result, sparing a copy of the whole picture.
  return std::move(*bytes);
}

std::optional<bool> WriteToPath(std::string_view bytes, std::string_view newPath, lbind::Out<std::string> error) {
  auto written = UploadImage::WriteToPath(bytes, newPath);
  if (!written) {
    error = written.error();
    return std::nullopt;
  }
  // Gives success a value distinct from nil.
  return true;
}

}  // namespace

void RegisterUploadImage(lbind::State& state) {
  state.Global()
      .Class<UploadImage>("UploadImage")
      .Static<&UploadImage::Upload>("Upload")
      .Static<&UploadImage::Download>("Download")
      .Static<&ImageToByte>("ImageToByte")
      .Static<&WriteToPath>("WriteToPath");
}

}  // namespace vorn

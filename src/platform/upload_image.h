#pragma once
// UploadImage: on desktops, where no native picture picker or saver exists,
// pictures are copied as files and answered through the bridge's shared
// callback with the replies the native layer sends, two frames later.
//
// Every name is beneath the data folder ("..", absolute names and NULs are
// refused); a source that is missing or does not decode as a picture gets a
// failure reply ("status" 0 and an "error"), never a made-up size. Each
// upload gets a file name of its own and a reply wait of its own.
// Main thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "kiln/expected.h"

namespace vorn {

class UploadImage {
 public:
  static constexpr int32_t kUploadOpCode = 100002;
  static constexpr int32_t kDownloadOpCode = 103;
  static constexpr int kReplyFrames = 2;

  // Per engine: where the system's shared pictures go, and the UTC clock in
  // whole seconds since 1970.
  struct Settings {
    std::filesystem::path commonPictures;
    std::function<int64_t()> utcSeconds;
  };
  static Settings& settings();

  // Copies the picture at `path` (beneath the data folder) into the picture
  // folder as "upload_<seconds>.png".
  static void Upload(const std::string& path);
  // Copies the picture at `path` (beneath the data folder) to the shared
  // pictures folder as `name` + ".png".
  static void Download(const std::string& path, const std::string& name);

  // "\" reads as "/"; the name must then lie beneath the data folder (a NUL
  // is refused).
  static kiln::Expected<std::string> ImageToByte(std::string_view path);
  // Replaces the file at `newPath` (beneath the data folder) with `bytes`.
  static kiln::Expected<void> WriteToPath(std::string_view bytes, std::string_view newPath);
};

}  // namespace vorn

#pragma once
// The installed package's files through the native package reader. Paths
// are relative to the package's assets folder; with `isLua` a path is a Lua
// script's name as the script loader gives it.

#include <cstdint>
#include <string>
#include <vector>

#include "kiln/expected.h"

namespace vorn {

class ApkUtils {
 public:
  static bool IsFileExist(const std::string& path, bool isLua);
  static uint32_t GetFileSize(const std::string& path, bool isLua);
  // The whole file, as the package reader vouches for it; a failure when it
  // is missing or could not be read whole (damaged, encrypted, changed
  // during the read).
  static kiln::Expected<std::vector<uint8_t>> GetFileContent(const std::string& path, bool isLua);
  static std::string GetLuaStatus();
};

}  // namespace vorn

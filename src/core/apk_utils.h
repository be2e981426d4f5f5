#pragma once
// The installed package's files through the native package reader. Paths
// are relative to the package's assets folder; with `isLua` a path is a Lua
// script's name as the script loader gives it.

#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

class ApkUtils {
 public:
  static bool IsFileExist(const std::string& path, bool isLua);
  static uint32_t GetFileSize(const std::string& path, bool isLua);
  // The whole file; empty when it is missing.
  static std::vector<uint8_t> GetFileContent(const std::string& path, bool isLua);
  static std::string GetLuaStatus();
};

}  // namespace vorn

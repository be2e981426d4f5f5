#include "core/apk_utils.h"

#include <cstdlib>
#include <memory>

#include "ext/pkgreader/brevanko.h"

namespace vorn {

bool ApkUtils::IsFileExist(const std::string& path, bool isLua) {
  return DllAUIsFileExist(path.c_str(), isLua ? 1 : 0) != 0;
}

uint32_t ApkUtils::GetFileSize(const std::string& path, bool isLua) {
  return DllAUGetFileSize(path.c_str(), isLua ? 1 : 0);
}

std::vector<uint8_t> ApkUtils::GetFileContent(const std::string& path, bool isLua) {
  std::vector<uint8_t> bytes(GetFileSize(path, isLua));
  if (!bytes.empty()) DllAUGetFileContent(path.c_str(), bytes.data(), isLua ? 1 : 0);
  return bytes;
}

std::string ApkUtils::GetLuaStatus() {
  std::unique_ptr<char, decltype(&std::free)> status(DllAUGetLuaStatus(), &std::free);
  return status ? std::string(status.get()) : std::string();
}

}  // namespace vorn

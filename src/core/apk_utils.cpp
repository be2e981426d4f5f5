#include "core/apk_utils.h"

#include <fmt/format.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "ext/pkgreader/brevanko.h"
#include "kiln/contained_path.h"

namespace vorn {

namespace {
// The C interface would cut such a name at its NUL and find another file.
bool PassesToC(const std::string& path) { return path.find('\0') == std::string::npos; }
}  // namespace

bool ApkUtils::IsFileExist(const std::string& path, bool isLua) {
  return PassesToC(path) && DllAUIsFileExist(path.c_str(), isLua ? 1 : 0) != 0;
}

uint32_t ApkUtils::GetFileSize(const std::string& path, bool isLua) {
  return PassesToC(path) ? DllAUGetFileSize(path.c_str(), isLua ? 1 : 0) : 0;
}

kiln::Expected<std::vector<uint8_t>> ApkUtils::GetFileContent(const std::string& path, bool isLua) {
  const std::string name = kiln::QuotedName(path);
  if (!PassesToC(path)) return kiln::Failure{fmt::format("package path {} holds a NUL", name)};
  if (!IsFileExist(path, isLua)) return kiln::Failure{fmt::format("no file {} in the package", name)};
  try {
    // The reader checks the size it reports against the package, so this
    // is never more than the file can really hold.
    std::vector<uint8_t> bytes(GetFileSize(path, isLua));
    if (!DllAUGetFileContent(path.c_str(), bytes.data(), isLua ? 1 : 0))
      return kiln::Failure{fmt::format("the package reader could not read {} whole", name)};
    return bytes;
  } catch (const std::bad_alloc&) {
    return kiln::Failure{fmt::format("not enough memory to read {} from the package", name)};
  }
}

std::string ApkUtils::GetLuaStatus() {
  std::unique_ptr<char, decltype(&std::free)> status(DllAUGetLuaStatus(), &std::free);
  return status ? std::string(status.get()) : std::string();
}

}  // namespace vorn

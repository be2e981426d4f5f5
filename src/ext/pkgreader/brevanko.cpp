#include "ext/pkgreader/brevanko.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "ext/pkgreader/package_reader.h"

using ext::pkgreader::PackageReader;

namespace {
// The buffer handed to DllAUGetFileContent has no length of its own: it was
// sized by this thread's last DllAUGetFileSize. Only a fill of that same
// path and size is safe, whatever happened to the file in between.
struct LastSize {
  std::string path;
  int32_t is_lua = 0;
  uint32_t size = 0;
};
thread_local LastSize last_size;
}  // namespace

extern "C" {

int32_t DllAUIsFileExist(const char* path, int32_t isLua) {
  return path && PackageReader::Instance().Exists(path, isLua != 0) ? 1 : 0;
}

uint32_t DllAUGetFileSize(const char* path, int32_t isLua) {
  if (!path) return 0;
  const auto size = PackageReader::Instance().Size(path, isLua != 0);
  last_size = {path, isLua, size ? *size : 0};
  return last_size.size;
}

int32_t DllAUGetFileContent(const char* path, uint8_t* buffer, int32_t isLua) {
  if (!path || last_size.path != path || last_size.is_lua != isLua) return 0;
  if (!buffer && last_size.size != 0) return 0;
  // ReadInto refuses a file whose size is no longer the one reported, and
  // an empty buffer is filled only for a file that is really empty.
  return PackageReader::Instance().ReadInto(path, isLua != 0, std::span<uint8_t>(buffer, last_size.size)) ? 1 : 0;
}

char* DllAUGetLuaStatus(void) {
  const std::string status = PackageReader::Instance().Status();
  char* out = static_cast<char*>(std::malloc(status.size() + 1));
  if (out) std::memcpy(out, status.c_str(), status.size() + 1);
  return out;
}

}  // extern "C"

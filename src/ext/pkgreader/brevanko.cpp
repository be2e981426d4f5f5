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
  const uint32_t size = PackageReader::Instance().Size(path, isLua != 0).value_or(0);
  last_size = {path, isLua, size};
  return size;
}

void DllAUGetFileContent(const char* path, uint8_t* buffer, int32_t isLua) {
  if (!path || !buffer || last_size.path != path || last_size.is_lua != isLua || last_size.size == 0) return;
  // ReadInto refuses a file whose size is no longer the one reported.
  PackageReader::Instance().ReadInto(path, isLua != 0, std::span<uint8_t>(buffer, last_size.size));
}

char* DllAUGetLuaStatus(void) {
  const std::string status = PackageReader::Instance().Status();
  char* out = static_cast<char*>(std::malloc(status.size() + 1));
  if (out) std::memcpy(out, status.c_str(), status.size() + 1);
  return out;
}

}  // extern "C"

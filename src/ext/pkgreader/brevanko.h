#pragma once
// The package reader's C interface: files of the installed package by path
// relative to its assets folder, as zero-terminated UTF-8. With `isLua` set
// the path is a Lua script's name as the script loader gives it ("ui/login"
// or "ui/login.lua"), found under the package's "Lua/" folder.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Non-zero when the file exists in the served package.
int32_t DllAUIsFileExist(const char* path, int32_t isLua);
// Size in bytes; 0 for a missing file.
uint32_t DllAUGetFileSize(const char* path, int32_t isLua);
// Fills `buffer`, which holds exactly the size DllAUGetFileSize reported;
// non-zero when it now holds the whole file, 0 when it could not be filled
// (missing, damaged, or changed since its size was asked).
int32_t DllAUGetFileContent(const char* path, uint8_t* buffer, int32_t isLua);
// What is served and how many Lua files it holds; malloc'ed, the caller frees it.
char* DllAUGetLuaStatus(void);

#ifdef __cplusplus
}
#endif

#pragma once
// The client's file layer. Every path is relative to one of four roots and
// each operation's name says which: Res (downloaded resources), File/Data
// (persistent data), App (the installed package, through ApkUtils), Root
// (the working folder on Android). Relative paths follow kiln's one rule
// for outside names (kiln/contained_path.h) and are opened beneath their
// root (kiln/root_folder.h), so no link leads them out; a refused path is
// logged and treated as a failure. Links are not files here: they are never
// read, listed or copied, and a delete removes the link alone. Whole-file
// writes are atomic. No state; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class Texture2D;
}

namespace vorn {

using Bytes = std::vector<uint8_t>;
using PathList = std::vector<std::string>;

class FileUtils {
 public:
  // --- path builders (no disk access) ---------------------------------------
  static std::string ConcatString(const std::vector<std::string>& texts);
  static std::string GetDataResPath(const std::string& p);
  static std::string GetDataResPath2(const std::string& p);
  static std::string GetDataPath(const std::string& p);
  static std::string GetAppResPath(const std::string& p);
  static std::string GetAppResPath2(const std::string& p);
  static std::string GetRootPath(const std::string& p);
  static std::string GetAppRawPath(const std::string& p);
  static std::string GetAppPath(const std::string& p);
  static std::string GetRelativeResPath(const std::string& p);
  // The content server's URL of a resource: base + res + "." + md5, with
  // what cannot stand in a URL path percent-encoded.
  static std::string GetCdnResPath(const std::string& res, const std::string& md5);
  static std::string GetResRootPath();

  // --- existence and size ------------------------------------------------------
  static bool IsResInApp(const std::string& p, bool isLua = false);
  static bool IsResInData(const std::string& p);
  static bool IsFileInApp(const std::string& p);
  static bool IsFileInData(const std::string& p);
  static bool IsFileInRoot(const std::string& p);
  static int64_t GetFileSizeByPath(const std::string& path);

  // --- reads (missing: none or empty text; a failing read of an existing
  // file throws) -------------------------------------------------------------
  static Bytes ReadResBytesInApp(const std::string& p);
  static std::string ReadResStringInApp(const std::string& p);
  static std::optional<Bytes> ReadResBytesInData(const std::string& p);
  static std::string ReadResStringInData(const std::string& p);
  static std::string ReadResStringInRoot(const std::string& p);
  static std::optional<Bytes> ReadResBytes(const std::string& p);
  static std::string ReadResString(const std::string& p);
  static Bytes ReadFileBytesInApp(const std::string& p);
  static std::string ReadFileStringInApp(const std::string& p);
  static std::optional<Bytes> ReadFileBytesInData(const std::string& p);
  static std::string ReadFileStringInData(const std::string& p);
  static std::string ReadFileStringInRoot(const std::string& p);
  static std::optional<Bytes> ReadShareFileBytesInData(const std::string& p);
  static std::string ReadShareFileStringInData(const std::string& p);
  static std::optional<Bytes> ReadFileBytesByPath(const std::string& path);
  // A new texture in the current engine; none when the file is missing or
  // is not a picture.
  static kiln::Texture2D* LoadTextureFromPath(const std::string& path);
  static std::string GetLuaStatus();

  // --- listings ------------------------------------------------------------------
  // JSON array of the file names in the persistent-data folder p.
  static std::string ListFiles(const std::string& p);
  static std::optional<PathList> GetResFullFilePaths(const std::string& dir = "");
  static std::optional<PathList> GetResTopFilePaths(const std::string& dir = "");
  static std::optional<PathList> GetResTopDirPaths(const std::string& dir = "");
  // "*" and "?" patterns; "*.*" matches every file. Option 0: top level, 1: all levels.
  static PathList GetFiles(const std::string& path, const std::string& searchPattern = "*.*",
                           int searchOption = 0);

  // --- writes: byte forms give false on failure, text forms throw ----------------
  static bool WriteRes(const std::string& p, const Bytes& bytes);
  static void WriteRes(const std::string& p, std::string_view text);
  static bool WriteFile(const std::string& p, const Bytes& bytes);
  static void WriteFile(const std::string& p, std::string_view text);
  static bool WriteFile2Root(const std::string& p, const Bytes& bytes);
  static void WriteFile2Root(const std::string& p, std::string_view text);
  static bool CreateResDirectory(const std::string& p);
  static bool CreateFileDirectory(const std::string& p);

  // --- deletes, copies, moves: false when missing or failed (logged) ------------
  static bool DeleteRes(const std::string& p);
  static bool DeleteFile(const std::string& p);
  static bool DeleteResDirectory(const std::string& p);
  static bool DeleteFileDirectory(const std::string& p);
  static bool DeleteFileDirectoryInRoot(const std::string& p);
  static bool CopyRes(const std::string& src, const std::string& dest);
  static bool CopyFile(const std::string& src, const std::string& dest);
  static bool CopyRes2File(const std::string& src, const std::string& dest);
  static bool MoveRes2File(const std::string& src, const std::string& dest);
  static bool CopyFile2Res(const std::string& src, const std::string& dest);
  static bool CopyFile2Root(const std::string& src, const std::string& dest);
  static bool CopyRootFile2Root(const std::string& src, const std::string& dest);
  static bool MoveRootFile2Root(const std::string& src, const std::string& dest);
  // Folder trees: false when the source folder is missing; errors throw.
  static bool CopyResDirectory(const std::string& src, const std::string& dest);
  static bool CopyFileDirectory(const std::string& src, const std::string& dest);
  static bool CopyRes2FileDirectory(const std::string& src, const std::string& dest);
  static bool CopyFile2ResDirectory(const std::string& src, const std::string& dest);

  static void LogError(const std::exception& exception, const std::string& path);
  static void LogError(const std::exception& exception, const std::string& src, const std::string& dest);
};

}  // namespace vorn

#include "core/file_utils.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>
#include <system_error>

#include "core/apk_utils.h"
#include "core/contained_path.h"
#include "core/vorn_conf.h"
#include "core/vorn_def.h"
#include "core/vorn_log.h"
#include "kiln/assets/texture.h"
#include "kiln/engine.h"
#include "kiln/file_system.h"

namespace vorn {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTag = "FileUtils";

kiln::FileSystem& Files() {
  // The engine's file layer (where tests inject faults); off the main
  // thread a plain one.
  if (kiln::Engine* engine = kiln::Engine::Current()) return engine->files();
  thread_local kiln::FileSystem plain;
  return plain;
}

void LogCode(std::error_code ec, const std::string& path) {
  FileUtils::LogError(std::system_error(ec), path);
}
void LogCode(std::error_code ec, const std::string& src, const std::string& dest) {
  FileUtils::LogError(std::system_error(ec), src, dest);
}

std::string ResBase() { return VornDef::DataResPathNoFileProtocol(); }
std::string DataBase() { return VornDef::DataPath(); }
std::string RootBase() { return VornDef::RootPath(); }

// The file a relative path names under `base`; none (logged) when refused.
std::optional<fs::path> Under(const std::string& base, const std::string& p, BaseUse use = BaseUse::Refuse) {
  std::string why;
  auto path = ContainedPath(base, p, use, &why);
  if (!path) FileUtils::LogError(std::invalid_argument(why), p);
  return path;
}

bool IsFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}
bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::string ToText(const Bytes& bytes) {
  size_t start = 0;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
}
Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
std::string TextOrEmpty(const std::optional<Bytes>& bytes) { return bytes ? ToText(*bytes) : std::string(); }

// Missing: none. Existing but unreadable: throws, so the caller sees it.
std::optional<Bytes> ReadExisting(const std::optional<fs::path>& path) {
  if (!path || !IsFile(*path)) return std::nullopt;
  std::error_code ec;
  auto text = kiln::FileSystem::ReadAll(*path, ec);
  if (!text) throw std::system_error(ec, path->string());
  return ToBytes(*text);
}

// Missing from the package: empty. Present but unreadable: throws.
Bytes ReadInApp(const std::string& path) {
  if (!ApkUtils::IsFileExist(path, false)) return {};
  auto bytes = ApkUtils::GetFileContent(path, false);
  if (!bytes) throw std::runtime_error(bytes.error());
  return std::move(*bytes);
}

std::error_code MakeParent(const fs::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  return ec;
}

std::error_code WriteWhole(const fs::path& file, std::span<const uint8_t> bytes) {
  if (auto ec = MakeParent(file)) return ec;
  return Files().WriteAtomic(file, std::as_bytes(bytes));
}

bool WriteBytes(const std::optional<fs::path>& file, const Bytes& bytes) {
  if (!file) return false;
  if (auto ec = WriteWhole(*file, bytes)) {
    LogCode(ec, file->string());
    return false;
  }
  return true;
}

void WriteText(const std::optional<fs::path>& file, const std::string& p, std::string_view text) {
  if (!file) throw std::invalid_argument("path refused: " + p);
  const auto* data = reinterpret_cast<const uint8_t*>(text.data());
  if (auto ec = WriteWhole(*file, std::span<const uint8_t>(data, text.size())))
    throw std::system_error(ec, file->string());
}

bool DeleteOne(const std::optional<fs::path>& file) {
  if (!file || !IsFile(*file)) return false;
  if (auto ec = Files().Remove(*file)) {
    LogCode(ec, file->string());
    return false;
  }
  return true;
}

bool DeleteTree(const std::optional<fs::path>& folder) {
  if (!folder || !IsFolder(*folder)) return false;
  std::error_code ec;
  fs::remove_all(*folder, ec);
  if (ec) {
    LogCode(ec, folder->string());
    return false;
  }
  return true;
}

std::error_code CopyWhole(const fs::path& src, const fs::path& dest) {
  std::error_code ec;
  auto text = kiln::FileSystem::ReadAll(src, ec);
  if (!text) return ec;
  const auto* data = reinterpret_cast<const uint8_t*>(text->data());
  return WriteWhole(dest, std::span<const uint8_t>(data, text->size()));
}

bool CopyOne(const std::optional<fs::path>& src, const std::optional<fs::path>& dest) {
  if (!src || !dest || !IsFile(*src)) return false;
  if (auto ec = CopyWhole(*src, *dest)) {
    LogCode(ec, src->string(), dest->string());
    return false;
  }
  return true;
}

// A rename replaces the destination in one step; across file systems the
// copy lands whole before the source goes.
bool MoveOne(const std::optional<fs::path>& src, const std::optional<fs::path>& dest) {
  if (!src || !dest || !IsFile(*src)) return false;
  std::error_code ec = MakeParent(*dest);
  if (!ec) ec = Files().Rename(*src, *dest);
  if (ec == std::errc::cross_device_link) {
    ec = CopyWhole(*src, *dest);
    if (!ec) ec = Files().Remove(*src);
  }
  if (ec) {
    LogCode(ec, src->string(), dest->string());
    return false;
  }
  return true;
}

void CopyTree(const fs::path& src, const fs::path& dest) {
  fs::create_directories(dest);
  for (const auto& entry : fs::directory_iterator(src)) {
    const fs::path target = dest / entry.path().filename();
    if (entry.is_directory()) {
      CopyTree(entry.path(), target);
    } else if (entry.is_regular_file()) {
      if (auto ec = CopyWhole(entry.path(), target)) throw std::system_error(ec, entry.path().string());
    }
  }
}

bool CopyFolder(const std::optional<fs::path>& src, const std::optional<fs::path>& dest) {
  if (!src || !IsFolder(*src)) return false;
  if (!dest) throw std::invalid_argument("destination refused");
  CopyTree(*src, *dest);
  return true;
}

template <class Keep>
std::optional<PathList> List(const std::string& dir, bool recursive, Keep keep) {
  const auto folder = dir.empty() ? std::optional<fs::path>(fs::path(ResBase())) : Under(ResBase(), dir, BaseUse::Allow);
  if (!folder || !IsFolder(*folder)) return std::nullopt;
  PathList out;
  auto add = [&](const fs::directory_entry& e) {
    if (keep(e)) out.push_back(e.path().string());
  };
  if (recursive)
    for (const auto& e : fs::recursive_directory_iterator(*folder)) add(e);
  else
    for (const auto& e : fs::directory_iterator(*folder)) add(e);
  return out;
}

bool Matches(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*" || pattern == "*") return true;
  // Iterative wildcard match with one backtrack point for the last '*'.
  size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool IsUrlSafe(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
         c == '_' || c == '.' || c == '~' || c == '!' || c == '$' || c == '&' || c == '\'' || c == '(' ||
         c == ')' || c == '*' || c == '+' || c == ',' || c == ';' || c == '=' || c == ':' || c == '@';
}

std::string EncodeUrlPath(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (IsUrlSafe(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

// --- path builders ---------------------------------------------------------------

std::string FileUtils::ConcatString(const std::vector<std::string>& texts) {
  std::string out;
  for (const auto& t : texts) out += t;
  return out;
}
std::string FileUtils::GetDataResPath(const std::string& p) { return VornDef::DataResPath() + p; }
std::string FileUtils::GetDataResPath2(const std::string& p) { return ResBase() + p; }
std::string FileUtils::GetDataPath(const std::string& p) { return DataBase() + "/" + p; }
std::string FileUtils::GetAppResPath(const std::string& p) { return VornDef::AppResPath() + p; }
std::string FileUtils::GetAppResPath2(const std::string& p) { return VornDef::AppResPathNoFileProtocol() + p; }
std::string FileUtils::GetRootPath(const std::string& p) { return RootBase() + p; }
std::string FileUtils::GetAppRawPath(const std::string& p) { return VornDef::AppRawPath() + p; }
std::string FileUtils::GetAppPath(const std::string& p) { return VornDef::AppPath() + "/" + p; }
std::string FileUtils::GetRelativeResPath(const std::string& p) { return VornDef::RelativeResPath() + p; }

std::string FileUtils::GetCdnResPath(const std::string& res, const std::string& md5) {
  return VornConf::Instance().CdnUrl + EncodeUrlPath(res) + "." + EncodeUrlPath(md5);
}

std::string FileUtils::GetResRootPath() {
  const std::string root = ResBase();
  const size_t slash = root.rfind('/');
  return slash == std::string::npos ? root : root.substr(0, slash);
}

// --- existence and size ----------------------------------------------------------

bool FileUtils::IsResInApp(const std::string& p, bool isLua) {
  return isLua ? ApkUtils::IsFileExist(p, true) : ApkUtils::IsFileExist(GetRelativeResPath(p), false);
}
bool FileUtils::IsResInData(const std::string& p) {
  const auto path = Under(ResBase(), p);
  return path && IsFile(*path);
}
bool FileUtils::IsFileInApp(const std::string& p) { return ApkUtils::IsFileExist(p, false); }
bool FileUtils::IsFileInData(const std::string& p) {
  const auto path = Under(DataBase(), p);
  return path && IsFile(*path);
}
bool FileUtils::IsFileInRoot(const std::string&) { return false; }

int64_t FileUtils::GetFileSizeByPath(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

// --- reads -----------------------------------------------------------------------------

Bytes FileUtils::ReadResBytesInApp(const std::string& p) { return ReadInApp(GetRelativeResPath(p)); }
std::string FileUtils::ReadResStringInApp(const std::string& p) { return ToText(ReadResBytesInApp(p)); }
std::optional<Bytes> FileUtils::ReadResBytesInData(const std::string& p) { return ReadExisting(Under(ResBase(), p)); }
std::string FileUtils::ReadResStringInData(const std::string& p) { return TextOrEmpty(ReadResBytesInData(p)); }
std::string FileUtils::ReadResStringInRoot(const std::string&) { return {}; }

std::optional<Bytes> FileUtils::ReadResBytes(const std::string& p) {
  if (auto data = ReadResBytesInData(p)) return data;
  if (IsResInApp(p)) return ReadResBytesInApp(p);
  return std::nullopt;
}
std::string FileUtils::ReadResString(const std::string& p) { return TextOrEmpty(ReadResBytes(p)); }

Bytes FileUtils::ReadFileBytesInApp(const std::string& p) { return ReadInApp(p); }
std::string FileUtils::ReadFileStringInApp(const std::string& p) { return ToText(ReadFileBytesInApp(p)); }
std::optional<Bytes> FileUtils::ReadFileBytesInData(const std::string& p) { return ReadExisting(Under(DataBase(), p)); }
std::string FileUtils::ReadFileStringInData(const std::string& p) { return TextOrEmpty(ReadFileBytesInData(p)); }
std::string FileUtils::ReadFileStringInRoot(const std::string& p) {
  return TextOrEmpty(ReadExisting(Under(RootBase(), p)));
}
// Reads here never lock a file, so shared reads are plain reads.
std::optional<Bytes> FileUtils::ReadShareFileBytesInData(const std::string& p) { return ReadFileBytesInData(p); }
std::string FileUtils::ReadShareFileStringInData(const std::string& p) { return ReadFileStringInData(p); }

std::optional<Bytes> FileUtils::ReadFileBytesByPath(const std::string& path) {
  if (path.find('\0') != std::string::npos) return std::nullopt;
  std::error_code ec;
  auto text = kiln::FileSystem::ReadAll(path, ec);
  if (!text) return std::nullopt;
  return ToBytes(*text);
}

kiln::Texture2D* FileUtils::LoadTextureFromPath(const std::string& path) {
  kiln::Engine* engine = kiln::Engine::Current();
  auto bytes = ReadFileBytesByPath(path);
  if (!engine || !bytes) return nullptr;
  auto& texture = engine->CreateObject<kiln::Texture2D>(fs::path(path).stem().string(), 2, 2, kiln::TextureFormat::RGB24);
  if (!texture.LoadImage(*bytes)) {
    engine->DestroyImmediate(&texture);
    return nullptr;
  }
  return &texture;
}

std::string FileUtils::GetLuaStatus() { return ApkUtils::GetLuaStatus(); }

// --- listings ----------------------------------------------------------------------------

std::string FileUtils::ListFiles(const std::string& p) {
  const auto folder = Under(DataBase(), p, BaseUse::Allow);
  nlohmann::json names = nlohmann::json::array();
  if (folder && IsFolder(*folder)) {
    std::error_code ec;
    for (auto it = fs::directory_iterator(*folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
      if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
  }
  return names.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<PathList> FileUtils::GetResFullFilePaths(const std::string& dir) {
  return List(dir, true, [](const fs::directory_entry& e) { return e.is_regular_file(); });
}
std::optional<PathList> FileUtils::GetResTopFilePaths(const std::string& dir) {
  return List(dir, false, [](const fs::directory_entry& e) { return e.is_regular_file(); });
}
std::optional<PathList> FileUtils::GetResTopDirPaths(const std::string& dir) {
  return List(dir, false, [](const fs::directory_entry& e) { return e.is_directory(); });
}

PathList FileUtils::GetFiles(const std::string& path, const std::string& searchPattern, int searchOption) {
  PathList out;
  if (path.find('\0') != std::string::npos || !IsFolder(path)) return out;
  auto add = [&](const fs::directory_entry& e) {
    if (e.is_regular_file() && Matches(searchPattern, e.path().filename().string())) out.push_back(e.path().string());
  };
  if (searchOption == 1)
    for (const auto& e : fs::recursive_directory_iterator(path)) add(e);
  else
    for (const auto& e : fs::directory_iterator(path)) add(e);
  return out;
}

// --- writes ------------------------------------------------------------------------------

bool FileUtils::WriteRes(const std::string& p, const Bytes& bytes) { return WriteBytes(Under(ResBase(), p), bytes); }
void FileUtils::WriteRes(const std::string& p, std::string_view text) { WriteText(Under(ResBase(), p), p, text); }
bool FileUtils::WriteFile(const std::string& p, const Bytes& bytes) { return WriteBytes(Under(DataBase(), p), bytes); }
void FileUtils::WriteFile(const std::string& p, std::string_view text) { WriteText(Under(DataBase(), p), p, text); }
bool FileUtils::WriteFile2Root(const std::string& p, const Bytes& bytes) {
  return WriteBytes(Under(RootBase(), p), bytes);
}
void FileUtils::WriteFile2Root(const std::string& p, std::string_view text) { WriteText(Under(RootBase(), p), p, text); }

static bool CreateFolder(const std::optional<fs::path>& folder) {
  if (!folder) return false;
  std::error_code ec;
  fs::create_directories(*folder, ec);
  if (ec) {
    LogCode(ec, folder->string());
    return false;
  }
  return true;
}
bool FileUtils::CreateResDirectory(const std::string& p) { return CreateFolder(Under(ResBase(), p, BaseUse::Allow)); }
bool FileUtils::CreateFileDirectory(const std::string& p) { return CreateFolder(Under(DataBase(), p, BaseUse::Allow)); }

// --- deletes, copies, moves -----------------------------------------------------------

bool FileUtils::DeleteRes(const std::string& p) { return DeleteOne(Under(ResBase(), p)); }
bool FileUtils::DeleteFile(const std::string& p) { return DeleteOne(Under(DataBase(), p)); }
bool FileUtils::DeleteResDirectory(const std::string& p) { return DeleteTree(Under(ResBase(), p)); }
bool FileUtils::DeleteFileDirectory(const std::string& p) { return DeleteTree(Under(DataBase(), p)); }
bool FileUtils::DeleteFileDirectoryInRoot(const std::string& p) { return DeleteTree(Under(RootBase(), p)); }

bool FileUtils::CopyRes(const std::string& s, const std::string& d) { return CopyOne(Under(ResBase(), s), Under(ResBase(), d)); }
bool FileUtils::CopyFile(const std::string& s, const std::string& d) {
  return CopyOne(Under(DataBase(), s), Under(DataBase(), d));
}
bool FileUtils::CopyRes2File(const std::string& s, const std::string& d) {
  return CopyOne(Under(ResBase(), s), Under(DataBase(), d));
}
bool FileUtils::MoveRes2File(const std::string& s, const std::string& d) {
  return MoveOne(Under(ResBase(), s), Under(DataBase(), d));
}
bool FileUtils::CopyFile2Res(const std::string& s, const std::string& d) {
  return CopyOne(Under(DataBase(), s), Under(ResBase(), d));
}
bool FileUtils::CopyFile2Root(const std::string& s, const std::string& d) {
  return CopyOne(Under(DataBase(), s), Under(RootBase(), d));
}
bool FileUtils::CopyRootFile2Root(const std::string& s, const std::string& d) {
  return CopyOne(Under(RootBase(), s), Under(RootBase(), d));
}
bool FileUtils::MoveRootFile2Root(const std::string& s, const std::string& d) {
  return MoveOne(Under(RootBase(), s), Under(RootBase(), d));
}

bool FileUtils::CopyResDirectory(const std::string& s, const std::string& d) {
  return CopyFolder(Under(ResBase(), s), Under(ResBase(), d));
}
bool FileUtils::CopyFileDirectory(const std::string& s, const std::string& d) {
  return CopyFolder(Under(DataBase(), s), Under(DataBase(), d));
}
bool FileUtils::CopyRes2FileDirectory(const std::string& s, const std::string& d) {
  return CopyFolder(Under(ResBase(), s), Under(DataBase(), d));
}
bool FileUtils::CopyFile2ResDirectory(const std::string& s, const std::string& d) {
  return CopyFolder(Under(DataBase(), s), Under(ResBase(), d));
}

void FileUtils::LogError(const std::exception& exception, const std::string& path) {
  VornLog::Error(kTag, "path:" + path + "\n" + exception.what());
}
void FileUtils::LogError(const std::exception& exception, const std::string& src, const std::string& dest) {
  VornLog::Error(kTag, "path:" + src + "to" + dest + "\n" + exception.what());
}

}  // namespace vorn

/*
 * Reads, writes, lists, copies, moves and deletes files by names relative to one of three base
 * folders, and reads packaged files through ApkUtils. Most public methods are one-liners: Under
 * checks a name and pairs it with its base as a Place, then a helper such as ReadExisting,
 * WriteBytes or MoveOne opens the base as a RootFolder and works beneath it. A refused name
 * travels on as an empty optional, which the helpers turn into false, none or an exception.
 * Methods that take a full path skip the Place step. Faults are logged, thrown or answered with an
 * empty result, depending on the helper.
 */
#include "core/file_utils.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "core/apk_utils.h"
#include "core/vorn_conf.h"
#include "core/vorn_def.h"
#include "core/vorn_log.h"
#include "kiln/assets/texture.h"
#include "kiln/engine.h"
#include "kiln/contained_path.h"
#include "kiln/file_system.h"
#include "kiln/root_folder.h"

namespace vorn {

namespace fs = std::filesystem;

namespace {

using kiln::EntryKind;
using kiln::RootFolder;

constexpr std::string_view kTag = "FileUtils";

kiln::FileSystem& Files() {
  // The engine's file layer (where tests inject faults); off the main
  // thread a plain one.
  if (kiln::Engine* engine = kiln::Engine::Current()) return engine->files();
  // One instance for each thread that comes here, so the returned reference is not shared and
  // stays valid until that thread ends.
  thread_local kiln::FileSystem plain;
  return plain;
}

// The three bases are asked for on each call and not kept here, so an operation works with what
// VornDef gives at that moment.
std::string ResBase() { return VornDef::DataResPathNoFileProtocol(); }
std::string DataBase() { return VornDef::DataPath(); }
std::string RootBase() { return VornDef::RootPath(); }

// A checked name beneath one of the roots. Every operation opens the root
// and works beneath it, so no link swapped into the name leads it out.
struct Place {
  std::string base;  // the root's folder ("" the working folder)
  std::string name;  // normal, beneath it ("" the root itself)

  // For messages and listings. The path join adds a slash only where the base lacks one: "a/b" and
  // "a/b/" both give "a/b/c" for the name "c".
  std::string shown() const {
    if (base.empty()) return name;
    return name.empty() ? base : (std::filesystem::path(base) / name).string();
  }
};

// The folder part of a normal name: "a/b/c.txt" gives "a/b", and "c.txt" gives "", which stands
// for the root itself.
std::string ParentOf(std::string_view name) {
  const size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash));
}

// The place a relative path names under `base`; none (logged) when refused.
std::optional<Place> Under(const std::string& base, const std::string& p,
                           kiln::RootUse use = kiln::RootUse::Refuse) {
  // By default a name that comes down to the base itself is refused, which keeps DeleteTree from
  // being handed a whole root. Listings and folder creation pass Allow.
  kiln::Expected<std::string> name = kiln::NormalName(p, kiln::NameRule::Native, use);
  if (!name) {
    // Logged under the name as it was given, because a refused name has no normal form to show.
    FileUtils::LogError(std::invalid_argument(name.error()), p);
    return std::nullopt;
  }
  return Place{base, std::move(*name)};
}

// The exception is never thrown; it only carries the root's description of the code into LogError.
void LogCode(const RootFolder& root, const Place& place, std::error_code ec) {
  FileUtils::LogError(std::runtime_error(root.Describe(place.name, ec)), place.shown());
}
// The destination's root is opened only once the source was read: until
// then the fault is the source's.
void LogCode(const RootFolder& from, const Place& src, const RootFolder& to, const Place& dest, std::error_code ec) {
  // Only the wording depends on this choice; the log line names both paths either way.
  const std::string words = to.is_open() ? to.Describe(dest.name, ec) : from.Describe(src.name, ec);
  FileUtils::LogError(std::runtime_error(words), src.shown(), dest.shown());
}

// What stands at the place; none when it is missing or its root is.
std::optional<EntryKind> KindAt(const Place& place, RootFolder& root) {
  // Open gives an error code, so a true result is a failure, and it reads as nothing there,
  // without a log entry. On success `root` stays open for the caller's next step.
  if (RootFolder::Open(place.base, root)) return std::nullopt;
  EntryKind kind;
  // The kind is that of the entry itself: a link is reported as Link, which DeleteOne relies on.
  if (auto ec = root.Status(place.name, kind)) {
    // Missing is an answer; anything else (a link that leads out) is said.
    if (!kiln::IsMissing(ec)) LogCode(root, place, ec);
    return std::nullopt;
  }
  return kind;
}

bool Is(const std::optional<Place>& place, EntryKind wanted) {
  RootFolder root;
  // An empty optional never equals a kind, so a missing entry gives false without a test of its
  // own.
  return place && KindAt(*place, root) == wanted;
}

// Drops one leading UTF-8 byte order mark (EF BB BF) and keeps the other bytes as they are, NULs
// included. The size test comes first because shorter input has no third byte to look at.
std::string ToText(const Bytes& bytes) {
  size_t start = 0;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
}
Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
// Callers that ask for text cannot tell a missing file from an empty one: both give "".
std::string TextOrEmpty(const std::optional<Bytes>& bytes) { return bytes ? ToText(*bytes) : std::string(); }
std::span<const std::byte> AsBytes(std::span<const uint8_t> bytes) { return std::as_bytes(bytes); }

// Missing: none. Existing but unreadable: throws, so the caller sees it.
std::optional<Bytes> ReadExisting(const std::optional<Place>& place) {
  RootFolder root;
  // Only a plain file passes; a folder or a link of that name gives none, as a missing file does.
  if (!place || KindAt(*place, root) != EntryKind::File) return std::nullopt;
  std::error_code ec;
  auto text = root.ReadAll(place->name, ec);
  if (text) return ToBytes(*text);
  // Gone since it was looked at, or a link leading out now stands in its
  // way: as missing as a file that never was.
  if (kiln::IsMissing(ec)) return std::nullopt;
  // Logged, unlike a plain absence, though the caller sees the same empty result.
  if (kiln::IsLinkInTheWay(ec)) {
    LogCode(root, *place, ec);
    return std::nullopt;
  }
  // Thrown, because an empty result would send ReadResBytes on to the packaged copy and hide the
  // fault.
  throw std::system_error(ec, place->shown());
}

// Missing from the package: empty. Present but unreadable: throws.
Bytes ReadInApp(const std::string& path) {
  // Asked first, because GetFileContent reports a missing file as a failure, which would be thrown
  // below.
  if (!ApkUtils::IsFileExist(path, false)) return {};
  auto bytes = ApkUtils::GetFileContent(path, false);
  if (!bytes) throw std::runtime_error(bytes.error());
  return std::move(*bytes);
}

// The root of a destination, made when missing, with the folder of the
// destination made beneath it.
std::error_code OpenForWrite(const Place& place, RootFolder& root) {
  // The base must be open before folders can be made beneath it. For the name "c.txt" the parent
  // is "", so MakeFolders is handed the root itself.
  if (auto ec = RootFolder::Make(place.base, root)) return ec;
  return root.MakeFolders(ParentOf(place.name));
}

// `root` belongs to the caller, who needs it after a failure to put the code into words.
std::error_code WriteWhole(const Place& place, RootFolder& root, std::span<const std::byte> bytes) {
  if (auto ec = OpenForWrite(place, root)) return ec;
  // Goes through Files() and not straight to `root`, so faults injected into the engine's file
  // layer are met here too.
  return Files().WriteAtomic(root, place.name, bytes);
}

// Byte writers report by log entry and false, while WriteText throws. A refused name needs no
// entry here, since Under has logged it.
bool WriteBytes(const std::optional<Place>& place, const Bytes& bytes) {
  if (!place) return false;
  RootFolder root;
  if (auto ec = WriteWhole(*place, root, AsBytes(bytes))) {
    LogCode(root, *place, ec);
    return false;
  }
  return true;
}

// Takes the raw name `p` as well, because a refused place has no name to put into the message.
void WriteText(const std::optional<Place>& place, const std::string& p, std::string_view text) {
  if (!place) throw std::invalid_argument(fmt::format("path refused: {}", p));
  RootFolder root;
  if (auto ec = WriteWhole(*place, root, std::as_bytes(std::span(text.data(), text.size()))))
    throw std::system_error(ec, fmt::format("{}: {}", place->shown(), root.Describe(place->name, ec)));
}

// The name may be empty here, since callers pass Allow; then the base folder alone is what gets
// made.
bool CreateFolder(const std::optional<Place>& place) {
  if (!place) return false;
  RootFolder root;
  std::error_code ec = RootFolder::Make(place->base, root);
  if (!ec) ec = root.MakeFolders(place->name);
  if (ec) {
    LogCode(root, *place, ec);
    return false;
  }
  return true;
}

// A link is removed as a file: what it names is never touched.
bool DeleteOne(const std::optional<Place>& place) {
  RootFolder root;
  // KindAt opens `root` and Remove uses it again, so both steps work beneath the same opened root.
  const std::optional<EntryKind> kind = place ? KindAt(*place, root) : std::nullopt;
  // A folder gives false here and has to go through DeleteTree. A missing entry gives false
  // without a log entry.
  if (kind != EntryKind::File && kind != EntryKind::Link) return false;
  if (auto ec = Files().Remove(root, place->name)) {
    LogCode(root, *place, ec);
    return false;
  }
  return true;
}

bool DeleteTree(const std::optional<Place>& place) {
  RootFolder root;
  // A link to a folder is a Link and not a Folder, so it gives false and is left alone; DeleteOne
  // is what removes it.
  if (!place || KindAt(*place, root) != EntryKind::Folder) return false;
  if (auto ec = root.RemoveTree(place->name)) {
    LogCode(root, *place, ec);
    return false;
  }
  return true;
}

// Holds the whole source in memory before `to` is opened, so a failed read leaves the destination
// untouched, and a file copied onto itself gets back the bytes just read.
std::error_code CopyWhole(const RootFolder& from, const Place& src, const Place& dest, RootFolder& to) {
  std::error_code ec;
  auto text = from.ReadAll(src.name, ec);
  if (!text) return ec;
  return WriteWhole(dest, to, std::as_bytes(std::span(text->data(), text->size())));
}

bool CopyOne(const std::optional<Place>& src, const std::optional<Place>& dest) {
  RootFolder from, to;
  // The source is looked at before anything is made on the destination's side, so a missing source
  // leaves no new folders behind.
  if (!src || !dest || KindAt(*src, from) != EntryKind::File) return false;
  if (auto ec = CopyWhole(from, *src, *dest, to)) {
    LogCode(from, *src, to, *dest, ec);
    return false;
  }
  return true;
}

// A rename replaces the destination in one step; across file systems the
// copy lands whole before the source goes.
bool MoveOne(const std::optional<Place>& src, const std::optional<Place>& dest) {
  RootFolder from, to;
  if (!src || !dest || KindAt(*src, from) != EntryKind::File) return false;
  // A rename cannot create the folders it moves into, so they are made first. Nothing here removes
  // them again if the move fails.
  std::error_code ec = OpenForWrite(*dest, to);
  if (!ec) ec = Files().Rename(from, src->name, to, dest->name);
  // A rename cannot cross file systems; this one error leads to copy and remove, while others are
  // reported as they are.
  if (ec == std::errc::cross_device_link) {
    ec = CopyWhole(from, *src, *dest, to);
    // Only a finished copy lets the source go. If the removal fails, both files exist and the move
    // still gives false.
    if (!ec) ec = Files().Remove(from, src->name);
  }
  if (ec) {
    LogCode(from, *src, to, *dest, ec);
    return false;
  }
  return true;
}

// Links in the source are copied as nothing: following one would copy
// what lies outside the source, or go round for ever.
bool CopyFolder(const std::optional<Place>& src, const std::optional<Place>& dest) {
  RootFolder from, to;
  if (!src || KindAt(*src, from) != EntryKind::Folder) return false;
  // Checked only after the source, so a missing source gives false whatever the destination is.
  if (!dest) throw std::invalid_argument("destination refused");
  std::error_code ec = RootFolder::Make(dest->base, to);
  // CopyTree fills this with names beneath the source's root, not beneath the copied folder, so
  // the base alone completes them for the log.
  std::vector<std::string> not_copied;
  if (!ec) ec = Files().CopyTree(from, src->name, to, dest->name, not_copied);
  // Comes before the error test, so the skipped entries are named even when the copy then throws.
  for (const std::string& name : not_copied)
    VornLog::Warning(kTag, fmt::format("path:{}\nnot a file or a folder: not copied", Place{src->base, name}.shown()));
  if (ec)
    throw std::system_error(ec, fmt::format("{} to {}: {}", src->shown(), dest->shown(), to.Describe(dest->name, ec)));
  return true;
}

// Full paths of the entries of a resource folder that `keep` takes; links
// are never listed, nor entered.
std::optional<PathList> List(const std::string& dir, bool recursive, EntryKind keep) {
  const auto folder = Under(ResBase(), dir, kiln::RootUse::Allow);
  RootFolder root;
  if (!folder || KindAt(*folder, root) != EntryKind::Folder) return std::nullopt;
  std::vector<kiln::FolderEntry> entries;
  const std::error_code ec = recursive ? root.ListTree(folder->name, entries) : root.List(folder->name, entries);
  // None and not an empty list, so a caller can tell a failed listing from a folder that holds
  // nothing of the wanted kind.
  if (ec) return std::nullopt;
  PathList out;
  // Entry names are relative to the root and not to the listed folder, so the base is all that is
  // put in front.
  for (const auto& entry : entries)
    if (entry.kind == keep) out.push_back(Place{folder->base, entry.name}.shown());
  return out;
}

// Compares bytes, so case counts and "?" takes one byte, not one whole multi-byte character. "*.*"
// also takes names without a dot.
bool Matches(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*" || pattern == "*") return true;
  // Iterative wildcard match with one backtrack point for the last '*'.
  size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // The star first stands for nothing: the pattern moves past it while the name stays at
      // `mark`.
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      // Lets the last star take one more byte and tries again from just behind it. With "a*c" on
      // "abcc" the star stands for nothing, then "b", then "bc", after which the "c" meets the end
      // of the name. Each retry moves `mark` forward, so the loop ends.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Whatever is still left of the pattern needs more characters than the name has.
  return p == pattern.size();
}

// The characters RFC 3986 lets stand in a path segment, and "/" between segments. "%" is not among
// them, so text that is already encoded is encoded again: "%20" becomes "%2520".
bool IsUrlSafe(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
         c == '_' || c == '.' || c == '~' || c == '!' || c == '$' || c == '&' || c == '\'' || c == '(' ||
         c == ')' || c == '*' || c == '+' || c == ',' || c == ';' || c == '=' || c == ':' || c == '@';
}

std::string EncodeUrlPath(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Unsigned, because a byte above 0x7F could be negative as a plain char, and the shift below
  // would then index outside kHex.
  for (unsigned char c : text) {
    if (IsUrlSafe(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High four bits first, then the low four: a space (0x20) becomes "%20", the byte 0xC3
      // "%C3".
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
// These builders join text and check nothing: ".." stays in the result, unlike in names that go
// through Under. Only GetDataPath and GetAppPath put a slash in; elsewhere it must come from the
// base or from `p`.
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
  // For "a b.png" this is CdnUrl, "a%20b.png", a dot and the md5. CdnUrl is used as it stands,
  // with no encoding and no added slash.
  return VornConf::Instance().CdnUrl + EncodeUrlPath(res) + "." + EncodeUrlPath(md5);
}

std::string FileUtils::GetResRootPath() {
  const std::string root = ResBase();
  // Cuts at the last slash, so a trailing one matters: "/x/res" gives "/x", but "/x/res/" gives
  // "/x/res".
  const size_t slash = root.rfind('/');
  return slash == std::string::npos ? root : root.substr(0, slash);
}

// --- existence and size ----------------------------------------------------------

bool FileUtils::IsResInApp(const std::string& p, bool isLua) {
  // A Lua name goes to the package reader as it is; other names first get the relative resource
  // folder in front.
  return isLua ? ApkUtils::IsFileExist(p, true) : ApkUtils::IsFileExist(GetRelativeResPath(p), false);
}
// True for plain files only; a folder or a link of that name gives false.
bool FileUtils::IsResInData(const std::string& p) { return Is(Under(ResBase(), p), EntryKind::File); }
bool FileUtils::IsFileInApp(const std::string& p) { return ApkUtils::IsFileExist(p, false); }
bool FileUtils::IsFileInData(const std::string& p) { return Is(Under(DataBase(), p), EntryKind::File); }
bool FileUtils::IsFileInRoot(const std::string&) { return false; }

int64_t FileUtils::GetFileSizeByPath(const std::string& path) {
  std::error_code ec;
  // Follows links, unlike the lookups beneath a root. A path that cannot be measured gives 0, the
  // same as an empty file.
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
  // The data folder's copy wins over the packaged one.
  if (auto data = ReadResBytesInData(p)) return data;
  // Asked first so that absence gives none; ReadResBytesInApp by itself would give empty bytes.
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

// Takes a full path, so the checks in Under do not apply, and a failed read gives none where
// ReadExisting may throw.
std::optional<Bytes> FileUtils::ReadFileBytesByPath(const std::string& path) {
  // A system call would end the name at the NUL and open another file.
  if (path.find('\0') != std::string::npos) return std::nullopt;
  std::error_code ec;
  auto text = kiln::FileSystem::ReadAll(path, ec);
  if (!text) return std::nullopt;
  return ToBytes(*text);
}

kiln::Texture2D* FileUtils::LoadTextureFromPath(const std::string& path) {
  kiln::Engine* engine = kiln::Engine::Current();
  auto bytes = ReadFileBytesByPath(path);
  // Without a current engine there is nothing to create the texture with.
  if (!engine || !bytes) return nullptr;
  // The object is named after the file without folder and extension: "/x/icon.png" gives "icon".
  auto& texture = engine->CreateObject<kiln::Texture2D>(fs::path(path).stem().string(), 2, 2, kiln::TextureFormat::RGB24);
  if (!texture.LoadImage(*bytes)) {
    // Destroyed here, because the caller gets only null and would have no way to do it.
    engine->DestroyImmediate(&texture);
    return nullptr;
  }
  return &texture;
}

std::string FileUtils::GetLuaStatus() { return ApkUtils::GetLuaStatus(); }

// --- listings ----------------------------------------------------------------------------

std::string FileUtils::ListFiles(const std::string& p) {
  const auto folder = Under(DataBase(), p, kiln::RootUse::Allow);
  nlohmann::json names = nlohmann::json::array();
  RootFolder root;
  std::vector<kiln::FolderEntry> entries;
  // List gives an error code, hence the "!". A folder that is refused, missing or unreadable
  // leaves the array empty, and the result is "[]".
  if (folder && KindAt(*folder, root) == EntryKind::Folder && !root.List(folder->name, entries))
    for (const auto& entry : entries)
      if (entry.kind == EntryKind::File) names.push_back(fs::path(entry.name).filename().string());
  // File names need not be valid UTF-8; the strict handler would throw on such a name, this one
  // puts replacement characters in.
  return names.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<PathList> FileUtils::GetResFullFilePaths(const std::string& dir) {
  return List(dir, true, EntryKind::File);
}
std::optional<PathList> FileUtils::GetResTopFilePaths(const std::string& dir) {
  return List(dir, false, EntryKind::File);
}
std::optional<PathList> FileUtils::GetResTopDirPaths(const std::string& dir) {
  return List(dir, false, EntryKind::Folder);
}

// A full path, so links to files count as files, as they always did; an
// entry that cannot be examined (a link to itself) is left out.
PathList FileUtils::GetFiles(const std::string& path, const std::string& searchPattern, int searchOption) {
  PathList out;
  RootFolder root;
  // `path` itself is opened as the root, so the folder to list is "" and entry names are relative
  // to `path`.
  if (path.find('\0') != std::string::npos || RootFolder::Open(path, root)) return out;
  std::vector<kiln::FolderEntry> entries;
  // 1 takes in the subfolders, any other value the folder's own entries only. A failed listing
  // gives an empty result.
  if (searchOption == 1 ? root.ListTree("", entries) : root.List("", entries)) return out;
  for (const auto& entry : entries) {
    const fs::path full = fs::path(path) / entry.name;
    std::error_code ec;
    // A link is followed only to ask whether it ends at a regular file; with `ec` a loop gives
    // false and does not throw.
    const bool file = entry.kind == EntryKind::File || (entry.kind == EntryKind::Link && fs::is_regular_file(full, ec));
    // The pattern is held against the last segment only, so the names of subfolders play no part.
    if (file && Matches(searchPattern, full.filename().string())) out.push_back(full.string());
  }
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

bool FileUtils::CreateResDirectory(const std::string& p) { return CreateFolder(Under(ResBase(), p, kiln::RootUse::Allow)); }
bool FileUtils::CreateFileDirectory(const std::string& p) { return CreateFolder(Under(DataBase(), p, kiln::RootUse::Allow)); }

// --- deletes, copies, moves -----------------------------------------------------------

bool FileUtils::DeleteRes(const std::string& p) { return DeleteOne(Under(ResBase(), p)); }
bool FileUtils::DeleteFile(const std::string& p) { return DeleteOne(Under(DataBase(), p)); }
bool FileUtils::DeleteResDirectory(const std::string& p) { return DeleteTree(Under(ResBase(), p)); }
bool FileUtils::DeleteFileDirectory(const std::string& p) { return DeleteTree(Under(DataBase(), p)); }
bool FileUtils::DeleteFileDirectoryInRoot(const std::string& p) { return DeleteTree(Under(RootBase(), p)); }

// Both names are checked before CopyOne runs, so a refused destination is logged even when the
// source is missing.
bool FileUtils::CopyRes(const std::string& s, const std::string& d) { return CopyOne(Under(ResBase(), s), Under(ResBase(), d)); }
bool FileUtils::CopyFile(const std::string& s, const std::string& d) {
  return CopyOne(Under(DataBase(), s), Under(DataBase(), d));
}
bool FileUtils::CopyRes2File(const std::string& s, const std::string& d) {
  return CopyOne(Under(ResBase(), s), Under(DataBase(), d));
}
// Where the two bases lie on different file systems, this ends up in MoveOne's copy step.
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

// For this and the three directory copies below, false means that the source is refused or is no
// folder; a failed copy throws.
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

// The path comes first and the fault's text on a line of its own, whichever standard exception
// carries it.
void FileUtils::LogError(const std::exception& exception, const std::string& path) {
  VornLog::Error(kTag, fmt::format("path:{}\n{}", path, exception.what()));
}
void FileUtils::LogError(const std::exception& exception, const std::string& src, const std::string& dest) {
  VornLog::Error(kTag, fmt::format("path:{}to{}\n{}", src, dest, exception.what()));
}

}  // namespace vorn

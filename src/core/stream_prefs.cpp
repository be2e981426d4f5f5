/*
 * Keeps keyed preferences in an in-memory table and moves them to and from one file beneath the
 * data folder. Load settles the path, reads and checks the bytes, decodes them into views and
 * hands buffer and views together to the table; Save walks the table through an encoder and
 * replaces the file in one write. The flag enabled_ is tested first by the getters, setters and
 * deletes and picks table or engine for that call. path_ is set by Load alone, so an enabled store
 * needs an accepted Load before Save has anywhere to write.
 */
#include "core/stream_prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/lenient_json.h"
#include "core/nrbf_cursor.h"
#include "core/nrbf_format.h"
#include "core/stream_prefs_text.h"
#include "core/vorn_def.h"
#include "core/vorn_log.h"
#include "kiln/contained_path.h"
#include "kiln/engine.h"
#include "kiln/root_folder.h"
#include "kiln/text.h"
#include "kiln/unique_fd.h"

namespace vorn {
namespace {

constexpr std::string_view kFileName = "Data";
// Room for about 110,000 lazy-download records (some 150 bytes each), far
// past a whole installation's; it also caps what a hostile file can make
// the reader hold (about 40 times its size).
constexpr uint64_t kMaxFileBytes = uint64_t{16} << 20;

// The cases follow the order of the alternatives in StreamPrefsValueView (text, int32_t, float);
// reordering the variant means reordering these.
const char* TypeName(const StreamPrefsValueView& value) {
  switch (value.index()) {
    case 0: return "a string";
    case 1: return "an integer";
    default: return "a float";
  }
}

// Being noreturn, it lets the typed getters end with this call and no return value after it.
[[noreturn]] void ThrowMismatch(std::string_view key, const StreamPrefsValueView& held,
                                const char* wanted) {
  throw StreamPrefsTypeError(
      fmt::format("StreamPrefs: {} holds {}, not {}", kiln::QuotedName(key), TypeName(held), wanted));
}

// The store's file lies beneath the data folder, whatever path a caller (a
// script among them) gives: relative to it, or a full path inside it.
kiln::Expected<std::string> NameInDataFolder(std::string_view file) {
  return kiln::NameBeneath(VornDef::DataPath(), file);
}

// What stands at the store's file; an error when it, or the data folder,
// is missing.
std::error_code StatusInDataFolder(const std::string& name, kiln::EntryKind& kind) {
  kiln::RootFolder data;
  // When the folder does not open, `kind` is never assigned, so callers must test the error before
  // they read it.
  if (auto error = kiln::RootFolder::Open(VornDef::DataPath(), data)) return error;
  return data.Status(name, kind);
}

// Call it straight after the failing call, before another library call can change errno.
std::string ErrnoText() { return std::strerror(errno); }

// False at an error or when the file ends first.
bool ReadExactly(int fd, char* out, size_t size) {
  while (size > 0) {
    const ssize_t got = ::read(fd, out, size);
    // A signal arrived before any byte did; errno is looked at only when `got` is negative.
    if (got < 0 && errno == EINTR) continue;
    // Zero is the end of the file, where errno says nothing; callers therefore report a short read
    // instead of ErrnoText().
    if (got <= 0) return false;
    out += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

// A file's bytes, read without filling them with zeros first.
struct FileBytes {
  // Moving the struct hands over the heap block without relocating it, so views into the bytes
  // outlive the move.
  std::unique_ptr<char[]> data;
  size_t size = 0;
  std::string_view view() const { return {data.get(), size}; }
};

// The whole file, refused from its header or its size before the rest is
// read: a stray or sparse file of gigabytes must not cost that much memory
// and time at every start. Opened beneath the data folder, never through a
// link, and without blocking, so a pipe put in its place is refused rather
// than waited on.
kiln::Expected<FileBytes> ReadDataFile(const std::string& file) {
  const kiln::Expected<std::string> name = NameInDataFolder(file);
  if (!name) return kiln::Failure{name.error()};
  kiln::RootFolder data;
  kiln::EntryKind kind = kiln::EntryKind::Other;
  std::error_code error = kiln::RootFolder::Open(VornDef::DataPath(), data);
  if (!error) error = data.Status(*name, kind);
  // This judges the name and the fstat below judges the opened descriptor: the entry may be
  // replaced between the two steps.
  if (!error && kind != kiln::EntryKind::File)
    return kiln::Failure{kind == kiln::EntryKind::Link ? "not a regular file but a link" : "not a regular file"};
  kiln::UniqueFd fd;
  if (!error) error = data.OpenAt(*name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW, fd);
  // Each step runs only while `error` is clear, so the first failure of the three is the one
  // described.
  if (error) return kiln::Failure{fmt::format("cannot open: {}", data.Describe(*name, error))};
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0)
    return kiln::Failure{fmt::format("cannot read: {}", ErrnoText())};
  if (!S_ISREG(info.st_mode)) return kiln::Failure{"not a regular file"};
  // The size is fixed here: a file that shrinks afterwards ends in a short read, and bytes
  // appended later are not read.
  const auto size = static_cast<uint64_t>(info.st_size);

  char head[nrbf::kStreamHeaderBytes];
  // A file shorter than a header gives only what it has, so 5 bytes make a head of 5 and
  // CheckStreamHeader judges those.
  const size_t head_size = static_cast<size_t>(std::min<uint64_t>(size, sizeof head));
  if (!ReadExactly(fd.get(), head, head_size)) return kiln::Failure{"cannot read: short read"};
  try {
    nrbf::CheckStreamHeader(std::string_view(head, head_size));
  } catch (const nrbf::FormatError& e) {
    return kiln::Failure{e.what()};
  }
  // Exactly 16,777,216 bytes still pass. Coming after the header check, this leaves a huge file of
  // another format reported as the wrong format, not as too large.
  if (size > kMaxFileBytes)
    return kiln::Failure{fmt::format("{} bytes, more than the {} a stream-preferences file may hold",
                                     size, kMaxFileBytes)};
  FileBytes bytes{std::make_unique_for_overwrite<char[]>(size), size};
  // The descriptor already stands past the head, so those bytes are copied and the next read
  // carries on from head_size.
  std::copy(head, head + head_size, bytes.data.get());
  if (!ReadExactly(fd.get(), bytes.data.get() + head_size, size - head_size))
    return kiln::Failure{"cannot read: short read"};
  return bytes;
}

std::optional<std::string> MemberText(const nlohmann::json& record, const char* name) {
  auto it = record.find(name);
  if (it == record.end()) return std::nullopt;
  return lenient_json::AsText(*it);
}

}  // namespace

StreamPrefs::StreamPrefs(kiln::Engine& engine) : engine_(engine) {}

StreamPrefs& StreamPrefs::Instance() {
  kiln::Engine& engine = kiln::CurrentEngine();
  return engine.instances().GetOrCreate<StreamPrefs>(engine);
}

// The two parts are joined with no separator between them, so the folder path has to bring its own
// trailing slash.
std::string StreamPrefs::DefaultPath() const {
  return VornDef::StreamPrefsPath() + std::string(kFileName);
}

bool StreamPrefs::HasStreamPrefsData(std::string_view path) const {
  const kiln::Expected<std::string> name = NameInDataFolder(path.empty() ? DefaultPath() : std::string(path));
  kiln::EntryKind kind;
  // The order matters: `kind` is read only once the status succeeded. A folder, a link or a
  // refused path all answer false.
  return name && !StatusInDataFolder(*name, kind) && kind == kiln::EntryKind::File;
}

bool StreamPrefs::Load(std::string_view path, bool reload) {
  if (!enabled_) return false;
  std::string file = path.empty() ? DefaultPath() : std::string(path);
  // The text of the path is compared, not the file it names: a relative and a full spelling of one
  // file count as different and load again.
  if (file == path_ && !reload) return false;
  // A path outside the data folder is the caller's mistake, not a damaged
  // file: refused and said, and the store stays as it was.
  const kiln::Expected<std::string> name = NameInDataFolder(file);
  if (!name) {
    VornLog::Error("StreamPrefs.Load", name.error());
    return false;
  }
  kiln::EntryKind kind;
  const std::error_code status = StatusInDataFolder(*name, kind);
  // Tested before path_ changes, so after this refusal Save still writes to the earlier path.
  if (kiln::IsLinkInTheWay(status)) {
    VornLog::Error("StreamPrefs.Load", fmt::format("{}: a link on the way leads out of the data folder", file));
    return false;
  }
  // Taken before the file is known to exist: on a first start Load returns false for the missing
  // file, yet a later Save can create it there. Status errors other than a missing file go on to
  // ReadFile, which meets them again and words them for the log.
  path_ = file;
  if (kiln::IsMissing(status)) return false;
  const kiln::Expected<void> read = ReadFile(file);
  if (read) return true;
  VornLog::Error("StreamPrefs.Load", fmt::format("{}: {}", file, read.error()));
  // With the flag off, Save returns through SaveEngine before it reaches WriteFile, which is what
  // keeps the unreadable file from being overwritten.
  enabled_ = false;
  return false;
}

kiln::Expected<void> StreamPrefs::ReadFile(const std::string& file) {
  kiln::Expected<FileBytes> bytes = ReadDataFile(file);
  if (!bytes) return kiln::Failure{bytes.error()};
  // Whatever the decoder throws on a damaged file (a format error, memory
  // refused) is a load failure, never a failed start.
  try {
    const std::vector<StreamPrefsEntryView> views = DecodeStreamPrefs(bytes->view());
    // The views point into the buffer, so the table must own both. The assignment comes after
    // decoding, and a decoder that throws leaves the old entries in place.
    table_ = StreamPrefsTable::Adopt(std::move(bytes->data), views);
  } catch (const std::exception& e) {
    return kiln::Failure{e.what()};
  }
  return {};
}

bool StreamPrefs::Save(bool includeOld) {
  // `includeOld` makes no difference here, as the engine's preferences are the only backing in
  // use.
  if (!enabled_) return SaveEngine();
  if (path_.empty()) {
    engine_.debug().LogError("Save StreamPrefs Fail!(Empty path)");
    return false;
  }
  bool ok = WriteFile();
  // SaveEngine stands first in the condition so that it runs even when the file failed; the result
  // is then still false.
  if (includeOld) ok = SaveEngine() && ok;
  return ok;
}

bool StreamPrefs::WriteFile() const {
  // A first pass adds up the text so the encoder can size its buffer once: "a" holding "xy" and
  // "b" holding 7 give 1 + 2 + 1 = 4.
  size_t text_bytes = 0;
  table_.ForEach([&](std::string_view key, const StreamPrefsValueView& value) {
    text_bytes += key.size();
    if (const auto* text = std::get_if<std::string_view>(&value)) text_bytes += text->size();
  });
  // The encoder must get the table's own seed, since the hashes passed to Add below were made
  // under it and serve to find equal texts.
  StreamPrefsEncoder encoder(table_.size(), text_bytes, table_.text_seed());
  table_.ForEachWithTextHash([&](std::string_view key, const StreamPrefsValueView& value, uint64_t text_hash) {
    encoder.Add(key, value, text_hash);
  });
  // The whole file exists in memory before the disk is touched, so a failure while encoding leaves
  // the old file alone.
  const std::string bytes = encoder.Finish();

  const kiln::Expected<std::string> name = NameInDataFolder(path_);
  if (!name) {
    VornLog::Error("StreamPrefs.Save", name.error());
    return false;
  }
  // Relative to the data folder: "StreamPrefs/Data" gives "StreamPrefs". The messages show path_,
  // which is what the caller gave.
  const std::string folder = std::filesystem::path(*name).parent_path().string();
  kiln::RootFolder data;
  std::error_code error = kiln::RootFolder::Make(VornDef::DataPath(), data);
  if (!error) error = data.MakeFolders(folder);
  if (error) {
    VornLog::Error("StreamPrefs.Save", fmt::format("cannot create {}: {}",
                                                   std::filesystem::path(path_).parent_path().string(),
                                                   data.Describe(folder, error)));
    return false;
  }
  error = engine_.files().WriteAtomic(data, *name, bytes);
  if (error) {
    VornLog::Error("StreamPrefs.Save", fmt::format("{}: {}", path_, data.Describe(*name, error)));
    return false;
  }
  return true;
}

bool StreamPrefs::SaveEngine() const { return engine_.prefs().Save(); }

bool StreamPrefs::HasKey(std::string_view key, bool includeOld) const {
  if (!enabled_) return engine_.prefs().HasKey(key);
  // The table is searched by the stored form of the key and the engine by the caller's bytes. The
  // StoredText temporary lives to the end of the full expression, long enough for its view to be
  // used.
  return table_.Find(StoredText(key).view()) || (includeOld && engine_.prefs().HasKey(key));
}

int32_t StreamPrefs::GetInt(std::string_view key, int32_t defaultValue) const {
  if (!enabled_) return engine_.prefs().GetInt(key, defaultValue);
  const StreamPrefsValueView* value = table_.Find(StoredText(key).view());
  // Only an absent key gives the default; the engine is not asked while the store is enabled.
  if (!value) return defaultValue;
  if (const auto* number = std::get_if<int32_t>(value)) return *number;
  ThrowMismatch(key, *value, "an integer");
}

float StreamPrefs::GetFloat(std::string_view key, float defaultValue) const {
  if (!enabled_) return engine_.prefs().GetFloat(key, defaultValue);
  const StreamPrefsValueView* value = table_.Find(StoredText(key).view());
  if (!value) return defaultValue;
  // Nothing is converted: a key set with SetInt to 1 throws here instead of reading as 1.0.
  if (const auto* number = std::get_if<float>(value)) return *number;
  ThrowMismatch(key, *value, "a float");
}

std::string StreamPrefs::GetString(std::string_view key, std::string_view defaultValue,
                                   bool includeOld) const {
  if (!enabled_) return engine_.prefs().GetString(key, defaultValue);
  const StreamPrefsValueView* value = table_.Find(StoredText(key).view());
  // The engine is asked only when the key is absent, so a stored empty string is returned as it is
  // and hides the engine's value.
  if (!value)
    return includeOld ? engine_.prefs().GetString(key, defaultValue) : std::string(defaultValue);
  if (const auto* text = std::get_if<std::string_view>(value)) return std::string(*text);
  ThrowMismatch(key, *value, "a string");
}

void StreamPrefs::SetInt(std::string_view key, int32_t value) {
  if (!enabled_) return engine_.prefs().SetInt(key, value);
  // An empty key is dropped silently, but only in the enabled store; a disabled one passes it on
  // to the engine.
  if (!key.empty()) table_.Set(StoredText(key).view(), value);
}

void StreamPrefs::SetFloat(std::string_view key, float value) {
  if (!enabled_) return engine_.prefs().SetFloat(key, value);
  if (!key.empty()) table_.Set(StoredText(key).view(), value);
}

void StreamPrefs::SetString(std::string_view key, std::string_view value, bool includeOld) {
  if (!enabled_) return engine_.prefs().SetString(key, value);
  if (key.empty()) return;
  table_.Set(StoredText(key).view(), std::string(StoredText(value).view()));
  if (includeOld) engine_.prefs().SetString(key, value);
}

void StreamPrefs::DeleteKey(std::string_view key) {
  if (!enabled_) return engine_.prefs().DeleteKey(key);
  // Only the table's entry goes. A copy that SetString put in the engine's preferences stays, and
  // lookups with `includeOld` still find it.
  table_.Erase(StoredText(key).view());
}

void StreamPrefs::DeleteAll() {
  if (!enabled_) return engine_.prefs().DeleteAll();
  table_.Clear();
}

std::vector<std::string> StreamPrefs::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(table_.size());
  // The keys are copied, so a caller may delete entries while walking the result.
  table_.ForEach([&](std::string_view key, const StreamPrefsValueView&) { keys.emplace_back(key); });
  return keys;
}

VersionPrefs StreamPrefs::CheckOutVersionPrefs(std::string_view key) {
  VersionPrefs record;
  // A key holding a number throws StreamPrefsTypeError here and is not deleted. A missing key
  // reads as empty text, which the parser rejects without throwing because of its last argument.
  const std::string text = GetString(key, {}, false);
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  std::optional<std::string> res, md5;
  std::optional<int32_t> size;
  if (!doc.is_discarded() && doc.is_object()) {
    res = MemberText(doc, "res");
    md5 = MemberText(doc, "md5");
    if (auto it = doc.find("size"); it != doc.end()) size = lenient_json::AsInt(*it);
  }
  // All three members are required: {"res": "a", "md5": "b"} has no size, so the key is deleted
  // and `found` stays false. The record is filled only after this test and is never half set.
  if (!res || !md5 || !size) {
    DeleteKey(key);
    return record;
  }
  record.found = true;
  record.res = std::move(*res);
  record.md5 = std::move(*md5);
  record.size = *size;
  return record;
}

}  // namespace vorn

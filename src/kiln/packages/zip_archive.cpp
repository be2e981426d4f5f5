#include "kiln/packages/zip_archive.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <unordered_set>

#include "kiln/contained_path.h"
#include "kiln/unique_fd.h"

namespace kiln {
namespace {

// A whole regular file mapped read-only, so that libzip reads the archive
// from memory instead of seeking and reading the file once per entry.
// Packages are replaced by rename, which leaves a mapping on the old file.
class FileMapping {
 public:
  FileMapping() = default;
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;
  ~FileMapping() {
    if (data_) ::munmap(data_, size_);
  }

  // Why the file cannot be mapped, as the reason an open gives.
  std::optional<std::string> Map(const std::filesystem::path& path) {
    if (path.native().find('\0') != std::string::npos) return "its path holds a NUL";
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return errno == ENOENT || errno == ENOTDIR ? "no such file" : "it cannot be opened";
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return "it cannot be read";
    size_ = static_cast<size_t>(info.st_size);
    if (size_ == 0) return std::nullopt;
    void* data = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (data == MAP_FAILED) return errno == ENOMEM ? "not enough memory to map it" : "it cannot be read";
    data_ = data;
    return std::nullopt;
  }
  std::span<const uint8_t> bytes() const { return {static_cast<const uint8_t*>(data_), data_ ? size_ : 0}; }

 private:
  void* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace

struct ZipArchive::Handle {
  zip_t* zip = nullptr;
  // What the archive is read from: bytes given to OpenBytes, or the file.
  std::vector<uint8_t> bytes;
  FileMapping mapping;
  std::span<const uint8_t> data;  // of one of the two
  ~Handle() {
    if (zip) zip_discard(zip);
  }
};

namespace {

constexpr size_t kReadChunk = size_t{64} << 10;
constexpr const char* kNoDirectory = "no zip directory at its end (not a zip archive, or cut short)";

// Opens the archive with libzip `flags`; null with `code` set on failure.
using Opener = std::function<zip_t*(int flags, int& code)>;

struct FileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using ZipFile = std::unique_ptr<zip_file_t, FileCloser>;

struct ArchiveCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};

// Without the consistency checks libzip opens what it refused, so the
// reason can be found and told in terms of the archive's own entries.
std::string ExplainInconsistency(const Opener& open, uint64_t archive_bytes, int code) {
  int relaxed_code = 0;
  std::unique_ptr<zip_t, ArchiveCloser> zip(open(ZIP_RDONLY, relaxed_code));
  if (!zip) return code == ZIP_ER_NOZIP ? kNoDirectory : "its directory is damaged";
  std::unordered_set<std::string> names;
  const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !st.name) continue;
    if (!names.insert(st.name).second) return fmt::format("two entries are named {}", QuotedName(st.name));
    if ((st.valid & ZIP_STAT_COMP_SIZE) && st.comp_size > archive_bytes)
      return fmt::format("entry {} claims {} stored bytes, more than the whole archive holds ({} bytes)",
                         QuotedName(st.name), st.comp_size, archive_bytes);
  }
  return "its directory does not match its entries (damaged or cut short)";
}

// Opens the archive in `data`, which must outlive it.
Opener BufferOpener(std::span<const uint8_t> data) {
  return [data](int flags, int& code) -> zip_t* {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data.data(), data.size(), 0, &error);
    zip_t* zip = source ? zip_open_from_source(source, flags, &error) : nullptr;
    if (!zip && source) zip_source_free(source);
    code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    return zip;
  };
}

std::string OpenFailure(int code, const Opener& open, uint64_t archive_bytes) {
  switch (code) {
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
      return "it cannot be read";
    case ZIP_ER_MEMORY:
      return "not enough memory for its directory";
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_EXISTS:
      return ExplainInconsistency(open, archive_bytes, code);
    default:
      return fmt::format("it is not a readable zip archive (libzip error {})", code);
  }
}

std::string ReadFailure(zip_file_t* file, std::string_view entry) {
  const std::string name = QuotedName(entry);
  switch (zip_error_code_zip(zip_file_get_error(file))) {
    case ZIP_ER_CRC:
      return fmt::format("entry {} fails its checksum", name);
    case ZIP_ER_EOF:
      return fmt::format("entry {} is cut short", name);
    case ZIP_ER_INCONS:
      return fmt::format("entry {} does not match the archive's directory", name);
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
      return fmt::format("entry {} holds damaged compressed data", name);
    case ZIP_ER_MEMORY:
      return fmt::format("not enough memory to read entry {}", name);
    default:
      return fmt::format("entry {} cannot be read", name);
  }
}

// Reads the entry to its end; `room(done)` says where the next bytes go.
// Data ending before or after the declared size is a failure, and reading
// on to the end makes libzip check the entry's CRC.
template <class Room>
Expected<void> Drain(zip_file_t* file, std::string_view entry, uint64_t declared, Room room) {
  uint64_t done = 0;
  while (done < declared) {
    std::span<uint8_t> into = room(done);
    const zip_int64_t got = zip_fread(file, into.data(), into.size());
    if (got < 0) return Failure{ReadFailure(file, entry)};
    if (got == 0)
      return Failure{
          fmt::format("entry {} ends after {} of the {} bytes it declares", QuotedName(entry), done, declared)};
    done += static_cast<uint64_t>(got);
  }
  uint8_t probe = 0;
  const zip_int64_t extra = zip_fread(file, &probe, 1);
  if (extra < 0) return Failure{ReadFailure(file, entry)};
  if (extra > 0)
    return Failure{fmt::format("entry {} holds more than the {} bytes it declares", QuotedName(entry), declared)};
  return {};
}

}  // namespace

ZipArchive::ZipArchive(std::unique_ptr<Handle> handle, ZipLimits limits) : handle_(std::move(handle)), limits_(limits) {
  const zip_int64_t count = zip_get_num_entries(handle_->zip, 0);
  index_.reserve(static_cast<size_t>(std::max<zip_int64_t>(count, 0)));
  for (zip_int64_t i = 0; i < count; ++i)
    if (const char* name = zip_get_name(handle_->zip, static_cast<zip_uint64_t>(i), 0))
      index_.emplace(name, Entry{static_cast<uint64_t>(i)});
  for (auto& [name, entry] : index_) {
    auto size = CheckedSize(entry.index, name, &entry.stored);
    if (!size) continue;
    entry.readable = true;
    entry.size = *size;
    readable_bytes_ += *size;
  }
}

ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

Expected<ZipArchive> ZipArchive::OpenFile(const std::filesystem::path& path, ZipLimits limits) {
  auto handle = std::make_unique<Handle>();
  if (auto why = handle->mapping.Map(path)) return Failure{std::move(*why)};
  handle->data = handle->mapping.bytes();
  return Open(std::move(handle), limits);
}

Expected<ZipArchive> ZipArchive::OpenBytes(std::vector<uint8_t> bytes, ZipLimits limits) {
  auto handle = std::make_unique<Handle>();
  handle->bytes = std::move(bytes);
  handle->data = handle->bytes;
  return Open(std::move(handle), limits);
}

Expected<ZipArchive> ZipArchive::Open(std::unique_ptr<Handle> handle, ZipLimits limits) {
  const std::span<const uint8_t> data = handle->data;
  // libzip takes no bytes as an empty archive; even that has a directory.
  if (data.empty()) return Failure{kNoDirectory};
  const Opener open = BufferOpener(data);
  int code = 0;
  // Consistency checks catch truncated central directories early.
  handle->zip = open(ZIP_RDONLY | ZIP_CHECKCONS, code);
  if (!handle->zip) return Failure{OpenFailure(code, open, data.size())};
  return ZipArchive(std::move(handle), limits);
}

std::vector<std::string> ZipArchive::EntryNames() const {
  std::vector<std::string> names;
  names.reserve(index_.size());
  for (auto& [name, i] : index_) names.emplace_back(name);
  return names;
}

Expected<ZipArchive::Entry> ZipArchive::Find(std::string_view entry) const {
  auto it = index_.find(entry);
  if (it == index_.end()) return Failure{fmt::format("no entry {}", QuotedName(entry))};
  if (!it->second.readable) return Failure{CheckedSize(it->second.index, entry).error()};
  return it->second;
}

Expected<uint64_t> ZipArchive::CheckedSize(uint64_t index, std::string_view entry, bool* stored) const {
  // Quoted only for a failure: the open checks every entry.
  auto name = [entry] { return QuotedName(entry); };
  zip_stat_t st;
  zip_stat_init(&st);
  constexpr zip_uint64_t kNeeded = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
  if (zip_stat_index(handle_->zip, index, 0, &st) != 0 || (st.valid & kNeeded) != kNeeded)
    return Failure{fmt::format("entry {} has no readable directory record", name())};
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
    return Failure{fmt::format("entry {} is encrypted", name())};
  if (!zip_compression_method_supported(st.comp_method, 0))
    return Failure{fmt::format("entry {} uses compression method {}, which cannot be read", name(), st.comp_method)};
  if (st.comp_method == ZIP_CM_STORE && st.size != st.comp_size)
    return Failure{fmt::format("entry {} claims {} bytes but stores {}", name(), st.size, st.comp_size)};
  if (st.size > limits_.max_entry_bytes)
    return Failure{
        fmt::format("entry {} claims {} bytes, over the limit of {}", name(), st.size, limits_.max_entry_bytes)};
  if (st.size > limits_.ratio_floor && st.size / std::max<zip_uint64_t>(st.comp_size, 1) > limits_.max_ratio)
    return Failure{fmt::format("entry {} claims {} bytes from {} compressed, more than {} times as many", name(),
                               st.size, st.comp_size, limits_.max_ratio)};
  if (stored) *stored = st.comp_method == ZIP_CM_STORE && st.comp_size <= handle_->data.size();
  return static_cast<uint64_t>(st.size);
}

Expected<uint64_t> ZipArchive::Size(std::string_view entry) const {
  auto found = Find(entry);
  if (!found) return Failure{found.error()};
  return found->size;
}

Expected<std::vector<uint8_t>> ZipArchive::Read(std::string_view entry, uint64_t max_bytes) const {
  auto found = Find(entry);
  if (!found) return Failure{found.error()};
  const uint64_t size = found->size;
  if (size > max_bytes)
    return Failure{fmt::format("entry {} claims {} bytes, over the limit of {}", QuotedName(entry), size, max_bytes)};
  ZipFile file(zip_fopen_index(handle_->zip, found->index, 0));
  if (!file) return Failure{fmt::format("entry {} cannot be opened", QuotedName(entry))};
  // A stored entry's bytes are in the archive, so its size is no mere claim;
  // any other buffer grows with the data that arrives.
  std::vector<uint8_t> data(found->stored ? static_cast<size_t>(size) : 0);
  auto room = [&](uint64_t done) {
    if (data.size() < size) data.resize(static_cast<size_t>(std::min<uint64_t>(size, done + kReadChunk)));
    return std::span<uint8_t>(data).subspan(static_cast<size_t>(done));
  };
  if (auto drained = Drain(file.get(), entry, size, room); !drained) return Failure{drained.error()};
  return data;
}

Expected<void> ZipArchive::ReadInto(std::string_view entry, std::span<uint8_t> out) const {
  auto found = Find(entry);
  if (!found) return Failure{found.error()};
  if (found->size != out.size())
    return Failure{
        fmt::format("entry {} holds {} bytes, not the {} expected", QuotedName(entry), found->size, out.size())};
  ZipFile file(zip_fopen_index(handle_->zip, found->index, 0));
  if (!file) return Failure{fmt::format("entry {} cannot be opened", QuotedName(entry))};
  return Drain(file.get(), entry, found->size, [&](uint64_t done) { return out.subspan(static_cast<size_t>(done)); });
}

}  // namespace kiln

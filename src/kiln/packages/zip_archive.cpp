#include "kiln/packages/zip_archive.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <unordered_set>

#include "kiln/contained_path.h"
#include "kiln/crc32.h"
#include "kiln/packages/zip_byte_source.h"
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

// One raw-deflate stream kept for every entry an archive inflates, so that
// reading an entry costs no allocation of zlib's state and window.
class InflateState {
 public:
  InflateState() = default;
  InflateState(const InflateState&) = delete;
  InflateState& operator=(const InflateState&) = delete;
  ~InflateState() {
    if (started_) inflateEnd(&stream_);
  }

  // The stream at the start of new data, or null when zlib has no memory.
  z_stream* Start() {
    if (!started_) {
      if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) return nullptr;
      started_ = true;
    } else if (inflateReset(&stream_) != Z_OK) {
      return nullptr;
    }
    // What an earlier entry left unread is not this one's.
    stream_.next_in = nullptr;
    stream_.avail_in = 0;
    return &stream_;
  }

 private:
  z_stream stream_{};
  bool started_ = false;
};

}  // namespace

struct ZipArchive::Handle {
  zip_t* zip = nullptr;
  // What the archive is read from: bytes given to OpenBytes, or the file.
  std::vector<uint8_t> bytes;
  FileMapping mapping;
  std::span<const uint8_t> data;          // of one of the two
  std::unique_ptr<ZipByteSource> source;  // on `data`, for `zip`
  InflateState inflate;
  ~Handle() {
    if (zip) zip_discard(zip);
  }
};

namespace {

constexpr size_t kReadChunk = size_t{64} << 10;
// The most a buffer is made for up front, in times the compressed bytes.
constexpr uint64_t kSizedRatio = 4;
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

// Opens the archive in `bytes`, which must outlive it.
Opener SourceOpener(ZipByteSource& bytes) {
  return [&bytes](int flags, int& code) -> zip_t* {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = bytes.MakeSource(&error);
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

// Where a read stands against the size the entry declares. Data ending
// before or after it is a failure.
struct DeclaredSize {
  std::string_view entry;
  uint64_t declared;
  Failure EndsEarly(uint64_t done) const {
    return Failure{
        fmt::format("entry {} ends after {} of the {} bytes it declares", QuotedName(entry), done, declared)};
  }
  Failure HoldsMore() const {
    return Failure{fmt::format("entry {} holds more than the {} bytes it declares", QuotedName(entry), declared)};
  }
};

// Reads the decoded entry to its end, which makes libzip check its CRC.
template <class Room>
Expected<void> DrainThroughLibzip(zip_file_t* file, const DeclaredSize& size, Room room) {
  uint64_t done = 0;
  while (done < size.declared) {
    std::span<uint8_t> into = room(done);
    const zip_int64_t got = zip_fread(file, into.data(), into.size());
    if (got < 0) return Failure{ReadFailure(file, size.entry)};
    if (got == 0) return size.EndsEarly(done);
    done += static_cast<uint64_t>(got);
  }
  uint8_t probe = 0;
  const zip_int64_t extra = zip_fread(file, &probe, 1);
  if (extra < 0) return Failure{ReadFailure(file, size.entry)};
  if (extra > 0) return size.HoldsMore();
  return {};
}

// Pieces small enough that the checksum reads what was just written from
// the cache.
constexpr size_t kChecksumPiece = size_t{128} << 10;

Expected<void> CheckCrc(uint32_t got, uint32_t expected, std::string_view entry) {
  if (got != expected) return Failure{fmt::format("entry {} fails its checksum", QuotedName(entry))};
  return {};
}

// A stored entry's raw bytes are its data.
template <class Room>
Expected<void> DrainCopy(std::span<const uint8_t> raw, const DeclaredSize& size, uint32_t expected_crc, Room room) {
  uint64_t done = 0;
  uint32_t crc = 0;
  while (done < size.declared && done < raw.size()) {
    std::span<uint8_t> into = room(done);
    into = into.first(std::min({into.size(), kChecksumPiece, static_cast<size_t>(raw.size() - done)}));
    std::memcpy(into.data(), raw.data() + done, into.size());
    crc = Crc32(crc, into);
    done += into.size();
  }
  if (done < size.declared) return size.EndsEarly(done);
  if (raw.size() > size.declared) return size.HoldsMore();
  return CheckCrc(crc, expected_crc, size.entry);
}

// Raw deflate straight from the archive's bytes. As with libzip, compressed
// data that runs out ends the data, and what follows the end of the stream
// is not read.
class RawInflater {
 public:
  RawInflater(std::span<const uint8_t> raw, InflateState& state) : raw_(raw), state_(state) {}
  RawInflater(const RawInflater&) = delete;
  RawInflater& operator=(const RawInflater&) = delete;

  // Fills `out` unless the data ends first; how much it filled.
  Expected<size_t> Fill(std::span<uint8_t> out, std::string_view entry) {
    if (!stream_) {
      stream_ = state_.Start();
      if (!stream_) return Failure{fmt::format("not enough memory to read entry {}", QuotedName(entry))};
    }
    z_stream& stream = *stream_;
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    while (stream.avail_out > 0 && !ended_) {
      if (stream.avail_in == 0) {
        if (raw_.empty()) {
          ended_ = true;
          break;
        }
        const size_t piece = std::min<size_t>(raw_.size(), UINT_MAX);
        stream.next_in = const_cast<Bytef*>(raw_.data());  // zlib only reads it
        stream.avail_in = static_cast<uInt>(piece);
        raw_ = raw_.subspan(piece);
      }
      switch (inflate(&stream, Z_NO_FLUSH)) {
        case Z_OK:
        case Z_BUF_ERROR:  // needs more input: the loop gives it
          break;
        case Z_STREAM_END:
          ended_ = true;
          break;
        case Z_MEM_ERROR:
          return Failure{fmt::format("not enough memory to read entry {}", QuotedName(entry))};
        default:
          return Failure{fmt::format("entry {} holds damaged compressed data", QuotedName(entry))};
      }
    }
    return out.size() - stream.avail_out;
  }

 private:
  std::span<const uint8_t> raw_;  // not yet given to zlib
  InflateState& state_;
  z_stream* stream_ = nullptr;
  bool ended_ = false;
};

template <class Room>
Expected<void> DrainInflate(std::span<const uint8_t> raw, InflateState& state, const DeclaredSize& size,
                            uint32_t expected_crc, Room room) {
  RawInflater inflater(raw, state);
  uint64_t done = 0;
  uint32_t crc = 0;
  while (done < size.declared) {
    std::span<uint8_t> into = room(done);
    into = into.first(std::min(into.size(), kChecksumPiece));
    auto got = inflater.Fill(into, size.entry);
    if (!got) return Failure{got.error()};
    if (*got == 0) return size.EndsEarly(done);
    crc = Crc32(crc, into.first(*got));
    done += *got;
  }
  uint8_t probe = 0;
  auto extra = inflater.Fill({&probe, 1}, size.entry);
  if (!extra) return Failure{extra.error()};
  if (*extra > 0) return size.HoldsMore();
  return CheckCrc(crc, expected_crc, size.entry);
}

}  // namespace

ZipArchive::ZipArchive(std::unique_ptr<Handle> handle, ZipLimits limits) : handle_(std::move(handle)), limits_(limits) {
  const zip_int64_t count = zip_get_num_entries(handle_->zip, 0);
  index_.reserve(static_cast<size_t>(std::max<zip_int64_t>(count, 0)));
  for (zip_int64_t i = 0; i < count; ++i)
    if (const char* name = zip_get_name(handle_->zip, static_cast<zip_uint64_t>(i), 0))
      index_.emplace(name, Entry{static_cast<uint64_t>(i)});
  for (auto& [name, entry] : index_) {
    auto size = CheckedSize(entry.index, name, &entry);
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
  handle->source = std::make_unique<ZipByteSource>(data);
  const Opener open = SourceOpener(*handle->source);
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

Expected<uint64_t> ZipArchive::CheckedSize(uint64_t index, std::string_view entry, Entry* facts) const {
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
  if (facts) {
    facts->stored = st.comp_method == ZIP_CM_STORE && st.comp_size <= handle_->data.size();
    facts->crc = st.crc;
    using Decoder = Entry::Decoder;
    facts->decoder = !(st.valid & ZIP_STAT_CRC)         ? Decoder::kLibzip
                     : st.comp_method == ZIP_CM_STORE   ? Decoder::kCopy
                     : st.comp_method == ZIP_CM_DEFLATE ? Decoder::kInflate
                                                        : Decoder::kLibzip;
    facts->compressed = st.comp_size;
  }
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
  // A stored entry's bytes are in the archive, so its size is no mere claim,
  // and a size within a few times the bytes that are there costs no more
  // than they do; any other buffer grows with the data that arrives.
  const bool sized = found->stored || size / kSizedRatio <= found->compressed;
  std::vector<uint8_t> data(sized ? static_cast<size_t>(size) : 0);
  auto room = [&](uint64_t done) {
    if (data.size() < size) data.resize(static_cast<size_t>(std::min<uint64_t>(size, done + kReadChunk)));
    return std::span<uint8_t>(data).subspan(static_cast<size_t>(done));
  };
  if (auto drained = Drain(*found, entry, room); !drained) return Failure{drained.error()};
  return data;
}

Expected<void> ZipArchive::ReadInto(std::string_view entry, std::span<uint8_t> out) const {
  auto found = Find(entry);
  if (!found) return Failure{found.error()};
  if (found->size != out.size())
    return Failure{
        fmt::format("entry {} holds {} bytes, not the {} expected", QuotedName(entry), found->size, out.size())};
  return Drain(*found, entry, [&](uint64_t done) { return out.subspan(static_cast<size_t>(done)); });
}

Expected<std::optional<std::span<const uint8_t>>> ZipArchive::RawBytes(const Entry& found,
                                                                       std::string_view entry) const {
  using Raw = std::optional<std::span<const uint8_t>>;
  // Opening the entry checks its local header against the directory.
  ZipFile file(zip_fopen_index(handle_->zip, found.index, ZIP_FL_COMPRESSED));
  if (!file) return Failure{fmt::format("entry {} cannot be opened", QuotedName(entry))};
  if (found.compressed == 0) return Raw{std::span<const uint8_t>{}};
  uint8_t first = 0;
  const zip_int64_t got = zip_fread(file.get(), &first, 1);
  if (got < 0) return Failure{ReadFailure(file.get(), entry)};
  if (got == 0) return Raw{std::span<const uint8_t>{}};
  const ZipByteSource& source = *handle_->source;
  const std::span<const uint8_t> bytes = source.bytes();
  const uint64_t at = source.last_read_at();
  // Trusted only when that one byte was read alone from there.
  if (source.last_read_size() != 1 || at >= bytes.size() || bytes[at] != first) return Raw{};
  if (bytes.size() - at < found.compressed) return Failure{fmt::format("entry {} is cut short", QuotedName(entry))};
  return Raw{bytes.subspan(static_cast<size_t>(at), static_cast<size_t>(found.compressed))};
}

template <class Room>
Expected<void> ZipArchive::Drain(const Entry& found, std::string_view entry, Room room) const {
  using Decoder = Entry::Decoder;
  const DeclaredSize size{entry, found.size};
  std::optional<std::span<const uint8_t>> raw;
  if (found.decoder != Decoder::kLibzip) {
    auto located = RawBytes(found, entry);
    if (!located) return Failure{located.error()};
    raw = *located;
  }
  if (!raw) {
    ZipFile file(zip_fopen_index(handle_->zip, found.index, 0));
    if (!file) return Failure{fmt::format("entry {} cannot be opened", QuotedName(entry))};
    return DrainThroughLibzip(file.get(), size, room);
  }
  if (found.decoder == Decoder::kCopy) return DrainCopy(*raw, size, found.crc, room);
  return DrainInflate(*raw, handle_->inflate, size, found.crc, room);
}

}  // namespace kiln

/*
 * Serves package files from a folder or a zip archive behind one interface, chosen when the
 * package is opened. Folder requests go through one helper that opens the name beneath the root
 * and checks type and size on the descriptor itself, so later steps concern the same file even if
 * the name is replaced. Zip requests are passed to the archive, which is opened with the same
 * limits.
 */
#include "ext/pkgreader/package_source.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "kiln/contained_path.h"
#include "kiln/packages/zip_archive.h"
#include "kiln/root_folder.h"

namespace ext::pkgreader {

namespace {

namespace fs = std::filesystem;
using kiln::Expected;
using kiln::Failure;
using kiln::QuotedName;

// The caller allocates what Size says, so both kinds hold to one bound.
const kiln::ZipLimits kLimits{};

// Both ends are case-sensitive, and the name must be in normal form.
bool IsLuaName(std::string_view name) { return name.starts_with("Lua/") && name.ends_with(".lua"); }

Failure Missing(const std::string& name) { return Failure{fmt::format("no file {} in the package", QuotedName(name))}; }

// Files are opened beneath the folder, so no link leads a name out of it.
class FolderSource final : public PackageSource {
 public:
  explicit FolderSource(kiln::RootFolder root) : root_(std::move(root)) {}

  // O_PATH needs no read permission on the file, so an unreadable file still exists. One over the
  // size limit does not, since Open refuses it.
  bool Exists(const std::string& name) override { return Open(name, O_PATH).has_value(); }

  Expected<uint64_t> Size(const std::string& name) override {
    auto file = Open(name, O_PATH);
    if (!file) return Failure{file.error()};
    return file->size;
  }

  Expected<void> ReadInto(const std::string& name, std::span<uint8_t> out) override {
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; Open then rejects it as
    // not regular.
    auto file = Open(name, O_RDONLY | O_NONBLOCK);
    if (!file) return Failure{file.error()};
    // The size of the file now open, whatever replaced the name since its
    // size was asked.
    if (file->size != out.size())
      return Failure{
          fmt::format("file {} holds {} bytes, not the {} expected", QuotedName(name), file->size, out.size())};
    return ReadWhole(*file, name, out);
  }

  Expected<std::vector<uint8_t>> Read(const std::string& name) override {
    auto file = Open(name, O_RDONLY | O_NONBLOCK);
    if (!file) return Failure{file.error()};
    // Open has already bounded the size, which limits this allocation.
    std::vector<uint8_t> bytes(static_cast<size_t>(file->size));
    if (auto filled = ReadWhole(*file, name, bytes); !filled) return Failure{filled.error()};
    return bytes;
  }

  size_t LuaFileCount() override {
    // The error-code overloads keep the walk from throwing. An iteration error ends it, and the
    // files counted so far are returned.
    size_t count = 0;
    std::error_code ec;
    const fs::path lua = root_.path() / "Lua";
    if (!fs::is_directory(lua, ec)) return 0;
    for (auto it = fs::recursive_directory_iterator(lua, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_regular_file(ec) && it->path().extension() == ".lua") ++count;
    return count;
  }

  std::string Describe() const override { return "folder " + root_.path().string(); }

 private:
  // The size belongs to the descriptor, not to the name.
  struct OpenFile {
    kiln::UniqueFd fd;
    uint64_t size = 0;
  };

  // A regular file beneath the folder, within the reader's limit.
  Expected<OpenFile> Open(const std::string& name, int flags) const {
    OpenFile file;
    // A set error code means failure. The mapping below separates an absent name from a link
    // leading outside and from other errors, such as denied permission.
    if (auto ec = root_.OpenAt(name, flags, file.fd)) {
      if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return Missing(name);
      if (ec == std::errc::cross_device_link || ec == std::errc::too_many_symbolic_link_levels)
        return Failure{fmt::format("file {} leads out of the package through a link", QuotedName(name))};
      return Failure{fmt::format("file {} cannot be opened: {}", QuotedName(name), ec.message())};
    }
    struct stat st {};
    // Opening a directory can succeed, so the type is checked here; directories and devices are
    // reported as missing.
    if (::fstat(file.fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return Missing(name);
    file.size = static_cast<uint64_t>(st.st_size);
    if (file.size > kLimits.max_entry_bytes)
      return Failure{fmt::format("file {} holds {} bytes, over the limit of {}", QuotedName(name), file.size,
                                 kLimits.max_entry_bytes)};
    return file;
  }

  // Exactly `out`, and then the end of the file.
  static Expected<void> ReadWhole(const OpenFile& file, const std::string& name, std::span<uint8_t> out) {
    // A signal may interrupt a read before data arrives; that is retried, not reported.
    auto read_some = [&](uint8_t* into, size_t size) {
      ssize_t n;
      do {
        n = ::read(file.fd.get(), into, size);
      } while (n < 0 && errno == EINTR);
      return n;
    };
    // Reads errno, so it must be called straight after the failed read.
    auto failed = [&] {
      return Failure{fmt::format("file {} cannot be read: {}", QuotedName(name),
                                 std::error_code(errno, std::generic_category()).message())};
    };
    // One read may return less than asked: for 10 bytes, a read of 6 leaves done at 6 and the next
    // asks for 4. An empty `out` skips the loop.
    for (size_t done = 0; done < out.size();) {
      const ssize_t n = read_some(out.data() + done, out.size() - done);
      if (n < 0) return failed();
      if (n == 0) return Failure{fmt::format("file {} was cut short while it was read", QuotedName(name))};
      done += static_cast<size_t>(n);
    }
    // A full buffer does not prove the file ended. If a 10-byte file has grown to 11, this extra
    // read returns 1 and the result is refused.
    uint8_t probe = 0;
    const ssize_t extra = read_some(&probe, 1);
    if (extra < 0) return failed();
    if (extra > 0) return Failure{fmt::format("file {} grew while it was read", QuotedName(name))};
    return {};
  }

  kiln::RootFolder root_;
};

class ZipSource final : public PackageSource {
 public:
  ZipSource(fs::path file, kiln::ZipArchive archive) : file_(std::move(file)), archive_(std::move(archive)) {}

  bool Exists(const std::string& name) override { return archive_.Contains(name); }
  Expected<uint64_t> Size(const std::string& name) override {
    // Checked first so that an absent entry gives the same message as in a folder.
    if (!archive_.Contains(name)) return Missing(name);
    return archive_.Size(name);
  }
  Expected<void> ReadInto(const std::string& name, std::span<uint8_t> out) override {
    return archive_.ReadInto(name, out);
  }
  Expected<std::vector<uint8_t>> Read(const std::string& name) override {
    if (!archive_.Contains(name)) return Missing(name);
    return archive_.Read(name);
  }

  size_t LuaFileCount() override {
    size_t count = 0;
    // Walks the entry names at each call; nothing is cached.
    for (const std::string& name : archive_.EntryNames())
      if (IsLuaName(name)) ++count;
    return count;
  }

  std::string Describe() const override { return "zip " + file_.string(); }

 private:
  // Kept only for Describe; reads go through the archive.
  fs::path file_;
  kiln::ZipArchive archive_;
};

}  // namespace

Expected<std::unique_ptr<PackageSource>> PackageSource::Open(const fs::path& package) {
  // Receives filesystem errors so the two type queries return false instead of throwing.
  std::error_code ec;
  if (fs::is_directory(package, ec)) {
    kiln::RootFolder root;
    if (auto opened = kiln::RootFolder::Open(package, root))
      return Failure{fmt::format("package '{}' cannot be opened: {}", package.string(), opened.message())};
    return std::unique_ptr<PackageSource>(std::make_unique<FolderSource>(std::move(root)));
  }
  // Anything that is neither a folder nor a regular file stops here, as does a path whose status
  // cannot be read.
  if (!fs::is_regular_file(package, ec)) return Failure{fmt::format("package '{}' does not exist", package.string())};
  auto archive = kiln::ZipArchive::OpenFile(package, kLimits);
  if (!archive)
    return Failure{fmt::format("package '{}' is not a readable zip: {}", package.string(), archive.error())};
  return std::unique_ptr<PackageSource>(std::make_unique<ZipSource>(package, std::move(*archive)));
}

}  // namespace ext::pkgreader

#include "ext/pkgreader/package_source.h"

#include <fmt/format.h>

#include <fstream>
#include <system_error>

#include "kiln/packages/entry_name.h"
#include "kiln/packages/zip_archive.h"

namespace ext::pkgreader {

namespace {

namespace fs = std::filesystem;
using kiln::Expected;
using kiln::Failure;
using kiln::QuotedName;

// The caller allocates what Size says, so both kinds hold to one bound.
const kiln::ZipLimits kLimits{};

bool IsLuaName(std::string_view name) { return name.starts_with("Lua/") && name.ends_with(".lua"); }

Failure Missing(const std::string& name) { return Failure{fmt::format("no file {} in the package", QuotedName(name))}; }

class FolderSource final : public PackageSource {
 public:
  explicit FolderSource(fs::path root) : root_(std::move(root)) {}

  bool Exists(const std::string& name) override {
    std::error_code ec;
    return fs::is_regular_file(root_ / name, ec);
  }

  Expected<uint64_t> Size(const std::string& name) override {
    std::error_code ec;
    const fs::path file = root_ / name;
    if (!fs::is_regular_file(file, ec)) return Missing(name);
    const uint64_t size = fs::file_size(file, ec);
    if (ec) return Failure{fmt::format("file {} cannot be read: {}", QuotedName(name), ec.message())};
    if (size > kLimits.max_entry_bytes)
      return Failure{fmt::format("file {} holds {} bytes, over the limit of {}", QuotedName(name), size,
                                 kLimits.max_entry_bytes)};
    return size;
  }

  Expected<void> ReadInto(const std::string& name, std::span<uint8_t> out) override {
    std::ifstream in(root_ / name, std::ios::binary | std::ios::ate);
    if (!in) return Missing(name);
    // The size of the file this stream holds, whatever replaced the path
    // since its size was asked.
    const auto size = static_cast<uint64_t>(in.tellg());
    if (size != out.size())
      return Failure{fmt::format("file {} holds {} bytes, not the {} expected", QuotedName(name), size, out.size())};
    in.seekg(0);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (static_cast<uint64_t>(in.gcount()) != out.size())
      return Failure{fmt::format("file {} was cut short while it was read", QuotedName(name))};
    if (in.peek() != std::ifstream::traits_type::eof())
      return Failure{fmt::format("file {} grew while it was read", QuotedName(name))};
    return {};
  }

  Expected<std::vector<uint8_t>> Read(const std::string& name) override {
    auto size = Size(name);
    if (!size) return Failure{size.error()};
    std::vector<uint8_t> bytes(static_cast<size_t>(*size));
    if (auto filled = ReadInto(name, bytes); !filled) return Failure{filled.error()};
    return bytes;
  }

  size_t LuaFileCount() override {
    size_t count = 0;
    std::error_code ec;
    const fs::path lua = root_ / "Lua";
    if (!fs::is_directory(lua, ec)) return 0;
    for (auto it = fs::recursive_directory_iterator(lua, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_regular_file(ec) && it->path().extension() == ".lua") ++count;
    return count;
  }

  std::string Describe() const override { return "folder " + root_.string(); }

 private:
  fs::path root_;
};

class ZipSource final : public PackageSource {
 public:
  ZipSource(fs::path file, kiln::ZipArchive archive) : file_(std::move(file)), archive_(std::move(archive)) {}

  bool Exists(const std::string& name) override { return archive_.Contains(name); }
  Expected<uint64_t> Size(const std::string& name) override {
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
    for (const std::string& name : archive_.EntryNames())
      if (IsLuaName(name)) ++count;
    return count;
  }

  std::string Describe() const override { return "zip " + file_.string(); }

 private:
  fs::path file_;
  kiln::ZipArchive archive_;
};

}  // namespace

Expected<std::unique_ptr<PackageSource>> PackageSource::Open(const fs::path& package) {
  std::error_code ec;
  if (fs::is_directory(package, ec)) return std::unique_ptr<PackageSource>(std::make_unique<FolderSource>(package));
  if (!fs::is_regular_file(package, ec)) return Failure{fmt::format("package '{}' does not exist", package.string())};
  auto archive = kiln::ZipArchive::OpenFile(package, kLimits);
  if (!archive)
    return Failure{fmt::format("package '{}' is not a readable zip: {}", package.string(), archive.error())};
  return std::unique_ptr<PackageSource>(std::make_unique<ZipSource>(package, std::move(*archive)));
}

}  // namespace ext::pkgreader

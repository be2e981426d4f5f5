#include "ext/pkgreader/package_source.h"

#include <zip.h>

#include <fstream>
#include <system_error>

namespace ext::pkgreader {

namespace {

namespace fs = std::filesystem;

bool IsLuaName(std::string_view name) {
  return name.starts_with("Lua/") && name.ends_with(".lua");
}

class FolderSource final : public PackageSource {
 public:
  explicit FolderSource(fs::path root) : root_(std::move(root)) {}

  std::optional<uint64_t> Size(const std::string& name) override {
    std::error_code ec;
    const fs::path file = root_ / name;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    const auto size = fs::file_size(file, ec);
    if (ec) return std::nullopt;
    return size;
  }

  bool ReadInto(const std::string& name, std::span<uint8_t> out) override {
    std::ifstream in(root_ / name, std::ios::binary);
    if (!in) return false;
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<size_t>(in.gcount()) == out.size();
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

struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};

class ZipSource final : public PackageSource {
 public:
  ZipSource(fs::path file, zip_t* archive) : file_(std::move(file)), archive_(archive) {}

  std::optional<uint64_t> Size(const std::string& name) override {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(archive_.get(), name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return std::nullopt;
    return st.size;
  }

  bool ReadInto(const std::string& name, std::span<uint8_t> out) override {
    zip_file_t* f = zip_fopen(archive_.get(), name.c_str(), 0);
    if (!f) return false;
    size_t done = 0;
    while (done < out.size()) {
      const zip_int64_t n = zip_fread(f, out.data() + done, out.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // A damaged entry fails its checksum only at the end.
    uint8_t extra;
    const bool at_end = done == out.size() && zip_fread(f, &extra, 1) == 0;
    zip_fclose(f);
    return at_end;
  }

  size_t LuaFileCount() override {
    size_t count = 0;
    const zip_int64_t entries = zip_get_num_entries(archive_.get(), 0);
    for (zip_int64_t i = 0; i < entries; ++i)
      if (const char* name = zip_get_name(archive_.get(), static_cast<zip_uint64_t>(i), 0); name && IsLuaName(name))
        ++count;
    return count;
  }

  std::string Describe() const override { return "zip " + file_.string(); }

 private:
  fs::path file_;
  std::unique_ptr<zip_t, ZipCloser> archive_;
};

}  // namespace

std::unique_ptr<PackageSource> PackageSource::Open(const fs::path& package, std::string& error) {
  std::error_code ec;
  if (fs::is_directory(package, ec)) return std::make_unique<FolderSource>(package);
  if (!fs::is_regular_file(package, ec)) {
    error = "package '" + package.string() + "' does not exist";
    return nullptr;
  }
  int code = 0;
  zip_t* archive = zip_open(package.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, code);
    error = "package '" + package.string() + "' is not a readable zip: " + zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return nullptr;
  }
  return std::make_unique<ZipSource>(package, archive);
}

}  // namespace ext::pkgreader

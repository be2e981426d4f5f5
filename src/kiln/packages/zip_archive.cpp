#include "kiln/packages/zip_archive.h"

#include <zip.h>

namespace kiln {

struct ZipArchive::Handle {
  zip_t* zip = nullptr;
  std::vector<uint8_t> bytes;  // backs the archive when opened from memory
  ~Handle() {
    if (zip) zip_discard(zip);
  }
};

namespace {
std::string OpenErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}
}  // namespace

ZipArchive::ZipArchive(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) { BuildIndex(); }
ZipArchive::~ZipArchive() = default;

std::unique_ptr<ZipArchive> ZipArchive::OpenFile(const std::filesystem::path& path, std::string& error) {
  int code = 0;
  // Consistency checks catch truncated central directories early.
  zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!zip) {
    error = OpenErrorText(code);
    return nullptr;
  }
  auto handle = std::make_unique<Handle>();
  handle->zip = zip;
  return std::unique_ptr<ZipArchive>(new ZipArchive(std::move(handle)));
}

std::unique_ptr<ZipArchive> ZipArchive::OpenBytes(std::vector<uint8_t> bytes, std::string& error) {
  auto handle = std::make_unique<Handle>();
  handle->bytes = std::move(bytes);
  zip_error_t zerr;
  zip_error_init(&zerr);
  zip_source_t* source =
      zip_source_buffer_create(handle->bytes.empty() ? nullptr : handle->bytes.data(), handle->bytes.size(), 0, &zerr);
  if (!source) {
    error = zip_error_strerror(&zerr);
    zip_error_fini(&zerr);
    return nullptr;
  }
  zip_t* zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
  if (!zip) {
    error = zip_error_strerror(&zerr);
    zip_error_fini(&zerr);
    zip_source_free(source);
    return nullptr;
  }
  zip_error_fini(&zerr);
  handle->zip = zip;
  return std::unique_ptr<ZipArchive>(new ZipArchive(std::move(handle)));
}

void ZipArchive::BuildIndex() {
  zip_int64_t count = zip_get_num_entries(handle_->zip, 0);
  for (zip_int64_t i = 0; i < count; ++i)
    if (const char* name = zip_get_name(handle_->zip, static_cast<zip_uint64_t>(i), 0))
      index_.emplace(name, static_cast<uint64_t>(i));
}

std::vector<std::string> ZipArchive::EntryNames() const {
  std::vector<std::string> names;
  names.reserve(index_.size());
  for (auto& [name, i] : index_) names.push_back(name);
  return names;
}

std::optional<std::vector<uint8_t>> ZipArchive::Read(std::string_view entry, std::string& error) const {
  auto it = index_.find(entry);
  if (it == index_.end()) {
    error = "no entry '" + std::string(entry) + "'";
    return std::nullopt;
  }
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(handle_->zip, it->second, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    error = "cannot stat '" + std::string(entry) + "': " + zip_strerror(handle_->zip);
    return std::nullopt;
  }
  // A damaged directory can claim any size; refuse before allocating it.
  constexpr zip_uint64_t kMaxEntrySize = zip_uint64_t{1} << 30;
  if (st.size > kMaxEntrySize) {
    error = "entry '" + std::string(entry) + "' claims " + std::to_string(st.size) + " bytes";
    return std::nullopt;
  }
  zip_file_t* file = zip_fopen_index(handle_->zip, it->second, 0);
  if (!file) {
    error = "cannot open '" + std::string(entry) + "': " + zip_strerror(handle_->zip);
    return std::nullopt;
  }
  std::vector<uint8_t> data(st.size);
  zip_int64_t got = data.empty() ? 0 : zip_fread(file, data.data(), data.size());
  // One more read makes libzip reach the end of the entry and verify its CRC.
  uint8_t probe = 0;
  zip_int64_t extra = got == static_cast<zip_int64_t>(data.size()) ? zip_fread(file, &probe, 1) : 0;
  std::string file_error = zip_file_strerror(file);
  zip_fclose(file);
  if (got != static_cast<zip_int64_t>(data.size()) || extra != 0) {
    error = "damaged entry '" + std::string(entry) + "': " + file_error;
    return std::nullopt;
  }
  return data;
}

}  // namespace kiln

#include "ext/pkgreader/package_reader.h"

#include "ext/pkgreader/package_source.h"

namespace ext::pkgreader {

PackageReader& PackageReader::Instance() {
  static PackageReader reader;
  return reader;
}

PackageReader::PackageReader() = default;
PackageReader::~PackageReader() = default;

bool PackageReader::Serve(const std::filesystem::path& package, std::string& error) {
  auto source = PackageSource::Open(package, error);
  if (!source) return false;
  std::lock_guard lock(mutex_);
  source_ = std::move(source);
  return true;
}

void PackageReader::Stop() {
  std::lock_guard lock(mutex_);
  source_.reset();
}

std::optional<std::string> PackageReader::Resolve(std::string_view path, bool lua) {
  std::string name(path);
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return std::nullopt;
  // Every segment is checked, so "a/../../x" cannot climb out either.
  size_t start = 0;
  while (start <= name.size()) {
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string_view segment(name.data() + start, end - start);
    if (segment == "..") return std::nullopt;
    start = end + 1;
  }
  if (lua) {
    if (!name.ends_with(".lua")) name += ".lua";
    name = "Lua/" + name;
  }
  return name;
}

std::optional<uint32_t> PackageReader::Size(std::string_view path, bool lua) {
  const auto name = Resolve(path, lua);
  if (!name) return std::nullopt;
  std::lock_guard lock(mutex_);
  if (!source_) return std::nullopt;
  const auto size = source_->Size(*name);
  // The C interface counts in 32 bits; a bigger file is not served.
  if (!size || *size > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(*size);
}

bool PackageReader::Exists(std::string_view path, bool lua) { return Size(path, lua).has_value(); }

bool PackageReader::ReadInto(std::string_view path, bool lua, std::span<uint8_t> out) {
  const auto name = Resolve(path, lua);
  if (!name) return false;
  std::lock_guard lock(mutex_);
  if (!source_) return false;
  const auto size = source_->Size(*name);
  if (!size || *size != out.size()) return false;
  return source_->ReadInto(*name, out);
}

std::optional<std::vector<uint8_t>> PackageReader::Read(std::string_view path, bool lua) {
  const auto size = Size(path, lua);
  if (!size) return std::nullopt;
  std::vector<uint8_t> bytes(*size);
  if (!ReadInto(path, lua, bytes)) return std::nullopt;
  return bytes;
}

std::string PackageReader::Status() {
  std::lock_guard lock(mutex_);
  if (!source_) return "package reader: no package served";
  return "package reader: serving " + source_->Describe() + ", " + std::to_string(source_->LuaFileCount()) +
         " Lua files";
}

}  // namespace ext::pkgreader

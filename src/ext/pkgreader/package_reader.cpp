#include "ext/pkgreader/package_reader.h"

#include <fmt/format.h>

#include "ext/pkgreader/package_source.h"
#include "kiln/packages/entry_name.h"

namespace ext::pkgreader {

using kiln::Expected;
using kiln::Failure;

namespace {
Failure NothingServed() { return Failure{"no package is served"}; }
}  // namespace

PackageReader& PackageReader::Instance() {
  static PackageReader reader;
  return reader;
}

PackageReader::PackageReader() = default;
PackageReader::~PackageReader() = default;

Expected<void> PackageReader::Serve(const std::filesystem::path& package) {
  auto source = PackageSource::Open(package);
  if (!source) return Failure{source.error()};
  std::lock_guard lock(mutex_);
  source_ = std::move(*source);
  return {};
}

void PackageReader::Stop() {
  std::lock_guard lock(mutex_);
  source_.reset();
}

Expected<std::string> PackageReader::Resolve(std::string_view path, bool lua) {
  auto refuse = [&](std::string_view why) { return Failure{fmt::format("name {} {}", kiln::QuotedName(path), why)}; };
  if (path.empty()) return refuse("is empty");
  if (path.front() == '/') return refuse("is absolute");
  if (path.find('\0') != std::string_view::npos) return refuse("holds a NUL");
  if (path.find('\\') != std::string_view::npos) return refuse("holds a backslash");
  // Every segment is checked, so "a/../../x" cannot climb out either.
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    if (path.substr(start, end - start) == "..") return refuse("climbs out with \"..\"");
    start = end + 1;
  }
  std::string name(path);
  if (lua) {
    if (!name.ends_with(".lua")) name += ".lua";
    name.insert(0, "Lua/");
  }
  return name;
}

bool PackageReader::Exists(std::string_view path, bool lua) {
  const auto name = Resolve(path, lua);
  if (!name) return false;
  std::lock_guard lock(mutex_);
  return source_ && source_->Exists(*name);
}

Expected<uint32_t> PackageReader::Size(std::string_view path, bool lua) {
  const auto name = Resolve(path, lua);
  if (!name) return Failure{name.error()};
  std::lock_guard lock(mutex_);
  if (!source_) return NothingServed();
  const auto size = source_->Size(*name);
  if (!size) return Failure{size.error()};
  if (*size > UINT32_MAX)
    return Failure{fmt::format("file {} is too big for a 32-bit size", kiln::QuotedName(*name))};
  return static_cast<uint32_t>(*size);
}

Expected<void> PackageReader::ReadInto(std::string_view path, bool lua, std::span<uint8_t> out) {
  const auto name = Resolve(path, lua);
  if (!name) return Failure{name.error()};
  std::lock_guard lock(mutex_);
  if (!source_) return NothingServed();
  return source_->ReadInto(*name, out);
}

Expected<std::vector<uint8_t>> PackageReader::Read(std::string_view path, bool lua) {
  const auto name = Resolve(path, lua);
  if (!name) return Failure{name.error()};
  std::lock_guard lock(mutex_);
  if (!source_) return NothingServed();
  return source_->Read(*name);
}

std::string PackageReader::Status() {
  std::lock_guard lock(mutex_);
  if (!source_) return "package reader: no package served";
  return fmt::format("package reader: serving {}, {} Lua files", source_->Describe(), source_->LuaFileCount());
}

}  // namespace ext::pkgreader

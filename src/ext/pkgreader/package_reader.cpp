/*
 * Turns requested names into package paths and forwards them to the source being served. Requests
 * resolve the name first, without the lock, then hold the mutex for the whole source call, because
 * sources are not thread-safe and Serve or Stop could otherwise destroy one in use.
 */
#include "ext/pkgreader/package_reader.h"

#include <fmt/format.h>

#include "ext/pkgreader/package_source.h"
#include "kiln/contained_path.h"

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
  // Opened before locking, so a slow or failed open neither blocks readers nor disturbs the
  // current source.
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
  // A Lua name is normalised before its folder is added, so it cannot
  // climb out of "Lua/" either.
  auto normal = kiln::NormalName(path, kiln::NameRule::Portable);
  if (!normal) return Failure{normal.error()};
  std::string name = std::move(*normal);
  if (lua) {
    // "ui/login" and "ui/login.lua" both become "Lua/ui/login.lua". The suffix test is
    // case-sensitive.
    if (!name.ends_with(".lua")) name += ".lua";
    name.insert(0, "Lua/");
  }
  return name;
}

bool PackageReader::Exists(std::string_view path, bool lua) {
  const auto name = Resolve(path, lua);
  if (!name) return false;
  std::lock_guard lock(mutex_);
  // A refused name and a stopped reader both answer false, with no reason given.
  return source_ && source_->Exists(*name);
}

Expected<uint32_t> PackageReader::Size(std::string_view path, bool lua) {
  const auto name = Resolve(path, lua);
  if (!name) return Failure{name.error()};
  std::lock_guard lock(mutex_);
  if (!source_) return NothingServed();
  const auto size = source_->Size(*name);
  if (!size) return Failure{size.error()};
  // Narrowing without this test would wrap: 4294967296 bytes would be reported as 0.
  if (*size > UINT32_MAX) return Failure{fmt::format("file {} is too big for a 32-bit size", kiln::QuotedName(*name))};
  return static_cast<uint32_t>(*size);
}

Expected<void> PackageReader::ReadInto(std::string_view path, bool lua, std::span<uint8_t> out) {
  const auto name = Resolve(path, lua);
  if (!name) return Failure{name.error()};
  std::lock_guard lock(mutex_);
  if (!source_) return NothingServed();
  // The size may have changed since Size released the lock, so the source compares it with `out`
  // again.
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

#include "script/verified_scripts.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <system_error>

#include "kiln/digest.h"
#include "kiln/file_system.h"
#include "kiln/text.h"

namespace vorn {

namespace fs = std::filesystem;

namespace {

nlohmann::json ReadRecord(const fs::path& file) {
  std::error_code ec;
  auto text = kiln::FileSystem::ReadAll(file, ec);
  if (!text) return nlohmann::json::object();
  auto json = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return nlohmann::json::object();
  return json;
}

}  // namespace

bool VerifiedScripts::Record(kiln::FileSystem& files, const fs::path& folder, const std::string& script,
                             const std::string& md5) {
  const fs::path file = folder / kFileName;
  nlohmann::json record = ReadRecord(file);
  if (!record["files"].is_object()) record["files"] = nlohmann::json::object();
  record["files"][script] = kiln::ToLowerAscii(md5);
  std::error_code ec;
  fs::create_directories(folder, ec);
  return !files.WriteAtomic(file, record.dump(1));
}

bool VerifiedScripts::RecordFile(kiln::FileSystem& files, const fs::path& folder, const std::string& script) {
  std::error_code ec;
  auto bytes = kiln::FileSystem::ReadAll(folder / script, ec);
  return bytes && Record(files, folder, script, kiln::Md5Hex(*bytes));
}

void VerifiedScripts::LoadRecord() {
  std::error_code ec;
  const fs::path file = folder_ / kFileName;
  const auto modified = fs::last_write_time(file, ec);
  const std::optional<fs::file_time_type> now = ec ? std::nullopt : std::optional(modified);
  if (loaded_ && record_time_ == now) return;
  loaded_ = true;
  record_time_ = now;
  digests_.clear();
  seen_.clear();
  const nlohmann::json record = ReadRecord(file);
  if (auto it = record.find("files"); it != record.end() && it->is_object())
    for (auto& [name, md5] : it->items())
      if (md5.is_string()) digests_[name] = kiln::ToLowerAscii(md5.get<std::string>());
}

bool VerifiedScripts::Matches(const std::string& script, std::string_view bytes) {
  LoadRecord();
  std::error_code ec;
  const fs::path file = folder_ / script;
  const auto size = fs::file_size(file, ec);
  const auto modified = ec ? fs::file_time_type{} : fs::last_write_time(file, ec);
  if (!ec) {
    if (auto it = seen_.find(script); it != seen_.end() && it->second.size == size && it->second.modified == modified)
      return it->second.ok;
  }
  const auto record = digests_.find(script);
  const bool ok = record != digests_.end() && record->second == kiln::Md5Hex(bytes);
  if (!ec) seen_[script] = {size, modified, ok};
  return ok;
}

}  // namespace vorn

#include "core/vorn_core_migration.h"

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "core/file_utils.h"
#include "core/stream_prefs.h"
#include "core/version_entry.h"
#include "core/vorn_log.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

constexpr std::string_view kTag = "Core";
constexpr std::string_view kVersionKey = "__version__";
constexpr std::string_view kMigratedKey = "__use_stream_prefs__";
constexpr std::string_view kVersionFile = "version.json";

std::vector<VersionEntry> DownloadedEntries() {
  std::string text;
  try {
    text = FileUtils::ReadResStringInData(std::string(kVersionFile));
  } catch (const std::exception& e) {
    VornLog::Error(kTag, fmt::format("cannot read the downloaded version list: {}", e.what()));
  }
  auto entries = ParseVersionList(text);
  if (!entries) return {};
  return std::move(*entries);
}

void MarkMigrated(kiln::PlayerPrefs& prefs) {
  prefs.SetInt(kMigratedKey, 1);
  prefs.Save();
}

}  // namespace

MigrationResult CheckResaveStreamPrefs() {
  auto& store = StreamPrefs::Instance();
  if (!store.Enabled()) return MigrationResult::StoreDisabled;
  kiln::Engine& engine = kiln::CurrentEngine();
  auto& prefs = engine.prefs();
  const std::string version = prefs.GetString(kVersionKey);
  // An empty version is no version: copying it would make the next start
  // look like an upgrade.
  if (!version.empty() && !store.HasKey(kVersionKey)) store.SetString(kVersionKey, version);
  const bool migrated = prefs.GetInt(kMigratedKey, 0) > 0;
  if (version.empty()) {
    if (!migrated) MarkMigrated(prefs);
    return MigrationResult::NothingToMove;
  }
  if (migrated || !FileUtils::IsResInData(std::string(kVersionFile))) return MigrationResult::Deferred;

  const double started = engine.time().realtimeSinceStartupAsDouble();
  std::vector<std::string> moved;
  for (VersionEntry& entry : DownloadedEntries()) {
    const std::optional<std::string> key = LazyRecordKey(entry);
    if (!key || !prefs.HasKey(*key)) continue;
    entry.SetVersion(version);
    store.SetString(*key, entry.ToText());
    moved.push_back(*key);
  }
  if (!store.Save()) {
    VornLog::Error(kTag, fmt::format("stream prefs resave failed; {} records stay in the engine's preferences",
                                     moved.size()));
    return MigrationResult::Deferred;
  }
  for (const std::string& key : moved) prefs.DeleteKey(key);
  MarkMigrated(prefs);
  const double cost = engine.time().realtimeSinceStartupAsDouble() - started;
  engine.debug().Log(fmt::format("stream prefs resave cost time:  {}", cost));
  return MigrationResult::Moved;
}

}  // namespace vorn

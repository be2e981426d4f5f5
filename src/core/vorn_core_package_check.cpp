#include "core/vorn_core_package_check.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <string_view>
#include <unordered_map>

#include <fmt/format.h>

#include "core/file_utils.h"
#include "core/stream_prefs.h"
#include "core/vorn_log.h"
#include "core/vorn_utils.h"
#include "kiln/engine.h"
#include "kiln/text.h"

namespace vorn {
namespace {

constexpr std::string_view kTag = "Core";
constexpr std::string_view kVersionKey = "__version__";
constexpr std::string_view kTmpVersionKey = "__tmp__version__";
constexpr std::string_view kAabFlagKey = "__aabflag__";
constexpr std::string_view kKilnFlagKey = "__kiln2020flag__";
constexpr std::string_view kArchKey = "__currarch__";
constexpr std::string_view kIos32UpdatedKey = "__IOS32__FIRST__UPDATED__";
constexpr std::string_view kUpdatingKey = "__IS__UPDATING__";
constexpr std::string_view kVersionFile = "version.json";
constexpr std::string_view kVersionFile32 = "version_32.json";

constexpr std::string_view kDownloadedFolders[] = {"src", "sdkchat"};
constexpr std::string_view kDataFolders[] = {"__tmp__res__"};
constexpr std::string_view kDataFiles[] = {
    "Databases/download.db",         "Databases/download_tmp.db",         "Databases/download_tmp.db-journal",
    "Databases/download_app_tmp.db", "Databases/download_app_tmp.db-journal",
};

// A reader that throws (an existing file that cannot be read) is logged and
// read as missing.
template <class Read>
std::string ReadOrEmpty(std::string_view what, Read read) {
  try {
    return read();
  } catch (const std::exception& e) {
    VornLog::Error(kTag, fmt::format("cannot read {}: {}", what, e.what()));
    return {};
  }
}

// "path" to "md5" of the downloaded list; the first entry of a path wins.
// A list that is missing or not readable as one gives no digests.
std::unordered_map<std::string, std::string> DownloadedDigests() {
  std::unordered_map<std::string, std::string> digests;
  if (!FileUtils::IsResInData(std::string(kVersionFile))) return digests;
  const std::string text =
      ReadOrEmpty("the downloaded version list", [] { return FileUtils::ReadResStringInData(std::string(kVersionFile)); });
  auto entries = ParseVersionList(text);
  if (!entries) {
    VornLog::Warning(kTag, fmt::format("downloaded {} ignored: {}", kVersionFile, entries.error()));
    return digests;
  }
  digests.reserve(entries->size());
  for (const VersionEntry& entry : *entries) digests.try_emplace(entry.path(), entry.md5());
  return digests;
}

void ApplyPackageList(const std::string& version, const std::vector<VersionEntry>& entries) {
  const auto digests = DownloadedDigests();
  for (const VersionEntry& entry : entries) {
    const std::string path = entry.path();
    if (path.empty()) continue;
    auto found = digests.find(path);
    const bool matches = found != digests.end() && kiln::EqualsIgnoringCase(found->second, entry.md5());
    if (!matches) {
      SetLazyDownload(version, entry);
      FileUtils::DeleteRes(path);
    } else if (entry.type() == 2) {
      SetLazyDownload(version, entry);
    }
  }
}

void DeleteBookkeeping() {
  for (std::string_view folder : kDownloadedFolders) FileUtils::DeleteResDirectory(std::string(folder));
  for (std::string_view folder : kDataFolders) FileUtils::DeleteFileDirectory(std::string(folder));
  for (std::string_view file : kDataFiles) FileUtils::DeleteFile(std::string(file));
}

// The clean-up of a package change; false when the package's own list is
// missing or unreadable, in which case nothing was changed.
bool CleanUp(const PackageFacts& facts) {
  const std::string list_name(facts.arch == "arm" ? kVersionFile32 : kVersionFile);
  const std::string text =
      ReadOrEmpty("the package's version list", [&] { return FileUtils::ReadResStringInApp(list_name); });
  auto entries = ParseVersionList(text);
  if (!entries) {
    VornLog::Error(kTag, fmt::format("package {} unusable ({}), downloads kept", list_name, entries.error()));
    return false;
  }
  ApplyPackageList(facts.app_version, *entries);
  DeleteBookkeeping();
  auto& prefs = kiln::CurrentEngine().prefs();
  prefs.SetInt(kIos32UpdatedKey, 0);
  prefs.SetInt(kUpdatingKey, 0);
  // Written beside the old list and renamed over it: a start killed here
  // still finds the old list whole.
  try {
    FileUtils::WriteRes(std::string(kVersionFile), text);
  } catch (const std::exception& e) {
    VornLog::Error(kTag, fmt::format("downloaded {} not replaced: {}", kVersionFile, e.what()));
  }
  auto& store = StreamPrefs::Instance();
  store.SetString(kTmpVersionKey, "", true);
  store.SetString(kVersionKey, facts.app_version, true);
  return true;
}

void StoreFlags(const PackageFacts& facts, bool flag1_empty, bool flag2_empty, bool arch_changed, bool arch_empty) {
  auto& prefs = kiln::CurrentEngine().prefs();
  if (flag1_empty) prefs.SetString(kAabFlagKey, facts.app_version);
  if (flag2_empty) prefs.SetString(kKilnFlagKey, facts.app_version);
  if (arch_changed || arch_empty) prefs.SetString(kArchKey, facts.arch);
}

}  // namespace

void SetLazyDownload(std::string_view version, VersionEntry entry) {
  const std::optional<std::string> key = LazyRecordKey(entry);
  if (!key) return;
  entry.SetVersion(version);
  StreamPrefs::Instance().SetString(*key, entry.ToText());
}

bool CheckPackageUpdate(const PackageFacts& facts) {
  auto& prefs = kiln::CurrentEngine().prefs();
  const std::string stored = StreamPrefs::Instance().GetString(kVersionKey, "", true);
  const bool flag1_empty = prefs.GetString(kAabFlagKey).empty();
  const bool flag2_empty = prefs.GetString(kKilnFlagKey).empty();
  const std::string last_arch = prefs.GetString(kArchKey);
  const bool arch_changed = !last_arch.empty() && !kiln::EqualsIgnoringCase(last_arch, facts.arch);

  // No stored version is a new installation, restart or not.
  const bool installed_before = !facts.is_new_package && !stored.empty();
  const bool changed = installed_before && (VornUtils::CompVersion(stored, facts.app_version) < 0 || flag1_empty ||
                                            flag2_empty || arch_changed);
  const bool cleaned = changed && CleanUp(facts);
  StoreFlags(facts, flag1_empty, flag2_empty, arch_changed, last_arch.empty());
  // Saved now, not at the next pause: a start killed before then would
  // run the clean-up again over what was downloaded since.
  if (cleaned && !StreamPrefs::Instance().Save(true))
    VornLog::Error(kTag, "the new package version was not saved; the check runs again next start");
  return cleaned;
}

}  // namespace vorn

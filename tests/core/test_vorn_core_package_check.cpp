#include "core/vorn_core_package_check.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/stream_prefs.h"
#include "kiln/file_system.h"
#include "vorn_core_fixture.h"

namespace {

using vorn::CheckPackageUpdate;
using vorn::PackageFacts;
using vorn_test::ListEntry;
using vorn_test::VersionList;

// The package lists four resources; the downloads hold a copy of each.
// a: plain, matches (digest case differs); b: web, differs; c: Lua,
// matches; d: LZ4, missing from the downloaded list.
const std::vector<ListEntry> kPackage = {
    {"a.bytes", "AAAA", 0}, {"b.bytes", "bbbb", 4}, {"c.lua", "cccc", 2}, {"d.bytes", "dddd", 3}};
const std::vector<ListEntry> kDownloaded = {{"a.bytes", "aaaa", 0}, {"b.bytes", "old", 4}, {"c.lua", "cccc", 2}};
const std::set<std::string> kAll = {"a.bytes", "b.bytes", "c.lua", "d.bytes"};

class PackageCheck : public vorn_test::VornCoreFixture {
 protected:
  void Install(const std::optional<std::string>& downloaded_list) {
    for (const auto& name : kAll) Put(Res(name), "content of " + name);
    Put(Res("src/main.lua"), "x");
    Put(Res("sdkchat/chat.bytes"), "x");
    Put(Data("__tmp__res__/part"), "x");
    Put(Data("Databases/download.db"), "x");
    Put(Data("Databases/download_tmp.db-journal"), "x");
    if (downloaded_list) Put(Res("version.json"), *downloaded_list);
  }
  PackageFacts Facts(bool is_new = false, std::string arch = "arm64") const {
    return PackageFacts{is_new, "1.3.0", std::move(arch)};
  }
  void SetFlags(const std::string& version, const std::string& arch = "arm64") {
    store().SetString("__version__", version, true);
    prefs().SetString("__aabflag__", "1.0.0");
    prefs().SetString("__kiln2020flag__", "1.0.0");
    prefs().SetString("__currarch__", arch);
  }
  std::set<std::string> Downloads() const {
    std::set<std::string> left;
    for (const auto& name : kAll)
      if (Exists(Res(name))) left.insert(name);
    return left;
  }
  std::optional<nlohmann::json> Record(const std::string& key) {
    if (!store().HasKey(key)) return std::nullopt;
    return nlohmann::json::parse(store().GetString(key));
  }
  bool BookkeepingGone() const {
    return !Exists(Res("src")) && !Exists(Res("sdkchat")) && !Exists(Data("__tmp__res__")) &&
           !Exists(Data("Databases/download.db")) && !Exists(Data("Databases/download_tmp.db-journal"));
  }
};

struct CheckCase {
  const char* name;
  bool is_new;
  std::optional<std::string> stored_version;  // none: never written
  std::string last_arch;
  bool flags_set;
  std::optional<std::string> downloaded_list;
  std::optional<std::string> package_list;
  bool cleaned;
  std::set<std::string> downloads_left;
  std::set<std::string> records;  // record keys written
};

const std::string kPkgText = VersionList(kPackage);
const std::string kDownText = VersionList(kDownloaded);
const std::set<std::string> kChangedRecords = {"__lazy_web_download__b.bytes", "__lazy_lua_download__c.lua",
                                               "__lazy_lz4_download__d.bytes"};

const CheckCase kCases[] = {
    {"new installation", true, std::nullopt, "", false, kDownText, kPkgText, false, kAll, {}},
    {"upgrade", false, "1.2.9", "arm64", true, kDownText, kPkgText, true, {"a.bytes", "c.lua"}, kChangedRecords},
    {"arch change", false, "1.3.0", "arm", true, kDownText, kPkgText, true, {"a.bytes", "c.lua"}, kChangedRecords},
    {"arch in other case", false, "1.3.0", "ARM64", true, kDownText, kPkgText, false, kAll, {}},
    {"flags never set", false, "1.3.0", "arm64", false, kDownText, kPkgText, true, {"a.bytes", "c.lua"},
     kChangedRecords},
    {"same version", false, "1.3.0", "arm64", true, kDownText, kPkgText, false, kAll, {}},
    {"downgrade", false, "1.4.0", "arm64", true, kDownText, kPkgText, false, kAll, {}},
    {"downloaded list garbage", false, "1.2.9", "arm64", true, std::string("{\"resources\": [\0", 16), kPkgText,
     true, {}, kChangedRecords},
    {"downloaded list missing", false, "1.2.9", "arm64", true, std::nullopt, kPkgText, true, {}, kChangedRecords},
    {"package list missing", false, "1.2.9", "arm64", true, kDownText, std::nullopt, false, kAll, {}},
    {"package list not a list", false, "1.2.9", "arm64", true, kDownText, "{\"resources\": 7}", false, kAll, {}},
    {"package list truncated", false, "1.2.9", "arm64", true, kDownText, kPkgText.substr(0, 40), false, kAll, {}},
    // A restart clears the new-installation verdict; an empty version must
    // not turn it into an upgrade that wipes the downloads.
    {"empty stored version on restart", false, "", "arm64", true, kDownText, kPkgText, false, kAll, {}},
};

TEST_F(PackageCheck, Table) {
  for (const CheckCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each row starts from empty folders and preferences.
    std::filesystem::remove_all(Res(""));
    std::filesystem::remove_all(Data("__tmp__res__"));
    std::filesystem::remove_all(Data("Databases"));
    std::filesystem::remove_all(dir / "pkg/Bundles");
    prefs().DeleteAll();
    store().DeleteAll();
    Install(c.downloaded_list);
    if (c.package_list) PutPackageList(*c.package_list);
    if (c.flags_set) SetFlags(c.stored_version.value_or(""), c.last_arch);
    if (!c.flags_set && c.stored_version) store().SetString("__version__", *c.stored_version, true);
    if (!c.flags_set && !c.last_arch.empty()) prefs().SetString("__currarch__", c.last_arch);

    EXPECT_EQ(CheckPackageUpdate(Facts(c.is_new)), c.cleaned);

    EXPECT_EQ(Downloads(), c.downloads_left);
    std::set<std::string> records;
    for (const auto& key : store().Keys())
      if (key.rfind("__lazy_", 0) == 0) records.insert(key);
    EXPECT_EQ(records, c.records);
    EXPECT_EQ(BookkeepingGone(), c.cleaned);
    EXPECT_EQ(prefs().GetString("__aabflag__").empty(), false);
    EXPECT_EQ(prefs().GetString("__kiln2020flag__").empty(), false);
    EXPECT_EQ(prefs().GetString("__currarch__"), c.last_arch == "ARM64" ? "ARM64" : "arm64");
    if (c.cleaned) {
      EXPECT_EQ(vorn_test::TempDir::Read(Res("version.json")), kPkgText);
      EXPECT_EQ(store().GetString("__version__"), "1.3.0");
      EXPECT_EQ(prefs().GetString("__version__"), "1.3.0");
      EXPECT_EQ(prefs().GetInt("__IS__UPDATING__", 9), 0);
      EXPECT_EQ(prefs().GetInt("__IOS32__FIRST__UPDATED__", 9), 0);
    } else {
      EXPECT_EQ(vorn_test::TempDir::Read(Res("version.json")), c.downloaded_list.value_or(""));
      EXPECT_EQ(store().GetString("__version__", "absent", true), c.stored_version.value_or("absent"));
    }
  }
}

TEST_F(PackageCheck, NewInstallationSetsTheFlagsToTheAppVersion) {
  Install(VersionList(kDownloaded));
  PutPackageList(VersionList(kPackage));
  EXPECT_FALSE(CheckPackageUpdate(Facts(true)));
  EXPECT_EQ(prefs().GetString("__aabflag__"), "1.3.0");
  EXPECT_EQ(prefs().GetString("__kiln2020flag__"), "1.3.0");
  EXPECT_EQ(prefs().GetString("__currarch__"), "arm64");
  EXPECT_FALSE(store().HasKey("__version__", true));
}

TEST_F(PackageCheck, RecordKeepsTheEntryWholeWithTheNewVersion) {
  Install(VersionList(kDownloaded));
  PutPackageList(VersionList(kPackage));
  SetFlags("1.2.9");
  ASSERT_TRUE(CheckPackageUpdate(Facts()));
  const auto record = Record("__lazy_lua_download__c.lua");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->dump(), R"({"extra":{"kept":true},"md5":"cccc","path":"c.lua","res":"r/c.lua","size":10,)"
                            R"("type":2,"version":"1.3.0"})");
  // Member order is the entry's own, "version" last.
  EXPECT_EQ(store().GetString("__lazy_lua_download__c.lua"),
            R"({"path":"c.lua","md5":"cccc","type":2,"res":"r/c.lua","size":10,"extra":{"kept":true},)"
            R"("version":"1.3.0"})");
}

TEST_F(PackageCheck, A32BitProcessReadsItsOwnList) {
  Install(VersionList(kDownloaded));
  PutPackageList(VersionList({{"a.bytes", "zzzz", 0}}), "version_32.json");
  SetFlags("1.3.0", "arm64");
  ASSERT_TRUE(CheckPackageUpdate(Facts(false, "arm")));
  EXPECT_EQ(Downloads(), (std::set<std::string>{"b.bytes", "c.lua", "d.bytes"}));
  EXPECT_EQ(prefs().GetString("__currarch__"), "arm");
}

TEST_F(PackageCheck, HostilePathsInTheListTouchNothingOutside) {
  Put(dir / "outside.txt", "keep");
  Put(dir / "data/keep.txt", "keep");
  Install(VersionList(kDownloaded));
  PutPackageList(VersionList({{"../../../outside.txt", "x", 4},
                              {"/etc/passwd", "x", 0},
                              {"../../keep.txt", "x", 0},
                              {std::string("a.bytes\0b", 9), "x", 0},
                              {"", "x", 4}}));
  SetFlags("1.2.9");
  EXPECT_TRUE(CheckPackageUpdate(Facts()));
  EXPECT_TRUE(Exists(dir / "outside.txt"));
  EXPECT_TRUE(Exists(dir / "data/keep.txt"));
  EXPECT_TRUE(Exists(Res("a.bytes")));
}

// The save of the new version happens inside the check: a start killed
// right after it does not run the clean-up again over later downloads.
TEST_F(PackageCheck, NewVersionIsOnDiskWhenTheCheckReturns) {
  Install(VersionList(kDownloaded));
  PutPackageList(VersionList(kPackage));
  SetFlags("1.2.9");
  ASSERT_TRUE(CheckPackageUpdate(Facts()));
  vorn::StreamPrefs reread(engine);
  reread.SetEnabled(true);
  reread.Load();
  EXPECT_EQ(reread.GetString("__version__"), "1.3.0");
  EXPECT_NE(vorn_test::TempDir::Read(dir / "prefs.json").find("1.3.0"), std::string::npos);
}

// Killed before the downloaded list was renamed into place: the old list
// is whole, no temp file is left, and the restart keeps every download
// that matches and every one made since.
TEST_F(PackageCheck, KilledBeforeTheListIsReplacedLosesNoDownload) {
  Install(VersionList(kDownloaded));
  PutPackageList(VersionList(kPackage));
  SetFlags("1.2.9");
  engine.files().InjectFault({kiln::FileOp::Rename, "version.json", 0, 1});
  EXPECT_TRUE(CheckPackageUpdate(Facts()));
  engine.files().ClearFaults();
  EXPECT_FALSE(errors.Containing("not replaced").empty());
  EXPECT_EQ(vorn_test::TempDir::Read(Res("version.json")), VersionList(kDownloaded));
  EXPECT_EQ(Names(Res("")), (std::set<std::string>{"a.bytes", "c.lua", "version.json"}));

  Put(Res("b.bytes"), "downloaded after the check");
  EXPECT_FALSE(CheckPackageUpdate(Facts()));
  EXPECT_EQ(Downloads(), (std::set<std::string>{"a.bytes", "b.bytes", "c.lua"}));
}

// Killed before the version was saved: the restart runs the clean-up again,
// and since the list was already replaced, what matches it stays.
TEST_F(PackageCheck, KilledBeforeTheVersionIsSavedKeepsMatchingDownloads) {
  Install(VersionList(kDownloaded));
  PutPackageList(VersionList(kPackage));
  SetFlags("1.2.9");
  engine.files().InjectFault({kiln::FileOp::Rename, "StreamPrefs", 0, 1});
  EXPECT_TRUE(CheckPackageUpdate(Facts()));
  engine.files().ClearFaults();
  EXPECT_FALSE(errors.Containing("not saved").empty());
  EXPECT_EQ(vorn_test::TempDir::Read(Res("version.json")), VersionList(kPackage));

  store().SetString("__version__", "1.2.9", true);  // what the killed start left on disk
  Put(Res("d.bytes"), "downloaded with the package's digest");
  EXPECT_TRUE(CheckPackageUpdate(Facts()));
  EXPECT_EQ(Downloads(), (std::set<std::string>{"a.bytes", "c.lua", "d.bytes"}));
}

// A full disk when the list is written: logged, and the check still
// finishes (version saved, flags set).
TEST_F(PackageCheck, FullDiskWritingTheListIsLoggedAndTheCheckFinishes) {
  Install(VersionList(kDownloaded));
  PutPackageList(VersionList(kPackage));
  SetFlags("1.2.9");
  prefs().DeleteKey("__aabflag__");
  engine.files().InjectFault({kiln::FileOp::Write, "version.json", 0, 1, 5});
  EXPECT_TRUE(CheckPackageUpdate(Facts()));
  engine.files().ClearFaults();
  EXPECT_EQ(errors.Containing("not replaced").size(), 1u);
  EXPECT_EQ(vorn_test::TempDir::Read(Res("version.json")), VersionList(kDownloaded));
  EXPECT_EQ(store().GetString("__version__"), "1.3.0");
  EXPECT_EQ(prefs().GetString("__aabflag__"), "1.3.0");
}

}  // namespace

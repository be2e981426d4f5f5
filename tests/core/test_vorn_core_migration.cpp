#include "core/vorn_core_migration.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "kiln/file_system.h"
#include "vorn_core_fixture.h"

namespace {

using vorn::MigrationResult;
using vorn_test::ListEntry;
using vorn_test::VersionList;

constexpr const char* kWebKey = "__lazy_web_download__w.bytes";
constexpr const char* kLuaKey = "__lazy_lua_download__l.lua";
constexpr const char* kPlainKey = "__lazy_web_download__p.bytes";  // its entry is type 0

class Migration : public vorn_test::VornCoreFixture {};

struct MigrationCase {
  const char* name;
  bool enabled;
  std::optional<std::string> engine_version;
  int migrated_flag;  // "__use_stream_prefs__" before
  std::optional<std::string> downloaded_list;
  MigrationResult result;
  bool web_moved;
  int flag_after;
  std::optional<std::string> store_version;  // none: the store has no "__version__"
};

const std::string kList = VersionList({{"w.bytes", "1", 4}, {"l.lua", "2", 2}, {"p.bytes", "3", 0}});

const MigrationCase kCases[] = {
    {"store disabled", false, "1.0", 0, kList, MigrationResult::StoreDisabled, false, 0, std::nullopt},
    {"no version yet", true, std::nullopt, 0, kList, MigrationResult::NothingToMove, false, 1, std::nullopt},
    // An empty version is none: copying it would make the next start an upgrade.
    {"empty version", true, "", 0, kList, MigrationResult::NothingToMove, false, 1, std::nullopt},
    {"already migrated", true, "1.0", 1, kList, MigrationResult::Deferred, false, 1, "1.0"},
    {"no downloaded list", true, "1.0", 0, std::nullopt, MigrationResult::Deferred, false, 0, "1.0"},
    {"moves the records", true, "1.0", 0, kList, MigrationResult::Moved, true, 1, "1.0"},
    {"garbage list", true, "1.0", 0, std::string("\xff\xfe{\0", 4), MigrationResult::Moved, false, 1, "1.0"},
};

TEST_F(Migration, Table) {
  for (const MigrationCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Res(""));
    prefs().DeleteAll();
    store().SetEnabled(true);
    store().DeleteAll();
    store().SetEnabled(c.enabled);
    if (c.engine_version) prefs().SetString("__version__", *c.engine_version);
    prefs().SetInt("__use_stream_prefs__", c.migrated_flag);
    prefs().SetString(kWebKey, "old web record");
    prefs().SetString(kLuaKey, "old lua record");
    prefs().SetString(kPlainKey, "not a lazy entry");
    if (c.downloaded_list) Put(Res("version.json"), *c.downloaded_list);

    EXPECT_EQ(vorn::CheckResaveStreamPrefs(), c.result);

    EXPECT_EQ(prefs().GetInt("__use_stream_prefs__"), c.flag_after);
    EXPECT_EQ(prefs().HasKey(kWebKey), !c.web_moved);
    EXPECT_TRUE(prefs().HasKey(kPlainKey));
    if (!c.enabled) continue;
    EXPECT_EQ(store().HasKey(kWebKey), c.web_moved);
    EXPECT_EQ(store().HasKey(kLuaKey), c.web_moved);
    EXPECT_FALSE(store().HasKey(kPlainKey));
    EXPECT_EQ(store().HasKey("__version__"), c.store_version.has_value());
    if (c.store_version) {
      EXPECT_EQ(store().GetString("__version__"), *c.store_version);
    }
    if (c.web_moved) {
      const auto record = nlohmann::json::parse(store().GetString(kWebKey));
      EXPECT_EQ(record["version"], "1.0");
      EXPECT_EQ(record["extra"]["kept"], true);
      EXPECT_EQ(record["path"], "w.bytes");
    }
  }
}

TEST_F(Migration, KeepsAVersionTheStoreAlreadyHas) {
  store().SetString("__version__", "2.0");
  prefs().SetString("__version__", "1.0");
  vorn::CheckResaveStreamPrefs();
  EXPECT_EQ(store().GetString("__version__"), "2.0");
}

// A failed store save must not delete the engine's records: they are the
// only copy, and a web package without one is no longer fetched.
TEST_F(Migration, FailedSaveKeepsTheEngineRecordsForTheNextStart) {
  prefs().SetString("__version__", "1.0");
  prefs().SetString(kWebKey, "old web record");
  Put(Res("version.json"), kList);
  engine.files().InjectFault({kiln::FileOp::Write, "StreamPrefs", 0, 1});
  EXPECT_EQ(vorn::CheckResaveStreamPrefs(), MigrationResult::Deferred);
  engine.files().ClearFaults();
  EXPECT_TRUE(prefs().HasKey(kWebKey));
  EXPECT_EQ(prefs().GetInt("__use_stream_prefs__"), 0);
  EXPECT_FALSE(errors.Containing("resave failed").empty());

  EXPECT_EQ(vorn::CheckResaveStreamPrefs(), MigrationResult::Moved);
  EXPECT_FALSE(prefs().HasKey(kWebKey));
  vorn::StreamPrefs reread(engine);
  reread.SetEnabled(true);
  reread.Load();
  EXPECT_TRUE(reread.HasKey(kWebKey));
}

}  // namespace

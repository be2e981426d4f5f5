#include "core/wrap_stream_prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/stream_prefs.h"
#include "kiln/engine.h"
#include "lbind/lbind.h"
#include "support/temp_dir.h"

namespace {

using vorn::StreamPrefs;

class LuaStreamPrefsTest : public ::testing::Test {
 protected:
  LuaStreamPrefsTest() {
    engine.application().persistentDataPath = dir.path().string();
    state.SetErrorHandler([this](const lbind::ErrorEvent& e) {
      errors.emplace_back(e.message);
      return e.requested;
    });
    vorn::RegisterStreamPrefsApi(state);
  }

  void RunLua(const std::string& code) {
    ASSERT_TRUE(state.DoString(code, "=test")) << (errors.empty() ? "no error" : errors.back());
  }
  template <class T>
  std::optional<T> Global(const std::string& name) {
    return state.GetGlobal<T>(name);
  }

  vorn_test::TempDir dir;
  kiln::Engine engine;
  lbind::State state;
  std::vector<std::string> errors;
};

TEST_F(LuaStreamPrefsTest, ScriptsUseTheStoreWithDefaults) {
  RunLua(R"(
    StreamPrefs.Enabled = true
    loaded = StreamPrefs.Load()
    StreamPrefs.SetString("s", "text")
    StreamPrefs.SetInt("i", -12)
    StreamPrefs.SetFloat("f", 0.5)
    StreamPrefs.SetString(nil, "ignored")
    StreamPrefs.SetString("", "ignored", true)
    got = StreamPrefs.GetString("s") .. "|" .. StreamPrefs.GetInt("i") .. "|" .. StreamPrefs.GetFloat("f")
      .. "|" .. StreamPrefs.GetString("absent") .. "|" .. StreamPrefs.GetInt("absent", 3)
      .. "|" .. StreamPrefs.GetString("absent", "d")
    keys = table.concat(StreamPrefs.Keys(), ",")
    has = StreamPrefs.HasKey("s") and not StreamPrefs.HasKey("absent", true)
    saved = StreamPrefs.Save()
    enabled = StreamPrefs.Enabled
    path = StreamPrefs.DefaultPath
    exists = StreamPrefs.HasStreamPrefsData()
  )");
  EXPECT_EQ(Global<bool>("loaded"), false);
  EXPECT_EQ(Global<std::string>("got"), "text|-12|0.5||3|d");
  EXPECT_EQ(Global<std::string>("keys"), "s,i,f");
  EXPECT_EQ(Global<bool>("has"), true);
  EXPECT_EQ(Global<bool>("saved"), true);
  EXPECT_EQ(Global<bool>("enabled"), true);
  EXPECT_EQ(Global<std::string>("path"), StreamPrefs::Instance().DefaultPath());
  EXPECT_EQ(Global<bool>("exists"), true);
  EXPECT_FALSE(engine.prefs().HasKey(""));
}

TEST_F(LuaStreamPrefsTest, CheckOutVersionPrefsReturnsFourValues) {
  RunLua(R"(
    StreamPrefs.Enabled = true
    StreamPrefs.SetString("rec", '{"res":"ui/a","md5":"ff","size":10}')
    StreamPrefs.SetString("bad", '{"res":"ui/a"}')
    local ok, res, md5, size = StreamPrefs.CheckOutVersionPrefs("rec")
    good = tostring(ok) .. "|" .. res .. "|" .. md5 .. "|" .. size
    ok, res, md5, size = StreamPrefs.CheckOutVersionPrefs("bad")
    broken = tostring(ok) .. "|" .. res .. "|" .. md5 .. "|" .. size .. "|" .. tostring(StreamPrefs.HasKey("bad"))
  )");
  EXPECT_EQ(Global<std::string>("good"), "true|ui/a|ff|10");
  EXPECT_EQ(Global<std::string>("broken"), "false|||0|false");
}

TEST_F(LuaStreamPrefsTest, TypeMismatchIsALuaError) {
  RunLua(R"(
    StreamPrefs.Enabled = true
    StreamPrefs.SetString("s", "text")
    ok, err = pcall(StreamPrefs.GetInt, "s")
    err = tostring(err)
  )");
  EXPECT_EQ(Global<bool>("ok"), false);
  EXPECT_NE(Global<std::string>("err").value_or("").find("\"s\" holds a string, not an integer"),
            std::string::npos)
      << Global<std::string>("err").value_or("");
}

// Scripts' paths once reached any file: Save made folders and wrote
// wherever a script pointed. Only the data folder is the store's now.
TEST_F(LuaStreamPrefsTest, ScriptPathsStayInTheDataFolder) {
  vorn_test::TempDir outside;
  outside.Write("Data", "kept");
  std::filesystem::create_directory_symlink(outside.path(), dir.path() / "link");
  const std::string hostile[] = {
      "/etc/passwd",
      "../" + outside.path().filename().string() + "/Data",
      (outside.path() / "Data").string(),
      (dir.path() / "sub/../../" / outside.path().filename() / "Data").string(),
      "link/Data",
      std::string("Data\0x", 6),
  };
  RunLua("StreamPrefs.Enabled = true; StreamPrefs.Load()");
  for (const std::string& path : hostile) {
    SCOPED_TRACE(path);
    state.SetGlobal("p", path);
    RunLua(R"(
      has = StreamPrefs.HasStreamPrefsData(p)
      loaded = StreamPrefs.Load(p)
      StreamPrefs.SetString("k", "v")
      saved = StreamPrefs.Save()
    )");
    EXPECT_EQ(Global<bool>("has"), false);
    EXPECT_EQ(Global<bool>("loaded"), false);
    EXPECT_EQ(Global<bool>("saved"), true) << "still saves to its own file";
    EXPECT_EQ(StreamPrefs::Instance().path(), StreamPrefs::Instance().DefaultPath());
    EXPECT_TRUE(StreamPrefs::Instance().Enabled());
  }
  EXPECT_EQ(vorn_test::TempDir::Read(outside.path() / "Data"), "kept");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside.path()), {}), 1);

  // Names beneath the data folder, relative or full, are fine.
  state.SetGlobal("p", (dir.path() / "saves/Data").string());
  RunLua(R"(
    loaded = StreamPrefs.Load("saves/Data")
    saved = StreamPrefs.Save()
    has = StreamPrefs.HasStreamPrefsData(p)
  )");
  EXPECT_EQ(Global<bool>("loaded"), false);
  EXPECT_EQ(Global<bool>("saved"), true);
  EXPECT_EQ(Global<bool>("has"), true);
}

TEST_F(LuaStreamPrefsTest, DisabledStoreGoesToTheEnginePreferences) {
  RunLua(R"(
    StreamPrefs.SetString("k", "v")
    StreamPrefs.SetInt("n", 4)
    read = StreamPrefs.GetString("k") .. StreamPrefs.GetInt("n")
  )");
  EXPECT_EQ(Global<std::string>("read"), "v4");
  EXPECT_EQ(engine.prefs().GetString("k"), "v");
  EXPECT_TRUE(StreamPrefs::Instance().Keys().empty());
}

}  // namespace

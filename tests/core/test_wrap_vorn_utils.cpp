#include "core/wrap_vorn_utils.h"

#include <string>
#include <utility>
#include <vector>

#include "core/vorn_utils.h"
#include "ext/crash/crash_reporter.h"
#include "core/service_registry.h"
#include "lbind/lbind.h"
#include "quarl/ui_button.h"
#include "script/lua_host_fixture.h"
#include "vorn_utils_fixture.h"

namespace vorn_test {
namespace {

using vorn::VornUtils;

class LuaVornUtils : public VornUtilsFixture {
 protected:
  LuaVornUtils() { vorn::RegisterVornUtils(lua); }
  void Run(const std::string& code) { ASSERT_TRUE(lua.DoString(code, "=test")) << code; }
  template <class T>
  T Global(const std::string& name) {
    auto value = lua.GetGlobal<T>(name);
    EXPECT_TRUE(value.has_value()) << name;
    return value.value_or(T{});
  }
  lbind::State lua;
};

TEST_F(LuaVornUtils, PlainOperationsAndFields) {
  Run(R"(
    cmp = VornUtils.CompVersion("1.10", "1.9")
    md5 = VornUtils.CalcMD5("abc")
    esc = VornUtils.EscapeDataString("a b")
    esc_nil = VornUtils.EscapeDataString(nil)
    max = VornUtils.MaxInt
    pow = VornUtils.IntPow(2, 10)
    first = VornUtils.IsFirstStart
    VornUtils.DeviceInfo = "device record"
    info = VornUtils.DeviceInfo
    VornUtils.FilterButtonBD = true
    local t, s = VornUtils.GetLatestCrashLogTimeAndSize()
    crash = "[" .. t .. "][" .. s .. "]"
    editor = VornUtils.AddEditorError(1, "e", "p")
  )");
  EXPECT_EQ(Global<int>("cmp"), 1);
  EXPECT_EQ(Global<std::string>("md5"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Global<std::string>("esc"), "a%20b");
  EXPECT_EQ(Global<std::string>("esc_nil"), "");
  EXPECT_EQ(Global<int64_t>("max"), 2147483647);
  EXPECT_EQ(Global<int>("pow"), 1024);
  EXPECT_TRUE(Global<bool>("first"));
  EXPECT_EQ(Global<std::string>("info"), "device record");
  EXPECT_EQ(VornUtils::DeviceInfo(), "device record");
  EXPECT_TRUE(VornUtils::FilterButtonBD());
  EXPECT_EQ(Global<std::string>("crash"), "[][]");
  EXPECT_EQ(Global<int>("editor"), 0);
}

// Scripts reach the utilities' own functions: text arguments keep the
// binding layer's rules, and where nil stood for the empty text it still does.
TEST_F(LuaVornUtils, TextArgumentsTable) {
  Configure(R"({"support_langs": ["en_us"]})");
  struct Case {
    const char* call;
    const char* result;  // or the error text when it starts with '!'
  };
  const Case cases[] = {
      {"tostring(VornUtils.IsSupportLang('en_us'))", "true"},
      {"tostring(VornUtils.IsSupportLang(nil))", "false"},
      {"tostring(VornUtils.IsSupportLang())", "false"},
      {"VornUtils.IsSupportLang(5)", "!bad argument #1 to 'IsSupportLang' (string expected, got number)"},
      {"tostring(VornUtils.CompVersion('2.0', '10.0'))", "-1"},
      {"VornUtils.CompVersion('2.0')", "!bad argument #2 to 'CompVersion' (string expected, got no value)"},
      {"VornUtils.CalcMD5('a\\0b')", "70350f6027bce3713f6b76473084309b"},
      {"VornUtils.CalcMD5(nil)", "!bad argument #1 to 'CalcMD5' (string expected, got nil)"},
      {"VornUtils.Str2Byte('a\\200')", "a?"},
      {"VornUtils.GetChildPath(nil, 'x')", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const bool fails = c.result[0] == '!';
    std::string error;
    lua.SetErrorHandler([&](const lbind::ErrorEvent& e) {
      error = e.message;
      return e.requested;
    });
    const bool ran = static_cast<bool>(lua.DoString(std::string("result = ") + c.call, "=test"));
    EXPECT_EQ(ran, !fails) << error;
    if (fails) EXPECT_NE(error.find(c.result + 1), std::string::npos) << error;
    else EXPECT_EQ(Global<std::string>("result"), c.result);
  }
}

TEST_F(LuaVornUtils, HierarchyHelpersTakeEngineObjects) {
  kiln::GameObject& layer = engine.CreateGameObject("WindowLayer_2");
  kiln::GameObject& panel = engine.CreateGameObject("Panel");
  kiln::GameObject& btn = engine.CreateGameObject("Btn");
  panel.transform().SetParent(&layer.transform());
  btn.transform().SetParent(&panel.transform());
  lua.SetGlobal("btn", &btn);
  lua.SetGlobal("layer", &layer.transform());
  Run(R"(
    full = VornUtils.GetFullPath(btn)
    child = VornUtils.GetChildPath(btn, "WindowLayer_2")
    found = VornUtils.FindDeepChild(layer, "Btn") ~= nil
    made = VornUtils.CreateGameObject("Made") ~= nil
  )");
  EXPECT_EQ(Global<std::string>("full"), "Btn/Panel");
  EXPECT_EQ(Global<std::string>("child"), "Panel/Btn");
  EXPECT_TRUE(Global<bool>("found"));
  EXPECT_TRUE(Global<bool>("made"));
  EXPECT_NE(engine.Find("Made"), nullptr);
}

TEST_F(LuaVornUtils, CrashReporterWrappersWaitForTheReporter) {
  auto& reporter = ext::crash::CrashReporter::Of(engine);
  Run(R"(VornUtils.SetFallwatchLog("early"))");
  EXPECT_TRUE(reporter.logs().empty());
  Run(R"(
    VornUtils.CrashReporterInited = true
    VornUtils.SetFallwatchPlayerID("p9")
    VornUtils.SetFallwatchCustomKey("k", "v")
    VornUtils.SetFallwatchLog("line")
    VornUtils.SetFallwatchLogException("boom")
  )");
  EXPECT_EQ(reporter.user_id(), "p9");
  EXPECT_EQ(reporter.custom_keys().at("k"), "v");
  EXPECT_EQ(reporter.logs(), std::vector<std::string>{"line"});
  EXPECT_EQ(reporter.exceptions(), std::vector<std::string>{"boom"});
}

TEST_F(LuaVornUtils, UploadFromScriptsReachesTheScriptCallback) {
  vorn::VornSDK& sdk = MakeBridge();
  Run(R"(ok = VornUtils.UploadGameLogFile2("u", true, "p", "l", function(json) got = json end))");
  EXPECT_TRUE(Global<bool>("ok"));
  sdk.BeCallFunc2(R"({"opCode":20})");
  sdk.BeCallFunc2(R"({"opCode":21,"r":1})");
  EXPECT_EQ(Global<std::string>("got"), R"({"opCode":21,"r":1})");
}

TEST_F(LuaVornUtils, EventDelegatesOfAWidgetFromScripts) {
  auto& button = engine.CreateGameObject("Btn").AddComponent<quarl::UIButton>();
  lua.SetGlobal("button", &button);
  Run(R"(
    clicks, once = 0, 0
    VornUtils.AddEventDelegate(button.onClick, function() clicks = clicks + 1 end)
    VornUtils.AddEventDelegate(button.onClick, function() once = once + 1 end, true)
    VornUtils.AddEventDelegate(nil, function() clicks = clicks + 100 end)
    kept = button.onClick
    count = kept.Count
  )");
  button.OnClick();
  button.OnClick();
  EXPECT_EQ(Global<int>("clicks"), 2);
  EXPECT_EQ(Global<int>("once"), 1);
  EXPECT_EQ(Global<int>("count"), 2);
  EXPECT_FALSE(lua.DoString(R"(VornUtils.AddEventDelegate(kept, "not a function"))", "=test"));

  // The script's list outlives the widget.
  engine.DestroyImmediate(&button.gameObject());
  Run(R"(
    VornUtils.AddEventDelegate(kept, function() end)
    count = kept.Count
  )");
  EXPECT_EQ(Global<int>("count"), 2);
}

TEST_F(LuaVornUtils, ArraySettersCheckTheScriptsIndex) {
  Run(R"(
    vs = {Vector3.New(0, 0, 0), Vector3.New(0, 0, 0)}
    VornUtils.SetArrayVector3Value(vs, 1, 1, 2, 3)
    v3 = vs[2] == Vector3.New(1, 2, 3) and vs[1] == Vector3.New(0, 0, 0)
    uvs = {Vector2.New(0, 0)}
    VornUtils.SetArrayVector2Value(uvs, 0, 0.5, 0.25)
    v2 = uvs[1] == Vector2.New(0.5, 0.25)
    cs = {Color.New(0, 0, 0, 0)}
    VornUtils.SetArrayColorValue(cs, 0, 1, 0.5, 0, 1)
    c = cs[1] == Color.New(1, 0.5, 0, 1)
    colors = VornUtils.CreateColorList(8)
    colors[1] = Color32.New(1, 2, 3)
    c32 = #colors == 1 and colors[1].a == 255 and colors[1] == Color32.New(1, 2, 3, 255)
  )");
  EXPECT_TRUE(Global<bool>("v3"));
  EXPECT_TRUE(Global<bool>("v2"));
  EXPECT_TRUE(Global<bool>("c"));
  EXPECT_TRUE(Global<bool>("c32"));

  const std::pair<const char*, const char*> errors[] = {
      {"VornUtils.SetArrayVector3Value(vs, 2, 0, 0, 0)", "array index 2 outside 0..1"},
      {"VornUtils.SetArrayVector3Value(vs, -1, 0, 0, 0)", "array index -1 outside 0..1"},
      {"VornUtils.SetArrayVector2Value({}, 0, 0, 0)", "array index 0 outside 0..-1"},
      {"VornUtils.SetArrayColorValue(nil, 0, 0, 0, 0, 0)", "no array"},
      {"VornUtils.CreateColorList(-1)", "list capacity -1"},
      {"Color32.New(256, 0, 0)", "integer"},
  };
  std::string error;
  lua.SetErrorHandler([&](const lbind::ErrorEvent& e) {
    error = e.message;
    return lbind::ErrorAction::Report;
  });
  for (const auto& [code, message] : errors) {
    error.clear();
    EXPECT_FALSE(lua.DoString(code, "=test")) << code;
    EXPECT_NE(error.find(message), std::string::npos) << code << ": " << error;
  }
  Run("still = vs[3] == nil and #vs == 2");
  EXPECT_TRUE(Global<bool>("still"));
}

TEST_F(LuaVornUtils, FunnelEventsFromScripts) {
  RecordFunnel();
  Run(R"(VornUtils.LogGameLoginEvent("UISplash", 2, "1.0", true))");
  ASSERT_EQ(stages.size(), 1u);
  EXPECT_EQ(stages[0].text, "UISplash");
  EXPECT_EQ(stages[0].stage, 2);
}

// The calls into the scripts' own functions, through the Lua host.
class VornUtilsThroughTheHost : public LuaHostFixture {
 protected:
  VornUtilsThroughTheHost() {
    WriteMain(R"(
      function __(...)
        local n = select('#', ...)
        if n > 0 and (...) == "raise" then error("no such key") end
        return "t" .. n .. ":" .. table.concat({...}, ",")
      end
      function __G__BIGDATA_RECORD__(path, type, act, other)
        records = (records or "") .. path .. "|" .. type .. "|" .. act .. "|" .. other .. ";"
      end
      function main() end
    )");
    Start();
  }
};

TEST_F(VornUtilsThroughTheHost, TranslateSpreadsOneToFiveTexts) {
  EXPECT_EQ(VornUtils::DoTranslate({"a"}), "t1:a");
  EXPECT_EQ(VornUtils::DoTranslate({"a", "b", "c", "d", "e"}), "t5:a,b,c,d,e");
  EXPECT_EQ(VornUtils::DoTranslate({"a", "b", "c", "d", "e", "f"}), "t0:");
  EXPECT_EQ(VornUtils::DoTranslate({}), "t0:");
}

TEST_F(VornUtilsThroughTheHost, AFailedTranslateGivesTheEmptyTextAndClearsTheFlag) {
  EXPECT_EQ(VornUtils::DoTranslate({"raise"}), "");
  EXPECT_FALSE(host->luaCallTranslateHasError);
  EXPECT_EQ(VornUtils::DoTranslate({"ok"}), "t1:ok");
}

TEST_F(VornUtilsThroughTheHost, ClickRecordsOnlyWhenSwitchedOn) {
  kiln::GameObject& panel = engine.CreateGameObject("Panel");
  kiln::GameObject& btn = engine.CreateGameObject("Btn");
  btn.transform().SetParent(&panel.transform());
  VornUtils::BigDataRecord(&btn, 30, 1, "");
  EXPECT_FALSE(Global<std::string>("records").has_value());
  VornUtils::SetFilterButtonBD(true);
  VornUtils::BigDataRecord(&btn, 30, 1, "");
  VornUtils::BigDataRecord(nullptr, 30, 1, "");
  EXPECT_EQ(Global<std::string>("records"), "Btn/Panel|30|1|;");
}

TEST_F(VornUtilsThroughTheHost, ScriptsRecordClicksWithNilAsTheEmptyText) {
  kiln::GameObject& btn = engine.CreateGameObject("Btn");
  lua().SetGlobal("btn", &btn);
  Run(R"(
    VornUtils.FilterButtonBD = true
    VornUtils.BigDataRecord(btn, 1, 2)
    VornUtils.BigDataRecord(btn, 3, 4, nil)
    VornUtils.BigDataRecord(btn, 5, 6, "x")
  )");
  EXPECT_EQ(Global<std::string>("records"), "Btn|1|2|;Btn|3|4|;Btn|5|6|x;");
}

TEST(VornUtilsWithoutHost, TranslateGivesTheEmptyText) {
  kiln::Engine engine;
  engine.MakeCurrent();
  EXPECT_EQ(VornUtils::DoTranslate({"a"}), "");
}

}  // namespace
}  // namespace vorn_test

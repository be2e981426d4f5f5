#include "platform/wrap_vorn_sdk.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "kiln/assets/image_codec.h"
#include "lbind/lbind.h"
#include "sdk_fixture.h"

namespace {

using ext::native::Args;

class LuaVornSDK : public vorn_test::SdkFixture {
 protected:
  LuaVornSDK() {
    MakeBridge();
    lua.SetErrorHandler([this](const lbind::ErrorEvent& e) {
      errors.emplace_back(e.message);
      return e.requested;
    });
    vorn::RegisterVornSDK(lua);
    lua.Start();
  }
  ~LuaVornSDK() override { lua.Close(); }

  bool Run(std::string_view code) { return static_cast<bool>(lua.DoString(code)); }
  template <class T>
  T Global(std::string_view name) {
    return lua.GetGlobal<T>(name).value();
  }

  lbind::State lua;
  std::vector<std::string> errors;
};

TEST_F(LuaVornSDK, ScriptsCallOperationsWithTheirArgumentOrder) {
  native.Reply("getLang", std::string("KO_KR"));
  ASSERT_TRUE(Run(R"(
    local sdk = VornSDK.Instance
    sdk:CheckSpecialOrder("C", "S", "P", "E")
    sdk:Login("apple")
    sdk:Login(10, "{}")
    lang = sdk:GetLang()
    device_lang = VornSDK.GetDeviceLang()
    width, height = sdk:GetScreenMaxSize()
    notch = sdk:GetHasNotch()
  )")) << (errors.empty() ? "" : errors[0]);
  auto calls = native.calls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].method, "checkSpecialOrder");
  EXPECT_EQ(calls[0].args, (Args{std::string("P"), std::string("S"), std::string("C"), std::string("E")}));
  EXPECT_EQ(calls[1].method, "login");
  EXPECT_EQ(calls[2].method, "kilnCallSdk");
  EXPECT_EQ(calls[2].args, (Args{std::string("gpgLogin"), std::string()}));
  EXPECT_EQ(Global<std::string>("lang"), "ko_kr");
  EXPECT_EQ(Global<std::string>("device_lang"), "ko_kr");
  EXPECT_EQ(Global<int>("width"), 1920);
  EXPECT_EQ(Global<int>("height"), 1080);
  EXPECT_FALSE(Global<bool>("notch"));
}

// Scripts size their picture frames from these; an opaque texture would
// leave them blind.
TEST_F(LuaVornSDK, ScriptsReadTheSizeOfTheScreenshotAndChatTexture) {
  std::vector<uint8_t> rgba(5 * 3 * 4, 0xff);
  native.Reply("getScreenShot", kiln::image_codec::EncodePng(5, 3, rgba));
  ASSERT_TRUE(Run(R"(
    local sdk = VornSDK.Instance
    before = sdk.chatTexture.width * 10 + sdk.chatTexture.height
    local shot = sdk:GetScreenShot()
    shot_size = shot.width * 10 + shot.height
    same = rawequal(shot, sdk.chatTexture)
    ok, err = pcall(function() shot.width = 1 end)
  )")) << (errors.empty() ? "" : errors[0]);
  EXPECT_EQ(Global<int>("before"), 22);
  EXPECT_EQ(Global<int>("shot_size"), 53);
  EXPECT_TRUE(Global<bool>("same"));
  EXPECT_FALSE(Global<bool>("ok")) << "the size is read-only";
  EXPECT_EQ(vorn::VornSDK::Instance()->chatTexture()->width(), 5);
}

TEST_F(LuaVornSDK, ABadArgumentIsAScriptErrorAndNothingIsCalled) {
  ASSERT_TRUE(Run(R"(
    ok1, err1 = pcall(function() VornSDK.Instance:TrackStart("seven") end)
    ok2, err2 = pcall(function() VornSDK.Instance:TrackStart(7.5) end)
    ok3 = pcall(function() VornSDK.Instance:Tracking("only one") end)
  )"));
  EXPECT_FALSE(Global<bool>("ok1"));
  EXPECT_FALSE(Global<bool>("ok2"));
  EXPECT_FALSE(Global<bool>("ok3"));
  EXPECT_NE(Global<std::string>("err1").find("TrackStart"), std::string::npos) << Global<std::string>("err1");
  EXPECT_TRUE(native.calls().empty());
}

TEST_F(LuaVornSDK, AScriptCallbackReceivesTheNativeReply) {
  ASSERT_TRUE(Run(R"(
    keyed, shared = {}, {}
    local sdk = VornSDK.Instance
    sdk:AddSdkCallback(20, function(json) keyed[#keyed + 1] = json end)
    local function onShared(json) shared[#shared + 1] = json end
    sdk:AddSdkCallBack(VornSDK_SdkCallback(onShared))
    sdk:AddSdkCallBack(function(json) shared[#shared + 1] = "second:" .. json end)
    removeShared = function() sdk:DeleteSdkCallBack(onShared) end
  )")) << (errors.empty() ? "" : errors[0]);
  native.SendMessage("BeCallFunc2", R"({"opCode":20,"ms":31})");
  native.SendMessage("BeCallFunc", R"({"opCode":1})");
  Frame();
  ASSERT_TRUE(Run(R"(
    keyed_1, shared_n, shared_1, shared_2 = keyed[1], #shared, shared[1], shared[2]
    removeShared()
  )"));
  EXPECT_EQ(Global<std::string>("keyed_1"), R"({"opCode":20,"ms":31})");
  EXPECT_EQ(Global<int>("shared_n"), 2);
  EXPECT_EQ(Global<std::string>("shared_1"), R"({"opCode":1})");
  EXPECT_EQ(Global<std::string>("shared_2"), R"(second:{"opCode":1})");

  // The function that added the first shared callback removed it again.
  native.SendMessage("BeCallFunc", "again");
  Frame();
  ASSERT_TRUE(Run("shared_n, shared_3 = #shared, shared[3]"));
  EXPECT_EQ(Global<int>("shared_n"), 3);
  EXPECT_EQ(Global<std::string>("shared_3"), "second:again");
}

TEST_F(LuaVornSDK, SharedCallbackCanBeReadReplacedAndRestored) {
  ASSERT_TRUE(Run(R"(
    got = {}
    local sdk = VornSDK.Instance
    sdk:AddSdkCallBack(function(json) got[#got + 1] = "a" .. json end)
    saved = sdk.onSdkCallback
    sdk.onSdkCallback = function(json) got[#got + 1] = "b" .. json end
  )")) << (errors.empty() ? "" : errors[0]);
  native.SendMessage("BeCallFunc", "1");
  Frame();
  ASSERT_TRUE(Run("VornSDK.Instance.onSdkCallback = saved"));
  native.SendMessage("BeCallFunc", "2");
  Frame();
  ASSERT_TRUE(Run("VornSDK.Instance.onSdkCallback = nil"));
  native.SendMessage("BeCallFunc", "3");
  Frame();
  ASSERT_TRUE(Run("joined = table.concat(got, ',')"));
  EXPECT_EQ(Global<std::string>("joined"), "b1,a2");
}

// The script API is the operation table's: every script row a method taking
// its parameters after self, nothing else under an operation's name, and no
// internal row at all.
TEST_F(LuaVornSDK, TheMethodsAreTheScriptRowsOfTheTable) {
  lbind::detail::ClassInfo* cls = lbind::detail::FindClass(lua, lbind::detail::TypeSlot<vorn::VornSDK>());
  ASSERT_NE(cls, nullptr);
  lbind::detail::BuildClass(lua, *cls);  // the overload sets are made with the class's tables
  std::set<std::string> names;
  std::multiset<std::pair<std::string, int>> expected;
  for (const vorn::Operation& op : vorn::SdkOperations()) {
    names.emplace(op.name);
    if (op.script) expected.emplace(op.name, static_cast<int>(op.params.size()));
  }
  std::multiset<std::pair<std::string, int>> registered;
  for (const auto& [key, set] : cls->overloads) {
    if (key.rfind("m:", 0) != 0 || !names.count(key.substr(2))) continue;
    for (const lbind::detail::Entry& entry : set->entries) {
      EXPECT_EQ(entry.min_args, entry.max_args) << key;
      registered.emplace(key.substr(2), entry.max_args - 1);
    }
  }
  EXPECT_EQ(registered, expected);
  EXPECT_GT(expected.size(), 100u);
}

TEST_F(LuaVornSDK, BadCallsTable) {
  struct Case {
    const char* call;
    const char* error;
  };
  const Case cases[] = {
      {"sdk:TpBind(5)", "bad argument #1 to 'TpBind' (string expected, got number)"},
      {"sdk:Tracking('a')", "bad argument #2 to 'Tracking' (string expected, got no value)"},
      {"sdk:TrackStart(7.5)", "bad argument #1 to 'TrackStart' (number has no integer representation)"},
      {"sdk:QueryGooglePrice('yes')", "bad argument #1 to 'QueryGooglePrice' (boolean expected, got string)"},
      {"sdk:Login(true)", "no overload of VornSDK.Login takes (boolean)"},
      {"sdk:Login(1, 2)", "no overload of VornSDK.Login takes (number, number)"},
      {"sdk:ShowKeyboard(1)", "no overload of VornSDK.ShowKeyboard takes (number)"},
      {"sdk.TpBind(nil, 'x')", "bad argument #1 to 'TpBind' (VornSDK expected, got nil)"},
      {"sdk.TpBind(5, 'x')", "bad argument #1 to 'TpBind' (VornSDK expected, got number)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    ASSERT_TRUE(Run(std::string("local sdk = VornSDK.Instance ok, err = pcall(function() ") + c.call + " end)"));
    EXPECT_FALSE(Global<bool>("ok"));
    const std::string error = Global<std::string>("err");
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  EXPECT_TRUE(native.calls().empty());
}

}  // namespace

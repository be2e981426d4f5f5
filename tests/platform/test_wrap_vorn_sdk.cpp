#include "platform/wrap_vorn_sdk.h"

#include <gtest/gtest.h>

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

// Every script-visible row of the operation table must reach scripts.
TEST_F(LuaVornSDK, EveryScriptOperationIsRegistered) {
  for (const vorn::Operation& op : vorn::SdkOperations()) {
    const std::string code = "local ok, v = pcall(function() return VornSDK.Instance." + std::string(op.name) +
                             " end) is_function = ok and type(v) == 'function'";
    ASSERT_TRUE(Run(code)) << op.name;
    EXPECT_EQ(Global<bool>("is_function"), op.script) << op.name;
  }
}

}  // namespace

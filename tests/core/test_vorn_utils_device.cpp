#include "core/vorn_utils.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/core_wiring.h"
#include "core/vorn_def.h"
#include "kiln/assets/shader.h"
#include "kiln/assets/texture.h"
#include "kiln/render_texture.h"
#include "support/log_capture.h"
#include "vorn_utils_fixture.h"

namespace vorn_test {
namespace {

using vorn::VornCoreCache;
using vorn::VornUtils;

class VornUtilsDevice : public VornUtilsFixture {};

TEST_F(VornUtilsDevice, DeviceNumbersComeFromTheMd5OfTheDeviceId) {
  MakeBridge();
  native.Reply("getDeviceID", std::string("abc"));  // md5 90015098...
  EXPECT_EQ(VornUtils::GetDeviceID2Int(), -1739587184);
  EXPECT_EQ(VornUtils::GetDeviceID2Long(), 2416005272);
  // Cached until the core service resets.
  native.Reply("getDeviceID", std::string("device-1"));
  EXPECT_EQ(VornUtils::GetDeviceID2Long(), 2416005272);
  VornCoreCache::Instance().Reset();
  EXPECT_EQ(VornUtils::GetDeviceID2Int(), 183833041);
  EXPECT_EQ(VornUtils::GetDeviceID2Long(), 3507614986);
  EXPECT_EQ(native.CallsTo("getDeviceID").size(), 4u);  // each number asks once per reset
}

TEST_F(VornUtilsDevice, OpeningGroupByNumAndTag) {
  struct Case {
    int64_t number;
    int32_t num;
    const char* tag;
    bool in;
  };
  const Case cases[] = {
      {10, 5, "e", true},  {10, 5, "d", false}, {11, 5, "e", false}, {11, -1, "e", true},
      {11, -1, "d", false}, {11, 0, "e", false}, {10, 3, "e", false}, {9, 3, "e", true},
  };
  for (const auto& c : cases) {
    VornCoreCache::Instance().DeviceID2Long = c.number;  // a hex text starting 0000000a gives 10
    auto& conf = vorn::VornConf::Instance();
    conf.Num = c.num;
    conf.Tag = c.tag;
    EXPECT_EQ(VornUtils::IsInOpeningAB(), c.in) << c.number << " % " << c.num << " tag " << c.tag;
  }
}

TEST_F(VornUtilsDevice, PadByScreenDiagonalInInches) {
  struct Case {
    int width;
    int height;
    float dpi;
    bool pad;
  };
  const Case cases[] = {
      {1920, 1080, 320, false},  // 6.9 inches
      {2048, 1536, 264, true},   // 9.7 inches
      {1920, 1080, 0, false},    // unknown dpi is no pad, not an infinite diagonal
      {1920, 1080, -1, false},
  };
  for (const auto& c : cases) {
    engine.screen().width = c.width;
    engine.screen().height = c.height;
    engine.screen().dpi = c.dpi;
    EXPECT_EQ(VornUtils::IsPad(), c.pad) << c.width << "x" << c.height << " @" << c.dpi;
  }
}

TEST_F(VornUtilsDevice, ArchitectureFollowsThePointerSize) {
  EXPECT_EQ(VornUtils::Is64Bit(), sizeof(void*) == 8);
  EXPECT_NE(VornUtils::Is32Bit(), VornUtils::Is64Bit());
  EXPECT_EQ(VornUtils::GetArch(), sizeof(void*) == 8 ? "arm64" : "arm");
  EXPECT_FALSE(VornUtils::IsIPhoneX());
}

TEST_F(VornUtilsDevice, Argb32SupportIsTheEngines) {
  EXPECT_TRUE(VornUtils::IsSupportARGB32());
  engine.systemInfo().unsupportedRenderTextureFormats.insert(0);
  EXPECT_FALSE(VornUtils::IsSupportARGB32());
}

TEST_F(VornUtilsDevice, PlayGamesOnPcIsAskedOnceAndCached) {
  EXPECT_FALSE(VornUtils::IsGooglePlayGamesOnPC());  // no bridge yet: asked again later
  native.Reply("getSdkResult", std::string("1"));
  MakeBridge();  // the bridge asks as it starts
  EXPECT_TRUE(VornUtils::IsGooglePlayGamesOnPC());
  native.Reply("getSdkResult", std::string("0"));
  EXPECT_TRUE(VornUtils::IsGooglePlayGamesOnPC());
  const auto calls = native.CallsTo("getSdkResult");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(std::get<std::string>(calls[0].args.at(0)), "isGooglePlayGamesOnPC");
  EXPECT_EQ(std::get<std::string>(calls[0].args.at(1)), "");
}

TEST_F(VornUtilsDevice, PlayGamesLoginByPackageId) {
  const std::pair<const char*, bool> cases[] = {
      {"com.hollowpine.kvxdrelm", false}, {"com.hollowpine.drelmsagaepic", false}, {"com.vorn.demo", true}};
  for (const auto& [id, login] : cases) {
    engine.application().identifier = id;
    EXPECT_EQ(VornUtils::IsGooglePlayGamesLogin(), login) << id;
  }
}

TEST_F(VornUtilsDevice, QuitGoesToTheBridge) {
  VornUtils::QuitGame();  // no bridge: nothing
  MakeBridge();
  VornUtils::QuitGame();
  EXPECT_EQ(native.CallsTo("quitGame").size(), 1u);
}

// Stands in for the engine's camera, found by its type name.
class TestCamera : public kiln::Behaviour {};

TEST_F(VornUtilsDevice, ChildCameraUnderTheTaggedObjectIsSwitched) {
  engine.types().Register<TestCamera>("Camera");
  kiln::GameObject& root = engine.CreateGameObject("UIRoot");
  root.set_tag("LQuarl");
  kiln::GameObject& holder = engine.CreateGameObject("CameraHolder");
  holder.transform().SetParent(&root.transform());
  auto& camera = holder.AddComponent<TestCamera>();
  VornUtils::SetChildCameraActive("LQuarl", false);
  EXPECT_FALSE(camera.enabled());
  VornUtils::SetChildCameraActive("LQuarl", true);
  EXPECT_TRUE(camera.enabled());
  VornUtils::SetChildCameraActive("Missing", false);  // no such tag: nothing
  EXPECT_TRUE(camera.enabled());
  holder.SetActive(false);  // only active objects count
  VornUtils::SetChildCameraActive("LQuarl", false);
  EXPECT_TRUE(camera.enabled());
}

TEST_F(VornUtilsDevice, ServiceUrlsComeFromTheConfiguration) {
  Configure(R"({"test": true, "vc_url": "https://vc/", "cdn_url": "https://cdn/", "avatar_url": "https://av/",
                "chat_res_url": "https://chat/", "upload_url": "https://up/"})");
  EXPECT_TRUE(VornUtils::IsTest());
  EXPECT_EQ(VornUtils::VersionCheckUrl(), "https://vc/");
  EXPECT_EQ(VornUtils::CdnUrl(), "https://cdn/");
  EXPECT_EQ(VornUtils::AvatarUrl(), "https://av/");
  EXPECT_EQ(VornUtils::ChatResUrl(), "https://chat/");
  EXPECT_EQ(VornUtils::UploadUrl(), "https://up/");
  VornUtils::SetCdnUrl("https://cdn2/", "https://res2/");
  EXPECT_EQ(VornUtils::CdnUrl(), "https://cdn2/");
  EXPECT_EQ(vorn::VornConf::Instance().ResDomain, "https://res2/");
}

TEST_F(VornUtilsDevice, CoreWiringGivesTheDefinitionsTheGameLanguage) {
  Configure(R"({"support_langs": ["en_us", "ko_kr"]})");
  native.Reply("getLang", std::string("ko_kr"));
  native.Reply("getSdkResult", std::string("1"));
  MakeBridge();
  vorn::WireCore(engine);
  EXPECT_TRUE(VornUtils::IsKo());
  EXPECT_TRUE(VornUtils::IsGooglePlayGamesOnPC());
  EXPECT_EQ(vorn::VornDef::GetSdkLang(), "ko_KR");
}

}  // namespace
}  // namespace vorn_test

namespace vorn_test {
namespace {

class VornUtilsArgbHalf : public VornUtilsFixture {
 protected:
  int Count(const std::string& line) const {
    const std::vector<std::string> messages = lines.Messages();
    return static_cast<int>(std::count(messages.begin(), messages.end(), line));
  }
  LogCapture lines{engine};
};

TEST_F(VornUtilsArgbHalf, ProbesOnceDestroysItsObjectsAndCaches) {
  // The built-in shaders and the white texture are the engine's own, there
  // before and after.
  kiln::Shader::Find(engine, "Unlit/Transparent Colored");
  kiln::Texture2D::whiteTexture(engine);
  const size_t objects = engine.object_count();
  EXPECT_TRUE(VornUtils::IsSupportARGBHalf());
  EXPECT_TRUE(VornUtils::IsSupportARGBHalf());
  EXPECT_EQ(Count("RenderTexture Support ARGBHalf Success"), 1);
  EXPECT_EQ(Count("RenderTexture Not Support ARGBHalf"), 0);
  // Only the released target stays, pooled for the next taker.
  EXPECT_EQ(engine.object_count(), objects + 1);
  auto& target = kiln::RenderTexture::GetTemporary(engine, 4, 4, 0, kiln::RenderTextureFormat::ARGBHalf);
  EXPECT_EQ(engine.object_count(), objects + 1);
  EXPECT_EQ(target.filterMode, kiln::FilterMode::Bilinear);
  EXPECT_EQ(kiln::RenderTexture::active(engine), nullptr);
}

// A device whose draw comes back wrong: here the white it copies is not
// white, which the read-back sees as a failed render.
TEST_F(VornUtilsArgbHalf, AFailedProbeIsStoredAndNotRunAgain) {
  kiln::Texture2D::whiteTexture(engine).SetPixel32(0, 0, {255, 255, 255, 0});
  EXPECT_FALSE(VornUtils::IsSupportARGBHalf());
  kiln::Texture2D::whiteTexture(engine).SetPixel32(0, 0, {255, 255, 255, 255});
  EXPECT_FALSE(VornUtils::IsSupportARGBHalf());
  EXPECT_EQ(Count("RenderTexture Support ARGBHalf Error"), 1);
  EXPECT_EQ(Count("RenderTexture Support ARGBHalf Success"), 0);
  EXPECT_EQ(Count("RenderTexture Not Support ARGBHalf"), 1);
}

TEST_F(VornUtilsArgbHalf, WithoutEngineSupportTheProbeNeverRuns) {
  engine.systemInfo().unsupportedRenderTextureFormats.insert(2);
  const size_t objects = engine.object_count();
  EXPECT_FALSE(VornUtils::IsSupportARGBHalf());
  EXPECT_FALSE(VornUtils::IsSupportARGBHalf());
  EXPECT_EQ(engine.object_count(), objects);
  EXPECT_EQ(Count("RenderTexture Not Support ARGBHalf"), 2);
  EXPECT_EQ(Count("RenderTexture Support ARGBHalf Success") + Count("RenderTexture Support ARGBHalf Error"), 0);
}

}  // namespace
}  // namespace vorn_test

#include "ui/ui_loading.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/stream_prefs.h"
#include "kiln/audio_source.h"
#include "kiln/particle_system.h"
#include "quarl/ui_sound_settings.h"
#include "ui/loading_art_places.h"
#include "ui/screen_fixture.h"
#include "ui/ui_manager.h"

namespace vorn_test {
namespace {

using vorn::UILoading;
using vorn::UIManager;

// Where art is, as a test says.
class FakePlaces : public vorn::LoadingArtPlaces {
 public:
  std::set<std::string> local, data, app;
  bool IsLocalAsset(const std::string& path) override { return local.count(path) > 0; }
  std::string PackageUrl(const std::string& path) override { return "pkg/" + path; }
  bool IsInData(const std::string& url) override { return data.count(url) > 0; }
  bool IsInApp(const std::string& path) override { return app.count(path) > 0; }
};

nlohmann::json Sprite(int w = 100, int h = 100) {
  return {{"type", "UISprite"}, {"properties", {{"width", w}, {"height", h}}}};
}

class LoadingScreen : public ScreenFixture {
 protected:
  LoadingScreen() {
    vorn::LoadingArtPlaces::Set(engine, places);
    nlohmann::json node = PanelTemplate("ui_loading");
    node["components"].push_back(
        {{"type", "UILoading"},
         {"properties",
          {{"VersionLabel", Link("version")},
           {"MessageLabel", Link("message")},
           {"ProgressLabel", Link("bottom/progress")},
           {"ProgressSlider", Link("bottom/bar")},
           {"AnchorLogo", Link("anchor_logo")},
           {"BottomProgress", Link("bottom")},
           {"IconAccount", Link("icon")},
           {"AccountLabel", Link("account")},
           {"NewConfigs",
            {{{"PackageName", "com.other"}, {"LoadingDir", "Other"}, {"LoadingBar", 1}, {"LoadingLogo", 1}},
             {{"PackageName", "com.vorn.demo"}, {"LoadingDir", "Demo"}, {"LoadingBar", 1}, {"LoadingLogo", 1}}}}}}});
    node["children"] = {
        {{"name", "version"}, {"components", {Label(40)}}},
        {{"name", "message"}, {"components", {Label(40)}}},
        {{"name", "account"}, {"components", {Label(40)}}},
        {{"name", "icon"}, {"active", false}, {"components", {Sprite()}}},
        {{"name", "fx"}, {"active", false}, {"components", {{{"type", "ParticleSystem"}}}}},
        {{"name", "anchor_logo"}, {"components", {Sprite()}}, {"children", {{{"name", "logo"}, {"components", {Sprite()}}}}}},
        {{"name", "bottom"},
         {"components", {Sprite()}},
         {"children",
          {{{"name", "progress"}, {"components", {Label(40)}}},
           {{"name", "bar"}, {"components", {Sprite(), {{"type", "UISlider"}}}}}}}}};
    AddTemplate("ui_loading", node);
    for (const char* dir : {"AssetEN", "Demo", "Mine"}) Art(dir, "anchor_2000");
  }

  // An art folder: a background with one anchored child, a bar and a logo.
  void Art(const std::string& dir, const std::string& anchor_child) {
    const nlohmann::json anchored = {{"type", "UISprite"},
                                     {"properties",
                                      {{"leftTarget", Link("..")}, {"leftRelative", 0}, {"leftAbsolute", 0},
                                       {"rightTarget", Link("..")}, {"rightRelative", 1}, {"rightAbsolute", 0},
                                       {"topTarget", Link("..")}, {"topRelative", 1}, {"topAbsolute", 0},
                                       {"bottomTarget", Link("..")}, {"bottomRelative", 0}, {"bottomAbsolute", 0}}}};
    templates->Set("Loading/" + dir + "/loading_bg",
                   {{"name", "loading_bg"},
                    {"components", {Sprite(1080, 1920)}},
                    {"children", {{{"name", anchor_child}, {"components", {anchored}}},
                                  {{"name", "anchor_0"}, {"components", {anchored}}}}}});
    templates->Set("Loading/" + dir + "/loading_bar",
                   {{"name", "loading_bar"}, {"components", {Sprite(), {{"type", "UISlider"}}}}});
    templates->Set("Loading/" + dir + "/loading_logo", {{"name", "loading_logo"}, {"components", {Sprite()}}});
  }
  void StorePlayer(const std::string& dir, int bar, int logo) {
    engine.prefs().SetInt("__player_id_key__", 77);
    engine.prefs().SetString("__loading_dir_77__", dir);
    engine.prefs().SetInt("__loading_bar_77__", bar);
    engine.prefs().SetInt("__loading_logo_77__", logo);
  }
  UILoading* Show() { return UIManager::ShowLoading(); }
  std::vector<std::string> AskedUnder(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& [path, n] : templates->asked)
      if (path.rfind(folder, 0) == 0)
        for (int i = 0; i < n; ++i) out.push_back(path.substr(folder.size()));
    return out;
  }

  std::shared_ptr<FakePlaces> places = std::make_shared<FakePlaces>();
};

TEST_F(LoadingScreen, ChoosesTheArtFolder) {
  using Paths = std::vector<std::string>;
  struct Case {
    const char* what;
    std::function<void()> setup;
    std::string folder;
    Paths made;  // under the folder
  };
  const std::vector<Case> cases = {
      {"no player: the package's folder with its bar and logo", [] {}, "Demo",
       {"loading_bar", "loading_bg", "loading_logo"}},
      {"stored folder on the device", [&] { StorePlayer("Mine", 1, 0); places->local.insert("Loading/Mine/loading_bg"); },
       "Mine", {"loading_bar", "loading_bg"}},
      {"stored folder downloaded", [&] { StorePlayer("Mine", 0, 1); places->data.insert("pkg/Loading/Mine/loading_bg"); },
       "Mine", {"loading_bg", "loading_logo"}},
      {"stored folder packaged", [&] { StorePlayer("Mine", 0, 0); places->app.insert("Loading/Mine/loading_bg"); },
       "Mine", {"loading_bg"}},
      {"stored folder nowhere: the package's folder without its bar and logo", [&] { StorePlayer("Mine", 1, 1); },
       "Demo", {"loading_bg"}},
      {"no configured folder for the package", [&] { engine.application().identifier = "com.unknown"; }, "AssetEN",
       {"loading_bg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setup();
    templates->asked.clear();
    UILoading* loading = Show();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(AskedUnder("Loading/" + c.folder + "/"), c.made);
    EXPECT_EQ(loading->bgmPath(), "Loading/" + c.folder + "/loading_music");
    UIManager::CloseAll();
    Frame();
    engine.prefs().DeleteAll();
    engine.application().identifier = "com.vorn.demo";
    places->local.clear();
    places->data.clear();
    places->app.clear();
  }
}

// The marker makes the package loaders fetch from the server; it must be
// gone while the background loads from the device, and back afterwards.
TEST_F(LoadingScreen, TheLazyDownloadMarkerIsAsideWhileTheBackgroundLoads) {
  struct Case {
    std::optional<std::string> marker;
  };
  const std::string key = "__lazy_web_download__pkg/Loading/Mine/loading_bg";
  for (const Case& c : {Case{"queued"}, Case{""}, Case{std::nullopt}}) {
    SCOPED_TRACE(c.marker.value_or("<none>"));
    vorn::StreamPrefs& prefs = vorn::StreamPrefs::Instance();
    if (c.marker) prefs.SetString(key, *c.marker);
    StorePlayer("Mine", 0, 0);
    places->data.insert("pkg/Loading/Mine/loading_bg");
    std::optional<bool> present_during;
    templates->on_make = [&](const std::string& path) {
      if (path == "Loading/Mine/loading_bg") present_during = prefs.HasKey(key);
    };
    ASSERT_NE(Show(), nullptr);
    EXPECT_EQ(present_during, false);
    EXPECT_EQ(prefs.HasKey(key), c.marker.has_value()) << "an empty marker is kept too";
    if (c.marker) {
      EXPECT_EQ(prefs.GetString(key, "?"), *c.marker);
    }
    templates->on_make = nullptr;
    UIManager::CloseAll();
    prefs.DeleteKey(key);
  }
}

TEST_F(LoadingScreen, TheFirstAnchorChildKeepsItsPlaceOnTallScreens) {
  struct Case {
    std::string child;
    int width, height;
    bool unanchored;
  };
  const std::vector<Case> cases = {
      {"anchor_2000", 1080, 2400, true},  {"anchor_2000", 1080, 1920, false}, {"anchor_2000", 540, 1000, true},
      {"anchor", 1080, 1920, true},       {"anchor_tall", 1080, 1920, true},  {"anchor_2000", 0, 2400, false},
      {"anchored_2000", 1080, 2400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.child + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
    Art("Demo", c.child);
    engine.screen().width = c.width;
    engine.screen().height = c.height;
    UILoading* loading = Show();
    ASSERT_NE(loading, nullptr);
    kiln::Transform* bg = loading->transform().Find("loading_bg");
    ASSERT_NE(bg, nullptr);
    const auto* first = bg->GetChild(0)->gameObject().GetComponent<quarl::UIWidget>();
    const auto* second = bg->GetChild(1)->gameObject().GetComponent<quarl::UIWidget>();
    EXPECT_EQ(!first->isAnchored(), c.unanchored);
    // "anchor_0" would always let go; it is never reached when an anchor child came first.
    EXPECT_EQ(second->isAnchored(), c.child.rfind("anchor_", 0) == 0 || c.child == "anchor") << "the walk stops";
    UIManager::CloseAll();
    Frame();
  }
}

TEST_F(LoadingScreen, TheBarEasesTowardsItsTarget) {
  struct Case {
    const char* what;
    float from, target, step;
    float expect_step;
    float after_one_frame;  // 0.1 s
  };
  const std::vector<Case> cases = {
      {"close to the target: a second for the rest", 0.45f, 0.5f, 2, 0.05f, 0.455f},
      {"near the end the step stays", 0.9f, 0.995f, 2, 2, 0.995f},
      {"down with a negative step", 0.8f, 0.5f, -1, -1, 0.7f},
      {"a lower target with a positive step: there at once", 0.8f, 0.5f, 1, 1, 0.5f},
      {"far above with a negative step: there at once", 0.2f, 0.5f, -1, -1, 0.5f},
      {"no step: the bar stays", 0.2f, 0.5f, 0, 0, 0.2f},
  };
  UILoading* loading = Show();
  ASSERT_NE(loading, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loading->SetProgress(c.from, false);
    UIManager::SetLoadingProgress(c.target, c.step, false);
    loading->StepBar(0.1f);
    EXPECT_FLOAT_EQ(loading->progressStep(), c.expect_step);
    EXPECT_NEAR(loading->ProgressSlider->value(), c.after_one_frame, 1e-5);
  }
  // Every frame while the screen is up: 0.5 s reaches 0.995 from 0.
  loading->SetProgress(0, false);
  UIManager::SetLoadingProgress(0.995f, 2, false);
  Frames(16);
  EXPECT_FLOAT_EQ(loading->ProgressSlider->value(), 0.995f);
}

TEST_F(LoadingScreen, AnotherInitAddsNoSecondBackgroundBarOrMusic) {
  UILoading* first = Show();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Show(), first) << "one screen";
  EXPECT_EQ(AskedUnder("Loading/Demo/"), (std::vector<std::string>{"loading_bar", "loading_bg", "loading_logo"}));
  EXPECT_EQ(first->gameObject().GetComponents<kiln::AudioSource>().size(), 1u);
  int backgrounds = 0;
  for (int i = 0; i < first->transform().childCount(); ++i)
    backgrounds += first->transform().GetChild(i)->gameObject().name() == "loading_bg";
  EXPECT_EQ(backgrounds, 1);
  EXPECT_EQ(Asked("Loading/Asset/ui_loading"), 1);
}

TEST_F(LoadingScreen, InitShowsTheIconStartsParticlesAndMusicAndReplacesArt) {
  quarl::UISoundSettings::Of(engine).set_musicVolume(0.8f);
  UILoading* loading = Show();
  ASSERT_NE(loading, nullptr);
  EXPECT_TRUE(loading->IconAccount->gameObject().activeSelf());
  auto* fx = loading->transform().Find("fx")->gameObject().GetComponent<kiln::ParticleSystem>();
  EXPECT_TRUE(fx->isPlaying()) << "inactive systems too";
  auto* music = loading->gameObject().GetComponent<kiln::AudioSource>();
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->loop);
  EXPECT_FLOAT_EQ(music->volume(), 0.4f);
  EXPECT_EQ(loading->ProgressSlider->gameObject().name(), "loading_bar") << "the folder's own bar";
  EXPECT_FALSE(loading->transform().Find("bottom/bar")->gameObject().activeSelf());
  EXPECT_FALSE(loading->transform().Find("anchor_logo/logo")->gameObject().activeSelf());
  loading->PlayParticleAll(false);
  EXPECT_FALSE(fx->isPlaying());
}

TEST_F(LoadingScreen, MissingArtKeepsTheTemplatesOwn) {
  templates->Set("Loading/Demo/loading_bar", {{"name", "loading_bar"}, {"components", {Sprite()}}});  // no slider
  templates->Set("Loading/Demo/loading_logo", {{"name", "loading_logo"}});                          // no sprite
  templates->Set("Loading/Demo/loading_bg", nullptr);
  quarl::UISoundSettings::Of(engine).set_musicOn(false);
  UILoading* loading = Show();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->ProgressSlider->gameObject().name(), "bar");
  EXPECT_TRUE(loading->transform().Find("anchor_logo/logo")->gameObject().activeSelf());
  EXPECT_EQ(loading->gameObject().GetComponent<kiln::AudioSource>(), nullptr) << "music is off";
  EXPECT_EQ(loading->bgmPath(), "");
}

TEST_F(LoadingScreen, TheSettersReachTheOpenScreenOnly) {
  UIManager::SetLoadingVersion("v0");
  UIManager::SetLoadingProgress(0.5f, true);
  templates->Set("Loading/Demo/loading_bar", nullptr);
  UILoading* loading = Show();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->VersionLabel->text(), "");
  EXPECT_FLOAT_EQ(loading->ProgressSlider->value(), 1) << "as the template has it";
  UIManager::SetLoadingVersion("v1");
  UIManager::SetLoadingMessage("hello");
  UIManager::SetLoadingProgress("42%");
  UIManager::SetLoadingProgress(0.25f, true);
  UIManager::SetLoadingBottomActive(false);
  UIManager::SetIconAccountActive(false);
  EXPECT_EQ(loading->VersionLabel->text(), "v1");
  EXPECT_EQ(loading->MessageLabel->text(), "hello");
  EXPECT_EQ(loading->ProgressLabel->text(), "42%");
  EXPECT_FLOAT_EQ(loading->ProgressSlider->value(), 0.25f);
  EXPECT_FALSE(loading->BottomProgress->gameObject().activeSelf());
  EXPECT_FALSE(loading->IconAccount->gameObject().activeSelf());
}

}  // namespace
}  // namespace vorn_test

#include "core/vorn_core.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "core/core_wiring.h"
#include "core/service_registry.h"
#include "core/vorn_core_cache.h"
#include "core/vorn_core_font_text.h"
#include "kiln/assets/font.h"
#include "kiln/assets/text_asset.h"
#include "kiln/quality_settings.h"
#include "kiln/render_pipeline.h"
#include "kiln/text.h"
#include "vorn_core_fixture.h"

namespace {

using vorn::ServiceRegistry;
using vorn::VornCore;

// Serves whatever object the test put at a path, of any type: the core
// service must refuse an object of the wrong kind itself.
class PathResources final : public vorn::ResourceCalls {
 public:
  explicit PathResources(std::map<std::string, kiln::Object*>& assets) : assets_(assets) {}
  kiln::Object* LoadAsset(std::string_view path, std::type_index) override {
    auto it = assets_.find(std::string(path));
    return it == assets_.end() ? nullptr : it->second;
  }

 private:
  std::map<std::string, kiln::Object*>& assets_;
};

class RecordingFonts final : public vorn::FontCalls {
 public:
  RecordingFonts(std::vector<std::string>& langs, kiln::Font* font) : langs_(langs), font_(font) {}
  kiln::Font* SetupFontNames(std::string_view lang) override {
    langs_.emplace_back(lang);
    return font_;
  }

 private:
  std::vector<std::string>& langs_;
  kiln::Font* font_;
};

class CorePipeline : public vorn_test::VornCoreFixture {
 protected:
  CorePipeline() {
    vorn::WireCore(engine);
    ServiceRegistry::Instance().SetResources(std::make_unique<PathResources>(assets));
    core = &engine.CreateGameObject("Core").AddComponent<VornCore>();
  }

  kiln::RenderPipelineAsset& Pipeline(std::vector<kiln::ScriptableRendererData*> renderers) {
    auto& pipeline = engine.CreateObject<kiln::RenderPipelineAsset>("RenderPipeline");
    for (auto* r : renderers) pipeline.rendererDataList.emplace_back(r);
    return pipeline;
  }

  kiln::RenderPipelineAsset* Installed() { return kiln::GraphicsSettings::Of(engine).renderPipelineAsset.get(); }
  kiln::RenderPipelineAsset* InstalledForQuality() { return kiln::QualitySettings::Of(engine).renderPipeline.get(); }

  VornCore* core = nullptr;
  std::map<std::string, kiln::Object*> assets;
};

const std::string kPipelinePath{VornCore::kRenderPipelinePath};
const std::string kPostPath{VornCore::kPostProcessDataPath};

TEST_F(CorePipeline, InstallsThePipelineWithItsForwardRendererGivenThePostProcessData) {
  auto& post = engine.CreateObject<kiln::PostProcessData>("PostProcessData");
  auto& forward = engine.CreateObject<kiln::ForwardRendererData>("Forward");
  auto& second = engine.CreateObject<kiln::ForwardRendererData>("Second");
  auto& pipeline = Pipeline({&forward, &second});
  assets = {{kPipelinePath, &pipeline}, {kPostPath, &post}};

  core->ReloadPipeline();

  EXPECT_EQ(Installed(), &pipeline);
  EXPECT_EQ(InstalledForQuality(), &pipeline);
  EXPECT_EQ(forward.postProcessData(), &post);
  EXPECT_EQ(second.postProcessData(), nullptr);  // only the first renderer
}

// Each row starts with another pipeline installed; without a usable asset
// at the pipeline path it must stay.
TEST_F(CorePipeline, WhatIsInstalledForEachKindOfResource) {
  enum class Expect { Kept, New };
  struct Case {
    const char* name;
    bool pipeline_is_text;  // a wrong kind of asset at the pipeline path
    bool has_pipeline;
    bool first_is_forward;
    bool has_renderers;
    bool has_post;
    Expect installed;
    bool forward_gets_post;
  } cases[] = {
      {"no pipeline asset", false, false, true, true, true, Expect::Kept, false},
      {"a text asset at the pipeline path", true, false, true, true, true, Expect::Kept, false},
      {"first renderer is not forward", false, true, false, true, true, Expect::New, false},
      {"no renderers at all", false, true, true, false, true, Expect::New, false},
      {"no post-process data", false, true, true, true, false, Expect::New, false},
      {"everything there", false, true, true, true, true, Expect::New, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& old = Pipeline({});
    kiln::GraphicsSettings::Of(engine).renderPipelineAsset = &old;
    kiln::QualitySettings::Of(engine).renderPipeline = &old;
    auto& post = engine.CreateObject<kiln::PostProcessData>("PostProcessData");
    auto& forward = engine.CreateObject<kiln::ForwardRendererData>("Forward");
    auto& plain = engine.CreateObject<kiln::ScriptableRendererData>("Plain");
    forward.set_postProcessData(nullptr);
    std::vector<kiln::ScriptableRendererData*> renderers;
    if (c.has_renderers) renderers = {c.first_is_forward ? static_cast<kiln::ScriptableRendererData*>(&forward) : &plain, &forward};
    auto& pipeline = Pipeline(renderers);
    auto& text = engine.CreateObject<kiln::TextAsset>("RenderPipeline", std::vector<uint8_t>{'{', '}'});
    assets.clear();
    if (c.pipeline_is_text) assets[kPipelinePath] = &text;
    if (c.has_pipeline) assets[kPipelinePath] = &pipeline;
    if (c.has_post) assets[kPostPath] = &post;

    core->ReloadPipeline();

    kiln::RenderPipelineAsset* want = c.installed == Expect::Kept ? &old : &pipeline;
    EXPECT_EQ(Installed(), want);
    EXPECT_EQ(InstalledForQuality(), want);
    EXPECT_EQ(forward.postProcessData() != nullptr, c.forward_gets_post);
  }
}

TEST_F(CorePipeline, AnEmptyFirstRendererSlotIsNoForwardRenderer) {
  auto& pipeline = Pipeline({nullptr});
  assets = {{kPipelinePath, &pipeline}};
  core->ReloadPipeline();
  EXPECT_EQ(Installed(), &pipeline);
}

TEST_F(CorePipeline, TheMainFontOfTheGameLanguageGetsThePreWarmTextInItsTexture) {
  std::vector<std::string> langs;
  auto& font = engine.CreateObject<kiln::Font>("Main");
  ServiceRegistry::Instance().SetFonts(std::make_unique<RecordingFonts>(langs, &font));
  vorn::VornCoreCache::Instance().GameLang = "zh_cn";

  core->InitFontTexture();

  EXPECT_EQ(langs, std::vector<std::string>{"zh_cn"});
  EXPECT_EQ(font.characterCountInTexture(), vorn::kFontPreWarmCharacters);
  EXPECT_TRUE(font.HasCharacterInTexture(U'\u4E00'));
  EXPECT_FALSE(font.HasCharacterInTexture(U'A'));
}

TEST_F(CorePipeline, WithoutAMainFontOnlyTheNamesAreSetUp) {
  std::vector<std::string> langs;
  ServiceRegistry::Instance().SetFonts(std::make_unique<RecordingFonts>(langs, nullptr));
  core->InitFontTexture();
  EXPECT_EQ(langs.size(), 1u);
}

TEST(FontPreWarmText, IsValidTextOfDistinctIdeographs) {
  const std::string text = vorn::FontPreWarmText();
  ASSERT_TRUE(kiln::IsValidUtf8(text));
  std::set<char32_t> seen;
  for (size_t at = 0; at < text.size();) {
    const kiln::Utf8Char c = kiln::Utf8CharAt(text, at);
    EXPECT_GE(c.codePoint, U'\u4E00');
    EXPECT_LE(c.codePoint, U'\u9FFF');
    seen.insert(c.codePoint);
    at += c.length;
  }
  EXPECT_EQ(seen.size(), vorn::kFontPreWarmCharacters);
}

// The run reaches both steps through the registry's calls, after the
// configuration and before the language.
TEST_F(CorePipeline, RunInstallsThePipelineAndPreparesTheFont) {
  std::vector<std::string> langs;
  auto& font = engine.CreateObject<kiln::Font>("Main");
  ServiceRegistry::Instance().SetFonts(std::make_unique<RecordingFonts>(langs, &font));
  auto& pipeline = Pipeline({});
  assets = {{kPipelinePath, &pipeline}};
  core->Run();
  EXPECT_EQ(Installed(), &pipeline);
  EXPECT_EQ(langs.size(), 1u);
  EXPECT_EQ(font.characterCountInTexture(), vorn::kFontPreWarmCharacters);
}

}  // namespace

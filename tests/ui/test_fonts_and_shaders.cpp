/*
 * Checks how the UI gets its fonts and shader replacements from tables loaded as resources. The
 * fixture registers a fake provider whose builders make the objects; FontsManager and
 * UIDrawCallShaders ask it for their table, take what they need and drop the object. A test
 * therefore calls FontTable or ShaderTable before the call that loads the table, and a path
 * without a builder acts as a missing resource. Warnings are captured, so a test can tell that a
 * bad table was reported.
 */
#include "ui/fonts_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/service_registry.h"
#include "kiln/engine.h"
#include "support/log_capture.h"
#include "ui/language_fonts.h"
#include "ui/ui_draw_call_shaders.h"
#include "ui/ui_resource_objects.h"
#include "ui/ui_wiring.h"

namespace vorn_test {
namespace {

using vorn::LanguageFonts;
using vorn::UIDrawCallShaders;

// Resources made by builders, counting what was asked for.
class FakeResources : public vorn::UiResourceObjects {
 public:
  std::map<std::string, std::function<void(kiln::GameObject&)>> builders;
  std::map<std::string, int> asked;

  kiln::GameObject* AddGameObject(kiln::Transform* parent, std::string_view path) override {
    // Counted before the lookup, so requests for a missing path show up as well.
    ++asked[std::string(path)];
    const auto it = builders.find(std::string(path));
    if (it == builders.end()) return nullptr;
    kiln::GameObject& go = kiln::CurrentEngine().CreateGameObject(std::string(path));
    if (parent) go.transform().SetParent(parent, false);
    it->second(go);
    return &go;
  }
};

class FontsAndShaders : public ::testing::Test {
 protected:
  FontsAndShaders() {
    // The fake creates objects through CurrentEngine(), so this engine has to be current before a
    // table is asked for.
    engine.MakeCurrent();
    vorn::UiResourceObjects::Set(engine, resources);
    latin = &engine.CreateObject<kiln::Font>("latin");
    cjk = &engine.CreateObject<kiln::Font>("cjk");
    latin->fontNames = {"Arial"};
    cjk->fontNames = {"Noto"};
  }

  void FontTable(std::vector<LanguageFonts::GameFont> fonts) {
    // The builder keeps its own copy of the fonts, as it runs later and may run more than once.
    // Calling FontTable again replaces the earlier table.
    resources->builders[std::string(vorn::FontsManager::kLanguageFontsPath)] = [fonts](kiln::GameObject& go) {
      go.AddComponent<LanguageFonts>().gameFonts = fonts;
    };
  }
  void ShaderTable(std::vector<std::string> original, std::vector<std::string> replace) {
    resources->builders[std::string(UIDrawCallShaders::kPath)] = [original, replace](kiln::GameObject& go) {
      auto& table = go.AddComponent<UIDrawCallShaders>();
      table.OriginalShaders = original;
      table.ReplaceShaders = replace;
    };
  }

  // Declared before the log capture, which is built with it: members are built in this order and
  // destroyed in reverse.
  kiln::Engine engine;
  LogCapture warnings{engine, {kiln::LogType::Warning}};
  std::shared_ptr<FakeResources> resources = std::make_shared<FakeResources>();
  kiln::Font* latin = nullptr;
  kiln::Font* cjk = nullptr;
};

TEST_F(FontsAndShaders, TheManagerIsOneSurvivingObject) {
  vorn::FontsManager& manager = vorn::FontsManager::Instance();
  EXPECT_EQ(&vorn::FontsManager::Instance(), &manager);
  EXPECT_EQ(manager.gameObject().name(), "FontsManager");
  engine.DestroyImmediate(&manager.gameObject());
  // A destroyed manager is replaced on the next request. Addresses are not compared, as the new
  // object may land where the old one was; reading the name shows that this one can be used.
  vorn::FontsManager& again = vorn::FontsManager::Instance();
  EXPECT_NE(again.gameObject().name(), "");
}

TEST_F(FontsAndShaders, EachFontTakesItsRowForTheLanguageAndTheFirstIsTheMainFont) {
  // latin has no ja row and keeps Arial, yet it is still the main font, because the first place in
  // the table decides that. cjk has two ja rows.
  FontTable({{latin, {{"en", {"Roboto"}}}}, {cjk, {{"ja", {"Hiragino", "Meiryo"}}, {"ja", {"never"}}}}});
  vorn::FontsManager& manager = vorn::FontsManager::Instance();
  manager.SetupFontNames("ja");
  EXPECT_EQ(latin->fontNames, (std::vector<std::string>{"Arial"})) << "no row for ja";
  EXPECT_EQ(cjk->fontNames, (std::vector<std::string>{"Hiragino", "Meiryo"})) << "the first matching row";
  EXPECT_EQ(manager.GetFont(), latin);
  EXPECT_TRUE(manager.transform().children().empty()) << "the table is made and dropped";

  // An empty language clears the main font but leaves the names already set on the fonts.
  manager.SetupFontNames("");
  EXPECT_EQ(manager.GetFont(), nullptr);
  EXPECT_EQ(cjk->fontNames, (std::vector<std::string>{"Hiragino", "Meiryo"}));
}

// The core service reaches the manager only through the registry's font
// calls, which the UI wiring installs.
TEST_F(FontsAndShaders, TheCoresFontCallsReachTheManager) {
  FontTable({{cjk, {{"zh_cn", {"Noto CJK"}}}}, {latin, {}}});
  vorn::WireUiApis();
  kiln::Font* main = vorn::ServiceRegistry::Instance().fonts().SetupFontNames("zh_cn");
  EXPECT_EQ(main, cjk);
  EXPECT_EQ(vorn::FontsManager::Instance().GetFont(), cjk);
  EXPECT_EQ(cjk->fontNames, (std::vector<std::string>{"Noto CJK"}));
}

TEST_F(FontsAndShaders, AnEmptyFontTableKeepsTheMainFontAndSaysSo) {
  FontTable({{latin, {}}});
  vorn::FontsManager& manager = vorn::FontsManager::Instance();
  manager.SetupFontNames("en");
  ASSERT_EQ(manager.GetFont(), latin);
  // This table replaces the first and has no entries, so there is no new first font to take over.
  FontTable({});
  manager.SetupFontNames("en");
  EXPECT_EQ(manager.GetFont(), latin);
  EXPECT_TRUE(warnings.Contains("no game fonts"));
}

TEST_F(FontsAndShaders, AMissingFontTableChangesNothing) {
  vorn::FontsManager& manager = vorn::FontsManager::Instance();
  // No builder is registered, so the fake returns null and the manager names the path in a
  // warning.
  manager.SetupFontNames("ja");
  EXPECT_EQ(manager.GetFont(), nullptr);
  EXPECT_EQ(cjk->fontNames, (std::vector<std::string>{"Noto"}));
  EXPECT_TRUE(warnings.Contains("Fonts/Common/LanguageFonts"));
}

TEST_F(FontsAndShaders, ShaderPairsAreReadOnceAndTheFirstPairOfANameWins) {
  EXPECT_EQ(UIDrawCallShaders::GetReplaceShader("UI/Default"), "") << "before Init";
  kiln::GameObject& node = engine.CreateGameObject("screen");
  UIDrawCallShaders::Init(&node.transform());  // no table yet: tried again later
  EXPECT_FALSE(UIDrawCallShaders::table().Inited);
  ShaderTable({"UI/Default", "UI/Text", "UI/Default"}, {"UI/Stencil", "UI/TextStencil", "UI/Other"});
  for (int screen = 0; screen < 3; ++screen) UIDrawCallShaders::Init(&node.transform());
  // One request missed and one loaded the table; the last two Init calls found it already read.
  EXPECT_EQ(resources->asked[std::string(UIDrawCallShaders::kPath)], 2);
  EXPECT_TRUE(node.transform().children().empty());
  // Lookup works in both directions and treats the repeated name differently: UI/Default keeps its
  // first replacement, UI/Stencil, while UI/Other still leads back to UI/Default.
  const struct {
    const char* name;
    const char* replace;
    const char* original;
  } cases[] = {{"UI/Default", "UI/Stencil", ""}, {"UI/Text", "UI/TextStencil", ""},
               {"UI/Stencil", "", "UI/Default"}, {"UI/Other", "", "UI/Default"}, {"none", "", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(UIDrawCallShaders::GetReplaceShader(c.name), c.replace) << c.name;
    EXPECT_EQ(UIDrawCallShaders::GetOriginalShader(c.name), c.original) << c.name;
  }
}

TEST_F(FontsAndShaders, ShaderListsOfDifferentLengthsKeepOnlyWholePairs) {
  // Three originals against one replacement leave one pair, so B and C are dropped. Init also
  // takes a null parent here.
  ShaderTable({"A", "B", "C"}, {"A2"});
  UIDrawCallShaders::Init(nullptr);
  EXPECT_EQ(UIDrawCallShaders::GetReplaceShader("A"), "A2");
  EXPECT_EQ(UIDrawCallShaders::GetReplaceShader("C"), "");
  EXPECT_TRUE(warnings.Contains("only the first 1 pairs"));
  EXPECT_EQ(UIDrawCallShaders::table().StaticOriginalShaders.size(), 1u);
}

TEST_F(FontsAndShaders, TheBlitHolderHandsOverItsMaterial) {
  auto& holder = engine.CreateGameObject("blit").AddComponent<vorn::UIBlitMatHolder>();
  const vorn::IBeforeOpaquePassStub& stub = holder;
  // Read through the interface, the holder gives null until a material is set, then that same
  // object and not a copy.
  EXPECT_EQ(stub.GetProperMaterial(), nullptr);
  auto& material = engine.CreateObject<kiln::Material>("UIBlit");
  holder.UIBlitMaterial = &material;
  EXPECT_EQ(stub.GetProperMaterial(), &material);
}

}  // namespace
}  // namespace vorn_test

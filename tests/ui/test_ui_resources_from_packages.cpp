// The font table and the draw-call shader table as they ship: object
// templates in packages, made through the resource cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln/assets/font.h"
#include "res/res_cache_fixture.h"
#include "ui/fonts_manager.h"
#include "ui/language_fonts.h"
#include "ui/ui_draw_call_shaders.h"
#include "ui/ui_types.h"

namespace vorn_test {
namespace {

using vorn::UIDrawCallShaders;

// Writes prefab sources, builds packages from them and lets the real cache load the tables, so the
// package paths and the property format are tested together.
class UiResourcesFromPackages : public ResCacheFixture {
 protected:
  // Prefabs name their components by type string, so the types must be registered before a
  // template is made.
  UiResourcesFromPackages() { vorn::RegisterUiTypes(engine.types()); }

  // The argument is pasted into the prefab as raw JSON and has to be a complete value. The font
  // file only has to exist for the reference to resolve; its content does not matter.
  void FontTable(const std::string& properties) {
    dir.Write("src/Fonts/Common/LanguageFonts/latin.ttf", "not parsed");
    dir.Write("src/Fonts/Common/LanguageFonts/LanguageFonts.prefab",
              R"({"name": "LanguageFonts", "components": [{"type": "LanguageFonts", "properties": )" + properties +
                  "}]}");
    BuildPackages();
  }
  void ShaderTable(const std::string& properties) {
    dir.Write("src/Materials/Common/UIDrawCallShaders/UIDrawCallShaders.prefab",
              R"({"name": "UIDrawCallShaders", "components": [{"type": "UIDrawCallShaders", "properties": )" +
                  properties + "}]}");
    BuildPackages();
  }
};

TEST_F(UiResourcesFromPackages, TheFontTableComesFromItsPackageWithItsFont) {
  // The reference uses the packaged path: src becomes assets and the whole path is in lower case.
  FontTable(R"({"gameFonts": [{"font": {"$asset": "assets/fonts/common/languagefonts/latin.ttf", "$type": "Font"},
                               "languageFonts": [{"language": "ja", "fontNames": ["Hiragino", "Meiryo"]}]}]})");
  vorn::FontsManager& manager = vorn::FontsManager::Instance();
  // Selects the row for this language and puts its names on the font, so it has to run before
  // GetFont.
  manager.SetupFontNames("ja");
  kiln::Font* font = manager.GetFont();
  ASSERT_NE(font, nullptr) << "the template's font reference reaches the manager";
  EXPECT_EQ(font->fontNames, (std::vector<std::string>{"Hiragino", "Meiryo"}));
  // The instance made from the template is not kept under the manager, while the font taken from
  // it stays usable.
  EXPECT_TRUE(manager.transform().children().empty()) << "the table is made and dropped";
}

TEST_F(UiResourcesFromPackages, TheDrawCallShaderTableComesFromItsPackage) {
  ShaderTable(R"({"OriginalShaders": ["UI/Default"], "ReplaceShaders": ["UI/Fast"]})");
  UIDrawCallShaders::Init(nullptr);
  // The two lists are paired by position, and the pair can be looked up in either direction.
  EXPECT_EQ(UIDrawCallShaders::GetReplaceShader("UI/Default"), "UI/Fast");
  EXPECT_EQ(UIDrawCallShaders::GetOriginalShader("UI/Fast"), "UI/Default");
}

// A malformed table is refused whole by the template loader: the tables stay
// empty, nothing half-read is kept.
TEST_F(UiResourcesFromPackages, MalformedTablesAreRefusedWhole) {
  // The mistakes go from the outside in: the list itself, an entry, the font reference, the
  // language, the list of names, and a single name.
  const char* bad_fonts[] = {
      R"({"gameFonts": {}})",
      R"({"gameFonts": [7]})",
      R"({"gameFonts": [{"font": {"$id": 999999}}]})",
      R"({"gameFonts": [{"languageFonts": [{"language": 3}]}]})",
      R"({"gameFonts": [{"languageFonts": [{"language": "ja", "fontNames": "Meiryo"}]}]})",
      R"({"gameFonts": [{"languageFonts": [{"language": "ja", "fontNames": [null]}]}]})",
  };
  for (const char* properties : bad_fonts) {
    auto& table = engine.CreateGameObject("fonts").AddComponent<vorn::LanguageFonts>();
    // Gives the table content to keep before the bad input arrives.
    table.gameFonts.resize(1);
    EXPECT_THROW(table.ReadProperties(nlohmann::json::parse(properties)), std::invalid_argument) << properties;
    EXPECT_EQ(table.gameFonts.size(), 1u) << "the old table stays: " << properties;
  }
  // Covers a string in place of a list, a number inside a list, and properties that are not an
  // object.
  const char* bad_shaders[] = {R"({"OriginalShaders": "UI/Default"})", R"({"ReplaceShaders": [1]})", "[]"};
  for (const char* properties : bad_shaders) {
    auto& table = engine.CreateGameObject("shaders").AddComponent<UIDrawCallShaders>();
    table.OriginalShaders = {"kept"};
    // Reading has to check the whole input before it assigns anything, or a failure would leave a
    // mixed table.
    EXPECT_THROW(table.ReadProperties(nlohmann::json::parse(properties)), std::invalid_argument) << properties;
    EXPECT_EQ(table.OriginalShaders, std::vector<std::string>{"kept"}) << properties;
  }
}

TEST_F(UiResourcesFromPackages, AMissingTableIsLoggedByTheCache) {
  // No package was built in this test, so the table cannot be found; Init must return normally and
  // leave it uninitialised.
  UIDrawCallShaders::Init(nullptr);
  EXPECT_FALSE(UIDrawCallShaders::table().Inited);
  // Either list may hold the message; the test only requires that the failure is not silent.
  EXPECT_FALSE(warnings.empty() && errors.empty()) << "the cache says what it could not make";
}

}  // namespace
}  // namespace vorn_test

#pragma once
// The per-language table of system fonts that the game's dynamic fonts fall
// back to (the component of the resource "Fonts/Common/LanguageFonts").

#include <string>
#include <string_view>
#include <vector>

#include "kiln/assets/authored_component.h"
#include "kiln/assets/font.h"
#include "kiln/behaviour.h"

namespace vorn {

class LanguageFonts : public kiln::Behaviour, public kiln::AuthoredComponent {
 public:
  struct LanguageFont {
    std::string language;
    std::vector<std::string> fontNames;
  };
  struct GameFont {
    kiln::Ref<kiln::Font> font;
    std::vector<LanguageFont> languageFonts;
  };

  std::vector<GameFont> gameFonts;

  // {"gameFonts": [{"font": object reference, "languageFonts": [{"language":
  // text, "fontNames": [text]}]}]}; a malformed table throws and keeps the
  // old one.
  void ReadProperties(const nlohmann::json& properties) override;
  nlohmann::json WriteProperties() const override;

  // Each game font takes the names of its first row for `lang`; the first
  // game font becomes the main font. An empty `lang` only clears the main
  // font; an empty table keeps the main font as it was and logs.
  void SetupFontNames(std::string_view lang, kiln::Ref<kiln::Font>& mainFont) const;
};

}  // namespace vorn

#pragma once
// Sets, for the game language, which system fonts the game's dynamic fonts
// fall back to, from the font table resource; keeps the main font. The one
// manager lives on a "FontsManager" object that survives scene changes.
// Main thread.

#include <string_view>

#include "kiln/assets/font.h"
#include "kiln/behaviour.h"

namespace vorn {

class FontsManager : public kiln::Behaviour {
 public:
  static constexpr std::string_view kLanguageFontsPath = "Fonts/Common/LanguageFonts";

  // Made (with its object) when there is none.
  static FontsManager& Instance();

  void SetupFontNames(std::string_view lang);
  kiln::Font* GetFont() const { return _font.get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  kiln::Ref<kiln::Font> _font;
};

}  // namespace vorn

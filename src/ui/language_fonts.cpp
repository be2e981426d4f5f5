#include "ui/language_fonts.h"

#include "core/vorn_log.h"

namespace vorn {

void LanguageFonts::SetupFontNames(std::string_view lang, kiln::Ref<kiln::Font>& mainFont) const {
  if (gameFonts.empty()) {
    VornLog::Warning("LanguageFonts", "the font table lists no game fonts; the main font stays");
    return;
  }
  mainFont = nullptr;
  if (lang.empty()) return;
  for (const GameFont& game : gameFonts) {
    kiln::Font* font = game.font.get();
    if (!font) continue;
    for (const LanguageFont& row : game.languageFonts) {
      if (row.language == lang) {
        font->fontNames = row.fontNames;
        break;
      }
    }
  }
  mainFont = gameFonts.front().font;
}

}  // namespace vorn

/*
 * Reads, writes and applies the table of font names per game font and language. ReadProperties
 * checks the whole JSON before it replaces gameFonts, and SetupFontNames then copies the matching
 * row into each font and picks the main one.
 */
#include "ui/language_fonts.h"

#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/vorn_log.h"

namespace vorn {
namespace {

// A missing key gives the shared empty list, so callers can loop without a test; a key that is
// present with another kind, null included, throws. The result refers into parent, which must
// outlive it.
const nlohmann::json& ListOf(const nlohmann::json& parent, const char* key) {
  static const nlohmann::json kEmpty = nlohmann::json::array();
  const auto it = parent.find(key);
  if (it == parent.end()) return kEmpty;
  if (!it->is_array()) throw std::invalid_argument(fmt::format("{} is not a list", key));
  return *it;
}

LanguageFonts::LanguageFont ReadRow(const nlohmann::json& row) {
  if (!row.is_object()) throw std::invalid_argument("a languageFonts row is not an object");
  const auto language = row.find("language");
  if (language == row.end() || !language->is_string()) throw std::invalid_argument("a row's language is not text");
  return {language->get<std::string>(), kiln::TextListProperty(row, "fontNames")};
}

}  // namespace

void LanguageFonts::ReadProperties(const nlohmann::json& properties) {
  if (!properties.is_object()) throw std::invalid_argument("properties are not an object");
  // Filled aside and moved in at the end, so a throw halfway leaves gameFonts untouched.
  std::vector<GameFont> fonts;
  for (const auto& game : ListOf(properties, "gameFonts")) {
    if (!game.is_object()) throw std::invalid_argument("a gameFonts entry is not an object");
    GameFont read;
    // A missing or null font is allowed and leaves the reference empty, which SetupFontNames
    // skips; a reference that does not resolve to a font throws.
    if (const auto font = game.find("font"); font != game.end() && !font->is_null()) {
      read.font = dynamic_cast<kiln::Font*>(kiln::ResolveObjectRef(engine(), *font));
      if (!read.font) throw std::invalid_argument("a game font names no font");
    }
    for (const auto& row : ListOf(game, "languageFonts")) read.languageFonts.push_back(ReadRow(row));
    fonts.push_back(std::move(read));
  }
  gameFonts = std::move(fonts);
}

nlohmann::json LanguageFonts::WriteProperties() const {
  nlohmann::json games = nlohmann::json::array();
  for (const GameFont& game : gameFonts) {
    nlohmann::json rows = nlohmann::json::array();
    for (const LanguageFont& row : game.languageFonts)
      rows.push_back({{"language", row.language}, {"fontNames", row.fontNames}});
    games.push_back({{"font", kiln::ObjectRef(game.font.get())}, {"languageFonts", std::move(rows)}});
  }
  return {{"gameFonts", std::move(games)}};
}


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
        // Ends only the row loop, so the next game font is still handled. A font with no row for
        // the language keeps its present names.
        break;
      }
    }
  }
  // Taken from the first entry whether or not a row matched, so it is null when that entry has no
  // font.
  mainFont = gameFonts.front().font;
}

}  // namespace vorn

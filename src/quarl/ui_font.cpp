/*
 * Turns font bytes into measuring fonts and keeps them per engine. Whether the bytes come from a
 * file or a font asset, they pass through FromBytes, which checks the tables before stb_truetype
 * reads them. The store keeps failures as well as fonts, so a bad source is not read again on
 * every request.
 */
#include "quarl/ui_font.h"

#include <fmt/format.h>
#include <stb_truetype.h>

#include <filesystem>

#include "kiln/assets/font.h"
#include "kiln/engine.h"
#include "kiln/file_system.h"
#include "quarl/font_tables.h"

namespace quarl {
namespace {

constexpr size_t kAdvanceCacheCap = 8192;

}  // namespace

struct UIFont::Stb {
  stbtt_fontinfo info{};
};

// Defined here because the unique_ptr member needs the complete Stb type to destroy it.
UIFont::~UIFont() = default;

kiln::Expected<std::shared_ptr<const UIFont>> UIFont::FromBytes(std::vector<uint8_t> bytes, std::string name) {
  auto tables = CheckFontTables(bytes);
  if (!tables) return kiln::Failure{fmt::format("{}: {}", name, tables.error())};
  std::shared_ptr<UIFont> font(new UIFont());
  font->name_ = std::move(name);
  // Moved in before the font is initialised: stb_truetype keeps a pointer to these bytes, so they
  // must live as long as the font and never be reallocated.
  font->bytes_ = std::move(bytes);
  font->stb_ = std::make_unique<Stb>();
  if (!stbtt_InitFont(&font->stb_->info, font->bytes_.data(), 0))
    return kiln::Failure{fmt::format("{}: stb_truetype refused the font", font->name_)};
  font->units_per_em_ = tables->unitsPerEm;
  font->num_glyphs_ = tables->numGlyphs;
  return std::shared_ptr<const UIFont>(std::move(font));
}

kiln::Expected<std::shared_ptr<const UIFont>> UIFont::FromFile(const std::string& path) {
  std::error_code error;
  std::optional<std::string> text = kiln::FileSystem::ReadAll(path, error);
  if (!text) return kiln::Failure{fmt::format("cannot read the font {}: {}", path, error.message())};
  return FromBytes(std::vector<uint8_t>(text->begin(), text->end()), path);
}

int UIFont::AdvanceUnits(char32_t code_point) const {
  if (auto it = advances_.find(code_point); it != advances_.end()) return it->second;
  // Values above the Unicode range are measured as glyph 0, the missing glyph.
  int glyph = code_point > 0x10FFFF ? 0 : stbtt_FindGlyphIndex(&stb_->info, static_cast<int>(code_point));
  // A cmap may name glyphs the font does not have; hmtx holds none for them.
  if (glyph < 0 || glyph >= num_glyphs_) glyph = 0;
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&stb_->info, glyph, &advance, &bearing);
  // The whole cache is emptied rather than one entry: the 8193rd distinct code point leaves it
  // holding just that one.
  if (advances_.size() >= kAdvanceCacheCap) advances_.clear();
  advances_.emplace(code_point, advance);
  return advance;
}

UIFonts& UIFonts::Of(kiln::Engine& engine) { return engine.instances().GetOrCreate<UIFonts>(); }

void UIFonts::set_default_path(std::string path) {
  default_path_ = std::move(path);
  // Drops a remembered failure too, so the next Default() tries the new path.
  default_.reset();
}

kiln::Expected<std::shared_ptr<const UIFont>> UIFonts::Default() {
  // A failure also fills `default_`, so a file installed later is not noticed until the path is
  // set again.
  if (!default_) {
    std::error_code error;
    if (!std::filesystem::exists(default_path_, error))
      default_ = kiln::Failure{fmt::format("the UI font {} is missing (install the package fonts-dejavu-core)",
                                           default_path_)};
    else
      default_ = UIFont::FromFile(default_path_);
  }
  return *default_;
}

kiln::Expected<std::shared_ptr<const UIFont>> UIFonts::For(const kiln::Font* font) {
  if (!font || !font->alive()) return Default();
  // Instance ids are never reused within an engine, so an entry never
  // stands for another font.
  auto it = by_asset_.find(font->GetInstanceID());
  if (it == by_asset_.end()) {
    // Dead assets are swept only when a new one is added, so lookups of known fonts stay cheap.
    std::erase_if(by_asset_, [](const auto& entry) { return !entry.second.life->alive; });
    it = by_asset_.emplace(font->GetInstanceID(), AssetFont{font->life(), UIFont::FromBytes(font->data(), font->name())})
             .first;
  }
  return it->second.font;
}

}  // namespace quarl

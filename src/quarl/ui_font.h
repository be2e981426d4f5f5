#pragma once
// A TrueType font as labels measure it: the advance width of each code
// point at a size, read with stb_truetype from bytes checked beforehand
// (font_tables.h). Sizes are em sizes in pixels. Kerning is not applied.
// Main thread only: the advance cache is unguarded.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "kiln/expected.h"

namespace kiln {
class Engine;
class Font;
struct ObjectLife;
}  // namespace kiln

namespace quarl {

class UIFont {
 public:
  // A clear reason when the bytes are no font this reader can measure.
  static kiln::Expected<std::shared_ptr<const UIFont>> FromBytes(std::vector<uint8_t> bytes, std::string name);
  static kiln::Expected<std::shared_ptr<const UIFont>> FromFile(const std::string& path);
  ~UIFont();
  UIFont(const UIFont&) = delete;
  UIFont& operator=(const UIFont&) = delete;

  const std::string& name() const { return name_; }
  int unitsPerEm() const { return units_per_em_; }
  // The advance of `code_point` in font units (the missing-glyph advance
  // for code points the font lacks).
  int AdvanceUnits(char32_t code_point) const;
  float Advance(char32_t code_point, float size) const {
    return static_cast<float>(AdvanceUnits(code_point)) * size / static_cast<float>(units_per_em_);
  }

 private:
  struct Stb;
  UIFont() = default;

  std::string name_;
  std::vector<uint8_t> bytes_;
  std::unique_ptr<Stb> stb_;
  int units_per_em_ = 0;
  int num_glyphs_ = 0;
  // Bounded: text of many distinct characters cannot grow it past the cap.
  mutable std::unordered_map<char32_t, int> advances_;
};

// The fonts of one engine: the toolkit's default font, read once from the
// DejaVu Sans file found at build time, and a measuring font per font asset.
// Main thread.
class UIFonts {
 public:
  static UIFonts& Of(kiln::Engine& engine);

  // The reason names the file and its package when the file is missing.
  kiln::Expected<std::shared_ptr<const UIFont>> Default();
  // The asset's bytes as a font; the default font when `font` is null.
  kiln::Expected<std::shared_ptr<const UIFont>> For(const kiln::Font* font);

  // Where Default() reads from; changing it drops the font read before.
  void set_default_path(std::string path);
  const std::string& default_path() const { return default_path_; }

 private:
  std::string default_path_ = QUARL_DEFAULT_FONT;
  std::optional<kiln::Expected<std::shared_ptr<const UIFont>>> default_;
  struct AssetFont {
    std::shared_ptr<kiln::ObjectLife> life;  // the asset's; entries of dead assets are dropped
    kiln::Expected<std::shared_ptr<const UIFont>> font;
  };
  std::unordered_map<int32_t, AssetFont> by_asset_;
};

}  // namespace quarl

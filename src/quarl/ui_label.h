#pragma once
// A widget that shows text, measured with a real font (ui_font.h) so layout
// code gets the font's true widths. Lines wrap at the widget's width; the
// overflow method says what happens to text that does not fit: shrink the
// font until it fits, cut it, resize the widget to the text, or resize
// only its height. Text is laid out when it or a setting changes, so the
// size of a resizing label is known right after its text is set.
//
// Right to left: lines run from the right edge, the glyphs of each line in
// reverse order (no shaping); automatic alignment then means right.
// Text past kMaxCodePoints code points is not laid out.

#include <string>

#include "kiln/assets/font.h"
#include "kiln/expected.h"
#include "quarl/text_layout.h"
#include "quarl/ui_widget.h"

namespace quarl {

class UILabel : public UIWidget {
 public:
  enum class Overflow : int { ShrinkContent = 0, ClampContent = 1, ResizeFreely = 2, ResizeHeight = 3 };
  enum class Alignment : int { Automatic = 0, Left = 1, Center = 2, Right = 3, Justified = 4 };
  static constexpr int kMaxFontSize = 1024;
  static constexpr size_t kMaxCodePoints = 1 << 16;

  const std::string& text() const { return text_; }
  void set_text(std::string text);
  // Null: the toolkit's own font.
  kiln::Font* trueTypeFont() const { return font_.get(); }
  void set_trueTypeFont(kiln::Font* font);
  int fontSize() const { return font_size_; }
  // Kept within 1..kMaxFontSize.
  void set_fontSize(int size);
  Overflow overflowMethod() const { return overflow_; }
  void set_overflowMethod(Overflow overflow);
  Alignment alignment() const { return alignment_; }
  void set_alignment(Alignment alignment);
  // Extra units after each glyph, and between lines.
  float spacingX() const { return spacing_x_; }
  void set_spacingX(float spacing);
  float spacingY() const { return spacing_y_; }
  void set_spacingY(float spacing);
  // 0: any number of lines.
  int maxLineCount() const { return max_lines_; }
  void set_maxLineCount(int lines);
  bool multiLine() const { return multi_line_; }
  void set_multiLine(bool multiLine);
  bool rightToLeft() const { return right_to_left_; }
  void set_rightToLeft(bool rtl);
  // The label's right-to-left shaping option for Arabic text.
  int arabicOption = 0;
  // Draws with the engine's shared z-offset font material.
  bool useZOffset = false;

  // Lays the text out now. Fails (and shows nothing) when the font cannot
  // be read; the reason is also logged once.
  kiln::Expected<void> ProcessText();
  // The laid-out text's size, the size it was printed at, its lines.
  kiln::Vector2 printedSize();
  int finalFontSize();
  std::string processedText();
  const TextLayout& layout();
  // Where the caret stands before the code point at `index` of the text
  // (at the end for an index past it), in the label's own space: x, and
  // the y of the middle of its line.
  kiln::Vector2 CaretPosition(size_t index);
  Alignment effectiveAlignment() const;

  kiln::Material* material() const override;
  int triangleCount() const override { return 2 * layout_.inkGlyphs; }

  // The shared material labels of `font` draw with (null: the toolkit's font).
  static kiln::Material& SharedFontMaterial(kiln::Engine& engine, const kiln::Font* font);
  // The z-offset variant; cleared by ClearSharedZOffsetFontMaterial and
  // made again on next use.
  static kiln::Material& SharedZOffsetFontMaterial(kiln::Engine& engine, const kiln::Font* font);
  static void ClearSharedZOffsetFontMaterial(kiln::Engine& engine);

 protected:
  void Awake() override;
  void VisitProperties(PropertyVisitor& visitor) override;
  void OnResize() override;
  void UpdateGeometry() override { EnsureProcessed(); }

 private:
  void Changed();
  void EnsureProcessed();
  kiln::Expected<void> LayOut();

  std::string text_;
  ObjectLink<kiln::Font> font_;
  int font_size_ = 16;
  Overflow overflow_ = Overflow::ShrinkContent;
  Alignment alignment_ = Alignment::Automatic;
  float spacing_x_ = 0;
  float spacing_y_ = 0;
  int max_lines_ = 0;
  bool multi_line_ = true;
  bool right_to_left_ = false;

  TextLayout layout_;
  std::u32string decoded_;
  int final_font_size_ = 16;
  bool dirty_ = true;
  bool laying_out_ = false;
  std::string font_error_;
};

}  // namespace quarl

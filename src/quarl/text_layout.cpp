/*
 * Turns text into positioned glyphs grouped in lines. Run splits the text at line breaks,
 * Paragraph asks LineEnd for each wrap point, and EmitLine places the glyphs and records how far
 * the text was consumed. A line that is refused or cut ends the whole run. Finish then totals the
 * height and the drawing glyphs and moves the result out, so a Layouter serves a single run.
 */
#include "quarl/text_layout.h"

#include <algorithm>

#include "quarl/ui_font.h"

namespace quarl {

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

namespace {

constexpr float kSlack = 0.001f;  // float sums must not push an exact fit to the next line

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x200B || c == 0xFEFF; }

class Layouter {
 public:
  Layouter(const UIFont& font, std::u32string_view text, const TextStyle& style, const TextBox& box)
      : font_(font), text_(text), style_(style), box_(box) {
    out_.textLength = static_cast<uint32_t>(text.size());
  }

  TextLayout Run() {
    uint32_t start = 0;
    const auto n = static_cast<uint32_t>(text_.size());
    // Empty text gives no lines and height 0, whereas a lone '\n' gives two empty lines.
    if (n == 0) return Finish();
    // start may equal n: text that ends in '\n' opens one more, empty line after it.
    while (start <= n) {
      uint32_t stop = n;
      if (style_.multiLine)
        stop = static_cast<uint32_t>(std::find(text_.begin() + start, text_.end(), U'\n') - text_.begin());
      if (!Paragraph(start, stop)) break;
      if (stop == n) break;
      start = stop + 1;  // past the '\n'
    }
    return Finish();
  }

 private:
  float Advance(char32_t c) const { return IsControl(c) ? 0.0f : font_.Advance(c, style_.fontSize); }
  bool wraps() const { return style_.multiLine && box_.wrapWidth > 0; }

  // Lines of [start, stop); false once no further line may open.
  bool Paragraph(uint32_t start, uint32_t stop) {
    // The body runs at least once, so an empty paragraph still gets its line.
    do {
      const uint32_t end = wraps() ? LineEnd(start, stop) : stop;
      if (!EmitLine(start, end)) return false;
      start = end;
    } while (start < stop);
    return true;
  }

  // Where the line starting at `start` must end to stay within the wrap width.
  uint32_t LineEnd(uint32_t start, uint32_t stop) const {
    float x = 0;
    uint32_t breakable = start;  // a break before this index keeps words whole
    for (uint32_t i = start; i < stop; ++i) {
      const char32_t c = text_[i];
      if (IsCjk(c) && i > start) breakable = i;
      const float advance = Advance(c);
      // Spaces never force a wrap and may hang past the edge. Requiring i > start puts at least
      // one character on each line, so a tiny width still makes progress. With advances of 10, no
      // spacing and width 50, "ab cdef" overflows at 'e' and breaks before 'c'; without a break
      // point the word splits at i.
      if (i > start && !IsSpace(c) && x + advance > box_.wrapWidth + kSlack) return breakable > start ? breakable : i;
      if (IsSpace(c) || IsCjk(c)) breakable = i + 1;
      x += advance + style_.spacingX;
    }
    return stop;
  }

  bool MayOpenLine() const {
    // Counts the line about to open, so the limits are tested before anything is added.
    const size_t n = out_.lines.size() + 1;
    if (style_.maxLines > 0 && n > static_cast<size_t>(style_.maxLines)) return false;
    return box_.maxHeight <= 0 || Height(n) <= box_.maxHeight + kSlack;
  }
  float Height(size_t lines) const {
    // Spacing lies only between lines: three lines of size 16 with spacingY 4 are 48 + 8 = 56
    // high.
    return lines == 0 ? 0 : static_cast<float>(lines) * style_.fontSize + static_cast<float>(lines - 1) * style_.spacingY;
  }

  bool EmitLine(uint32_t start, uint32_t end) {
    if (!MayOpenLine()) return false;
    PrintedLine line{static_cast<uint32_t>(out_.glyphs.size()), 0, 0};
    float x = 0;
    bool whole = true;
    for (uint32_t i = start; i < end; ++i) {
      const char32_t c = text_[i];
      if (c == '\n') continue;  // single-line text: a break draws nothing
      const float advance = Advance(c);
      if (!style_.multiLine && box_.maxWidth > 0 && !IsSpace(c) && x + advance > box_.maxWidth + kSlack) {
        // The part that fits is still added as a line; returning false then stops the layout.
        whole = false;
        end = i;
        break;
      }
      out_.glyphs.push_back({c, x, advance, i});
      if (!IsSpace(c)) line.width = x + advance;
      x += advance + style_.spacingX;
    }
    line.count = static_cast<uint32_t>(out_.glyphs.size()) - line.first;
    out_.lines.push_back(line);
    out_.size.x = std::max(out_.size.x, line.width);
    // A line that ends at a '\n' also takes it.
    out_.consumed = end < text_.size() && text_[end] == '\n' && whole ? end + 1 : end;
    return whole;
  }

  TextLayout Finish() {
    out_.size.y = Height(out_.lines.size());
    for (const PrintedGlyph& g : out_.glyphs) out_.inkGlyphs += HasInk(g.codePoint) ? 1 : 0;
    return std::move(out_);
  }

  // These refer to LayOutText's arguments, so a Layouter must not outlive that call.
  const UIFont& font_;
  std::u32string_view text_;
  const TextStyle& style_;
  const TextBox& box_;
  TextLayout out_;
};

}  // namespace

bool HasInk(char32_t c) { return !IsSpace(c) && !IsControl(c) && c != '\n'; }

TextLayout LayOutText(const UIFont& font, std::u32string_view text, const TextStyle& style, const TextBox& box) {
  return Layouter(font, text, style, box).Run();
}

}  // namespace quarl

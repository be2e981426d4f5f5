/*
 * Turns a label's text and settings into a measured layout and hands out the font materials that
 * labels share. Setters that affect measuring mark the layout dirty and redo it at once, while
 * Awake and VisitProperties only mark it. Methods that read the layout for callers, such as
 * printedSize and CaretPosition, therefore go through EnsureProcessed first. LayOut may resize the
 * widget, and laying_out_ keeps that resize from starting another layout inside the first.
 */
#include "quarl/ui_label.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>

#include "kiln/engine.h"
#include "quarl/ui_font.h"
#include "quarl/utf8.h"

namespace quarl {
namespace {

// Tolerance for float sums: text measured at 100.005 still fits a width of 100.
constexpr float kFitSlack = 0.01f;

// Per engine, main thread: the font materials labels share, by font (0: the toolkit's).
struct LabelMaterials {
  std::unordered_map<int32_t, kiln::Ref<kiln::Material>> plain;
  std::unordered_map<int32_t, kiln::Ref<kiln::Material>> z_offset;
};

// A null and a destroyed font both give 0 and so share the toolkit font's material.
int32_t FontKey(const kiln::Font* font) { return font && font->alive() ? font->GetInstanceID() : 0; }

kiln::Material& MaterialIn(std::unordered_map<int32_t, kiln::Ref<kiln::Material>>& map, kiln::Engine& engine,
                           const kiln::Font* font, bool z_offset) {
  const int32_t key = FontKey(font);
  // An entry whose material was destroyed counts as missing and is made again.
  if (auto it = map.find(key); it != map.end() && it->second) return *it->second;
  // Dead entries are swept only on a miss, so the usual lookup stays cheap.
  std::erase_if(map, [](const auto& entry) { return !entry.second; });
  const std::string name = fmt::format("Font Material ({}){}", key ? font->name() : "DejaVu Sans",
                                       z_offset ? " z-offset" : "");
  auto& m = engine.CreateObject<kiln::Material>(name, kiln::Shader::Find(engine, "Unlit/Transparent Colored"));
  if (z_offset) m.EnableKeyword("QUARL_Z_OFFSET");
  map[key] = &m;
  return m;
}

}  // namespace

void UILabel::set_text(std::string text) {
  // Makes repeated calls with the same text cheap; a selected UIInput sets its label's text every
  // frame.
  if (text == text_) return;
  text_ = std::move(text);
  Changed();
}

void UILabel::set_trueTypeFont(kiln::Font* font) {
  font_ = font;
  Changed();
}

void UILabel::set_fontSize(int size) {
  // Clamped before the comparison, so asking for 5000 at size 1024 changes nothing.
  size = std::clamp(size, 1, kMaxFontSize);
  if (size == font_size_) return;
  font_size_ = size;
  Changed();
}

void UILabel::set_overflowMethod(Overflow overflow) {
  overflow_ = overflow;
  Changed();
}
// Needs no new layout: LayOut does not use the alignment, and CaretPosition reads it afresh on
// each call. The same holds for rightToLeft.
void UILabel::set_alignment(Alignment alignment) { alignment_ = alignment; }
void UILabel::set_spacingX(float spacing) {
  spacing_x_ = spacing;
  Changed();
}
void UILabel::set_spacingY(float spacing) {
  spacing_y_ = spacing;
  Changed();
}
void UILabel::set_maxLineCount(int lines) {
  max_lines_ = std::max(lines, 0);
  Changed();
}
void UILabel::set_multiLine(bool multiLine) {
  multi_line_ = multiLine;
  Changed();
}
void UILabel::set_rightToLeft(bool rtl) { right_to_left_ = rtl; }

void UILabel::Changed() {
  dirty_ = true;
  EnsureProcessed();
}

void UILabel::OnResize() {
  // Ignores the resize that LayOut makes itself; otherwise a ResizeFreely label would mark itself
  // dirty from within its own layout.
  if (!laying_out_) Changed();
}

void UILabel::EnsureProcessed() {
  if (dirty_ && !laying_out_) (void)ProcessText();
}

kiln::Expected<void> UILabel::ProcessText() {
  laying_out_ = true;
  kiln::Expected<void> done = LayOut();
  laying_out_ = false;
  // Cleared after a failure too, so an unreadable font is not tried again each frame, only after
  // the next change or direct call.
  dirty_ = false;
  return done;
}

kiln::Expected<void> UILabel::LayOut() {
  auto font = UIFonts::Of(engine()).For(trueTypeFont());
  if (!font) {
    layout_ = {};
    // Logs a reason once while it stays the same. Success clears font_error_, so the same failure
    // later is logged again.
    if (font_error_ != font.error()) {
      font_error_ = font.error();
      engine().debug().LogError(fmt::format("label '{}': {}", gameObject().name(), font_error_));
    }
    return kiln::Failure{font.error()};
  }
  font_error_.clear();
  decoded_ = utf8::Decode(text_, kMaxCodePoints);
  const UIFont& f = **font;
  const float w = static_cast<float>(width()), h = static_cast<float>(height());
  TextStyle style{static_cast<float>(font_size_), spacing_x_, spacing_y_, multi_line_, max_lines_};
  final_font_size_ = font_size_;
  switch (overflow_) {
    case Overflow::ResizeFreely:
      layout_ = LayOutText(f, decoded_, style, {});
      // Rounded up so the widget is never smaller than its text: 80.2 by 19.5 gives 81 by 20.
      SetDimensions(kiln::Mathf::CeilToInt(layout_.size.x), kiln::Mathf::CeilToInt(layout_.size.y));
      break;
    case Overflow::ResizeHeight:
      layout_ = LayOutText(f, decoded_, style, {w, 0, 0});
      SetDimensions(width(), kiln::Mathf::CeilToInt(layout_.size.y));
      break;
    case Overflow::ClampContent:
      layout_ = LayOutText(f, decoded_, style, {w, w, h});
      break;
    case Overflow::ShrinkContent: {
      // Leaves its trial in layout_, so a successful first try needs no further work. The height
      // is compared here rather than passed as a limit, and cut text never counts as fitting.
      auto fits = [&](int size) {
        style.fontSize = static_cast<float>(size);
        layout_ = LayOutText(f, decoded_, style, {multi_line_ ? w : 0, 0, 0});
        return !layout_.cut() && layout_.size.x <= w + kFitSlack && layout_.size.y <= h + kFitSlack;
      };
      if (fits(font_size_)) break;
      // The largest size that fits; sizes below one that fits fit too.
      int lo = 1, hi = font_size_ - 1, best = 0;
      // Binary search below the full size, which has already failed. From size 16, if 9 is the
      // largest that fits, it tries 8, 12, 10 and 9.
      while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (fits(mid)) best = mid, lo = mid + 1;
        else hi = mid - 1;
      }
      final_font_size_ = std::max(best, 1);
      style.fontSize = static_cast<float>(final_font_size_);
      // Laid out again because the last trial may have been a size that failed. When no size fits,
      // best is 0 and the text is cut to the widget at size 1.
      layout_ = LayOutText(f, decoded_, style, best ? TextBox{multi_line_ ? w : 0, 0, 0} : TextBox{w, w, h});
      break;
    }
  }
  return {};
}

kiln::Vector2 UILabel::printedSize() {
  EnsureProcessed();
  return layout_.size;
}

int UILabel::finalFontSize() {
  EnsureProcessed();
  return final_font_size_;
}

const TextLayout& UILabel::layout() {
  EnsureProcessed();
  return layout_;
}

std::string UILabel::processedText() {
  EnsureProcessed();
  std::string out;
  for (size_t i = 0; i < layout_.lines.size(); ++i) {
    // Lines are joined as laid out, so a wrap shows up as a line break too.
    if (i) out += '\n';
    const PrintedLine& line = layout_.lines[i];
    for (uint32_t g = 0; g < line.count; ++g) utf8::Append(out, layout_.glyphs[line.first + g].codePoint);
  }
  return out;
}

UILabel::Alignment UILabel::effectiveAlignment() const {
  if (alignment_ != Alignment::Automatic) return alignment_;
  if (right_to_left_) return Alignment::Right;
  const float x = pivotOffset().x;
  // A pivot x of 0 gives Left, 0.5 Center and 1 Right; exactly 0.25 or 0.75 is still Center.
  return x < 0.25f ? Alignment::Left : x > 0.75f ? Alignment::Right : Alignment::Center;
}

kiln::Vector2 UILabel::CaretPosition(size_t index) {
  EnsureProcessed();
  const float fs = static_cast<float>(final_font_size_), step = fs + spacing_y_;
  const Corners c = localCorners();
  const float left = c[0].x, bottom = c[0].y, w = static_cast<float>(width()), h = static_cast<float>(height());
  const float printed = layout_.size.y, py = pivotOffset().y;
  // The pivot places the text block vertically. With bottom 0, height 100 and printed height 40, a
  // middle pivot puts the top at 70, a top pivot at 100 and a bottom pivot at 40.
  const float top = py > 0.75f ? bottom + h : py < 0.25f ? bottom + printed : bottom + (h + printed) * 0.5f;
  if (layout_.lines.empty()) return {left, top - fs * 0.5f};

  // The line holding the index, and the caret's x from that line's start.
  size_t line = layout_.lines.size() - 1;
  // The end of the last line, kept when no glyph lies at or after the index.
  float x = layout_.lines.back().count ? layout_.glyphs.back().x + layout_.glyphs.back().advance : 0;
  for (size_t l = 0; l < layout_.lines.size(); ++l) {
    const PrintedLine& pl = layout_.lines[l];
    const auto first = layout_.glyphs.begin() + pl.first, last = first + pl.count;
    auto g = std::find_if(first, last, [&](const PrintedGlyph& p) { return p.source >= index; });
    if (g == last) continue;
    if (g->source == index || l == 0) {
      line = l, x = g->x;
    } else {
      line = l - 1;  // the index is the break that ended the line before
      const PrintedLine& prev = layout_.lines[line];
      x = prev.count ? layout_.glyphs[prev.first + prev.count - 1].x + layout_.glyphs[prev.first + prev.count - 1].advance : 0;
    }
    break;
  }
  const float line_width = layout_.lines[line].width;
  float start = 0;
  switch (effectiveAlignment()) {
    case Alignment::Right: start = w - line_width; break;
    case Alignment::Center: start = (w - line_width) * 0.5f; break;
    // Left and Justified both start at the left edge.
    default: break;
  }
  if (right_to_left_) x = line_width - x;
  return {left + start + x, top - static_cast<float>(line) * step - fs * 0.5f};
}

kiln::Material* UILabel::material() const {
  // A material set on the widget itself wins over the shared ones.
  if (kiln::Material* own = UIWidget::material()) return own;
  auto& self = const_cast<UILabel&>(*this);
  return useZOffset ? &SharedZOffsetFontMaterial(self.engine(), font_.get())
                    : &SharedFontMaterial(self.engine(), font_.get());
}

kiln::Material& UILabel::SharedFontMaterial(kiln::Engine& engine, const kiln::Font* font) {
  return MaterialIn(engine.instances().GetOrCreate<LabelMaterials>().plain, engine, font, false);
}

kiln::Material& UILabel::SharedZOffsetFontMaterial(kiln::Engine& engine, const kiln::Font* font) {
  return MaterialIn(engine.instances().GetOrCreate<LabelMaterials>().z_offset, engine, font, true);
}

void UILabel::ClearSharedZOffsetFontMaterial(kiln::Engine& engine) {
  auto& map = engine.instances().GetOrCreate<LabelMaterials>().z_offset;
  for (auto& [key, m] : map)
    if (kiln::Material* material = m.get()) engine.DestroyImmediate(material);
  map.clear();
}

void UILabel::Awake() {
  UIWidget::Awake();
  // Only marks the layout; the first reader or UpdateGeometry does the work.
  dirty_ = true;
}

void UILabel::VisitProperties(PropertyVisitor& v) {
  UIWidget::VisitProperties(v);
  v.Field("text", text_);
  v.Field("font", font_);
  v.Field("fontSize", font_size_);
  // Fields are visited directly, past the setters, so their limits are applied again here and the
  // layout is marked dirty at the end.
  font_size_ = std::clamp(font_size_, 1, kMaxFontSize);
  v.Enum("overflowMethod", overflow_, 4);
  v.Enum("alignment", alignment_, 5);
  v.Field("spacingX", spacing_x_);
  v.Field("spacingY", spacing_y_);
  v.Field("maxLineCount", max_lines_);
  max_lines_ = std::max(max_lines_, 0);
  v.Field("multiLine", multi_line_);
  v.Field("rightToLeft", right_to_left_);
  v.Field("arabicOption", arabicOption);
  v.Field("useZOffset", useZOffset);
  dirty_ = true;
}

}  // namespace quarl

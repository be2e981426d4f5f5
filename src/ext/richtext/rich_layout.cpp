/*
 * Walks the runs with a pen position, collecting pieces for the current line until a line break,
 * an overflow or the end of the runs closes it. Closing a line settles its top and height and
 * moves its pieces to the result. Text is cut into words and spaces, which are glued to the
 * current piece where possible. Pieces come out in line order, which lets a caller stop at the
 * first one past its last line.
 */
#include "ext/richtext/rich_layout.h"

#include <algorithm>

#include "kiln/text.h"
#include "quarl/text_layout.h"
#include "quarl/ui_font.h"

namespace ext::richtext {
namespace {

constexpr float kSlack = 0.001f;  // float sums must not push an exact fit to the next line

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Keeps references to the font and the settings, so both must outlive it. It lays out once, as the
// result is moved out.
class Layouter {
 public:
  Layouter(const quarl::UIFont& font, const LayoutSettings& settings) : font_(font), settings_(settings) {}

  RichLayout LayOut(const std::vector<richtext::Run>& runs) {
    for (size_t r = 0; r < runs.size(); ++r) {
      const richtext::Run& run = runs[r];
      switch (run.kind) {
        case richtext::Run::Kind::LineBreak:
          EndLine();
          break;
        case richtext::Run::Kind::Image:
          Image(run, static_cast<int>(r));
          break;
        case richtext::Run::Kind::Text:
          Text(run, static_cast<int>(r));
          break;
      }
    }
    // Closes the last line even when it is empty, so a text run followed by a line break gives two
    // lines, the second of default height.
    EndLine();
    for (const Line& line : out_.lines) out_.maxWidth = std::max(out_.maxWidth, line.width);
    out_.height = out_.HeightOf(out_.lines.size());
    return std::move(out_);
  }

 private:
  static int SizeOf(const Style& style) { return style.size > 0 ? style.size : kDefaultFontSize; }

  bool Overflows(float width) const { return settings_.width > 0 && x_ + width > settings_.width + kSlack; }

  void Image(const richtext::Run& run, int run_index) {
    const int size = SizeOf(run.style);
    Piece piece;
    piece.kind = Piece::Kind::Image;
    piece.image = run.image;
    piece.style = run.style;
    piece.fontSize = size;
    piece.width = static_cast<float>(run.imageWidth > 0 ? run.imageWidth : size);
    piece.height = static_cast<float>(run.imageHeight > 0 ? run.imageHeight : size);
    // The x_ > 0 test keeps an image wider than the line from leaving an empty line above it; it
    // is placed at 0 and sticks out.
    if (Overflows(piece.width) && x_ > 0) EndLine();
    piece.x = x_;
    x_ += piece.width;
    ink_right_ = x_;
    piece_run_.push_back(run_index);
    line_.push_back(std::move(piece));
  }

  void Text(const richtext::Run& run, int run_index) {
    const std::string& text = run.text;
    const float size = static_cast<float>(SizeOf(run.style));
    size_t at = 0;
    while (at < text.size()) {
      const kiln::Utf8Char first = kiln::Utf8CharAt(text, at);
      const char32_t c = first.codePoint;
      if (c == '\n') {
        EndLine();
        at += first.length;
      } else if (quarl::IsSpace(c)) {
        // Spaces at the start of a line are dropped. Others move the pen but not the ink, so
        // trailing ones do not count in the line's width, and a space does not wrap by itself.
        if (x_ > 0) Append(run, run_index, std::string_view(text).substr(at, first.length), font_.Advance(c, size), false);
        at += first.length;
      } else if (IsControl(c)) {
        at += first.length;
      } else {
        // A word: up to a space, a line break, a control or a CJK character
        // (which is a word by itself).
        size_t end = at + first.length;
        float width = font_.Advance(c, size);
        if (!quarl::IsCjk(c)) {
          // The scan ends with the run, so a word with a tag in its middle is measured and wrapped
          // as two.
          while (end < text.size()) {
            const kiln::Utf8Char next = kiln::Utf8CharAt(text, end);
            if (next.codePoint == '\n' || quarl::IsSpace(next.codePoint) || IsControl(next.codePoint) ||
                quarl::IsCjk(next.codePoint))
              break;
            width += font_.Advance(next.codePoint, size);
            end += next.length;
          }
        }
        Word(run, run_index, std::string_view(text).substr(at, end - at), width, size);
        at = end;
      }
    }
  }

  // A word that does not fit first gets a fresh line. At width 100 with the pen at 70, a word 50
  // wide moves down whole; one 250 wide moves down and is then cut.
  void Word(const richtext::Run& run, int run_index, std::string_view word, float width, float size) {
    if (Overflows(width) && x_ > 0) EndLine();
    if (!Overflows(width)) {
      Append(run, run_index, word, width, true);
      return;
    }
    // Wider than a whole line: cut it between characters.
    size_t at = 0;
    while (at < word.size()) {
      const kiln::Utf8Char c = kiln::Utf8CharAt(word, at);
      const float advance = font_.Advance(c.codePoint, size);
      // A character wider than the line is still placed on an empty one, so the loop moves on at
      // every step.
      if (Overflows(advance) && x_ > 0) EndLine();
      Append(run, run_index, word.substr(at, c.length), advance, true);
      at += c.length;
    }
  }

  // Joins the last piece if it came from the same run or, with merging on, has an equal style. A
  // merged piece keeps the index of its first run, so later text of the second run joins through
  // the style again. An image in between starts a new piece.
  void Append(const richtext::Run& run, int run_index, std::string_view text, float width, bool ink) {
    const bool joins = !line_.empty() && line_.back().kind == Piece::Kind::Text &&
                       (piece_run_.back() == run_index || (settings_.mergeSameTextChunks && line_.back().style == run.style));
    if (!joins) {
      Piece piece;
      piece.style = run.style;
      piece.fontSize = SizeOf(run.style);
      piece.height = static_cast<float>(piece.fontSize);
      piece.x = x_;
      piece_run_.push_back(run_index);
      line_.push_back(std::move(piece));
    }
    line_.back().text.append(text);
    line_.back().width += width;
    x_ += width;
    if (ink) ink_right_ = x_;
  }

  void EndLine() {
    Line line;
    line.top = out_.lines.empty() ? 0 : out_.lines.back().top + out_.lines.back().height + settings_.lineGap;
    line.width = ink_right_;
    line.height = line_.empty() ? static_cast<float>(kDefaultFontSize) : 0;
    for (Piece& piece : line_) {
      line.height = std::max(line.height, piece.height);
      piece.top = line.top;
      piece.line = static_cast<int>(out_.lines.size());
      out_.pieces.push_back(std::move(piece));
    }
    out_.lines.push_back(line);
    line_.clear();
    piece_run_.clear();
    x_ = 0;
    ink_right_ = 0;
  }

  const quarl::UIFont& font_;
  const LayoutSettings& settings_;
  RichLayout out_;
  std::vector<Piece> line_;
  std::vector<int> piece_run_;  // the run of each piece of line_
  float x_ = 0;
  float ink_right_ = 0;
};

}  // namespace

float RichLayout::HeightOf(size_t count) const {
  count = std::min(count, lines.size());
  if (count == 0) return 0;
  const Line& last = lines[count - 1];
  return last.top + last.height;
}

RichLayout LayOutRuns(const std::vector<Run>& runs, const quarl::UIFont& font, const LayoutSettings& settings) {
  // Without this the closing EndLine would give an empty text one line of default height.
  if (runs.empty()) return {};
  return Layouter(font, settings).LayOut(runs);
}

}  // namespace ext::richtext

#pragma once
// The text of an input field with its caret and selection, in code points.
// The selection lies between the anchor and the caret.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quarl {

class TextEditor {
 public:
  // The code point to insert at `pos` of `text` in place of `c`, or 0 to refuse it.
  using Filter = std::function<char32_t(const std::u32string& text, size_t pos, char32_t c)>;

  const std::u32string& text() const { return text_; }
  // The caret at the end, nothing selected.
  void set_text(std::u32string text);
  size_t caret() const { return caret_; }
  size_t selectionStart() const { return std::min(anchor_, caret_); }
  size_t selectionEnd() const { return std::max(anchor_, caret_); }
  bool hasSelection() const { return anchor_ != caret_; }
  // Moves the caret (kept within the text); `extend` keeps the anchor.
  void MoveCaret(size_t position, bool extend);
  void Select(size_t start, size_t end);

  // Replaces the selection with what `filter` lets through, until the text
  // holds `limit` code points (0: no limit). True when the text changed.
  bool Insert(std::u32string_view text, size_t limit, const Filter& filter);
  // The selection, or else `count` code points before (or after) the caret.
  bool Backspace(size_t count = 1);
  bool Delete(size_t count = 1);
  // `count` code points before the caret whatever is selected, as an input
  // method deletes; more than there are deletes what there is.
  bool DeleteBeforeCaret(size_t count);

 private:
  bool EraseSelection();

  std::u32string text_;
  size_t caret_ = 0;
  size_t anchor_ = 0;
};

}  // namespace quarl

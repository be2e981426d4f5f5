/*
 * Edits text through two indices, caret and anchor. Each operation leaves both within the text,
 * which the subtractions and erases here rely on.
 */
#include "quarl/text_editor.h"

#include <algorithm>

namespace quarl {

void TextEditor::set_text(std::u32string text) {
  text_ = std::move(text);
  caret_ = anchor_ = text_.size();
}

void TextEditor::MoveCaret(size_t position, bool extend) {
  caret_ = std::min(position, text_.size());
  if (!extend) anchor_ = caret_;
}

void TextEditor::Select(size_t start, size_t end) {
  anchor_ = std::min(start, text_.size());
  caret_ = std::min(end, text_.size());
}

bool TextEditor::EraseSelection() {
  if (!hasSelection()) return false;
  const size_t from = selectionStart();
  text_.erase(from, selectionEnd() - from);
  caret_ = anchor_ = from;
  return true;
}

bool TextEditor::Insert(std::u32string_view text, size_t limit, const Filter& filter) {
  text_.reserve(text_.size() + (limit > 0 ? std::min(text.size(), limit) : text.size()));
  bool changed = false;
  for (char32_t c : text) {
    // The selection counts as already gone: with a limit of 5, a full text and 2 selected, two
    // more code points fit.
    if (limit > 0 && text_.size() - (selectionEnd() - selectionStart()) >= limit) break;
    // Until a character is accepted, the filter sees the text with the selection still in it; if
    // all are refused, the selection stays.
    const char32_t accepted = filter ? filter(text_, selectionStart(), c) : c;
    if (accepted == 0) continue;
    changed |= EraseSelection();
    text_.insert(text_.begin() + static_cast<std::ptrdiff_t>(caret_), accepted);
    caret_ = anchor_ = caret_ + 1;
    changed = true;
  }
  return changed;
}

bool TextEditor::Backspace(size_t count) {
  if (EraseSelection()) return true;
  return DeleteBeforeCaret(count);
}

bool TextEditor::Delete(size_t count) {
  if (EraseSelection()) return true;
  const size_t n = std::min(count, text_.size() - caret_);
  if (n == 0) return false;
  text_.erase(caret_, n);
  return true;
}

bool TextEditor::DeleteBeforeCaret(size_t count) {
  const size_t n = std::min(count, caret_);
  if (n == 0) return false;
  text_.erase(caret_ - n, n);
  caret_ -= n;
  // Also drops any selection, whose anchor could otherwise point past the shortened text.
  anchor_ = caret_;
  return true;
}

}  // namespace quarl

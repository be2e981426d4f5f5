/*
 * Keeps one focused field per engine and feeds it text from the client's keyboard or, without one,
 * from the engine's keys. Update picks the source each frame, and typed text from either ends in
 * Type, which hands Validate to the editor so that each edit follows the same rules. An edit that
 * alters the text runs onChange through Changed, and UpdateLabel then copies the editor's text to
 * the label. A submit handler may end the focus or destroy the field, so both input paths hold a
 * Ref to the field across it.
 */
#include "quarl/ui_input.h"

#include "kiln/engine.h"
#include "quarl/ui_camera.h"
#include "quarl/ui_current.h"
#include "quarl/ui_hooks.h"
#include "quarl/ui_label.h"
#include "quarl/utf8.h"

namespace quarl {
namespace {

// Per engine, main thread: the field taking typed text.
struct InputFocus {
  // Written only by Focus and Unfocus, so at most one field per engine has the focus.
  kiln::Ref<UIInput> selection;
};

// Null only for a null engine, so callers that pass &engine() use the result unchecked.
InputFocus* FocusOf(kiln::Engine* engine) { return engine ? &engine->instances().GetOrCreate<InputFocus>() : nullptr; }

bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
// Everything from 0xC0 up counts as a letter, so é (0xE9) passes.
bool IsLetter(char32_t c) { return IsAsciiLetter(c) || c >= 0xC0; }

// Gives the code point to insert, which may differ from `c`, or 0 to refuse it.
char32_t ByRule(UIInput::Validation rule, const std::u32string& text, size_t pos, char32_t c) {
  using V = UIInput::Validation;
  switch (rule) {
    case V::None: return c;
    case V::Integer:
      if (IsDigit(c)) return c;
      // A minus goes in only at the front and only once: "5" can become "-5", but "-5" takes no
      // second one.
      return c == '-' && pos == 0 && text.find('-') == std::u32string::npos ? c : 0;
    case V::Float:
      if (IsDigit(c)) return c;
      if (c == '-') return pos == 0 && text.find('-') == std::u32string::npos ? c : 0;
      return c == '.' && text.find('.') == std::u32string::npos ? c : 0;
    case V::Alphanumeric: return IsAsciiLetter(c) || IsDigit(c) ? c : 0;
    case V::Username:
      // Capitals are folded rather than refused: 'Q' goes in as 'q'.
      if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
      return IsAsciiLetter(c) || IsDigit(c) || c == '_' ? c : 0;
    case V::Name: {
      // Stays 0 at the front, which is no letter, so a name cannot start with a space or
      // apostrophe, nor have two of them in a row.
      const char32_t before = pos > 0 ? text[pos - 1] : 0;
      if (IsLetter(c)) return c;
      return (c == ' ' || c == '\'') && IsLetter(before) ? c : 0;
    }
    case V::Filename:
      return std::u32string_view(U"/\\:*?\"<>|").find(c) == std::u32string_view::npos ? c : 0;
  }
  // Reached only when the rule holds a number outside the enum; the character then passes
  // unchanged.
  return c;
}

bool Held(const kiln::Input& input, std::string_view a, std::string_view b) { return input.GetKey(a) || input.GetKey(b); }

}  // namespace

UIInput* UIInput::selection() {
  InputFocus* f = FocusOf(kiln::Engine::Current());
  return f ? f->selection.get() : nullptr;
}

UIInput* UIInput::current() { return CurrentOf<UIInput>(); }

std::string UIInput::value() const { return utf8::Encode(editor_.text()); }

void UIInput::set_value(std::string_view text) {
  // Compares the text after validation: setting "12a" on an Integer field that holds "12" runs no
  // handler.
  if (Assign(text)) Changed();
  UpdateLabel();
}

bool UIInput::Assign(std::string_view text) {
  const std::u32string before = editor_.text();
  // Emptied first so that the rules see only the new text; an old minus would otherwise make
  // Integer refuse the new one.
  editor_.set_text({});
  editor_.Insert(utf8::Decode(text), static_cast<size_t>(std::max(characterLimit, 0)),
                 [this](const std::u32string& t, size_t pos, char32_t c) { return Validate(t, pos, c); });
  return editor_.text() != before;
}

bool UIInput::isSelected() const { return FocusOf(&engine())->selection.get() == this; }

void UIInput::set_isSelected(bool selected) {
  if (!selected) {
    RemoveFocus();
    return;
  }
  UICamera::set_selectedObject(&gameObject());
  // Selecting through the camera need not end in Focus, for instance when a subclass refuses in
  // OnSelect, so the focus is then taken directly.
  if (!isSelected()) Focus();
}

void UIInput::set_cursorPosition(int position) {
  editor_.MoveCaret(static_cast<size_t>(std::max(position, 0)), false);
}

void UIInput::Select(int start, int end) {
  editor_.Select(static_cast<size_t>(std::max(start, 0)), static_cast<size_t>(std::max(end, 0)));
}

// Line breaks and control characters are settled before onValidate, so a custom validator never
// sees them. A line break also skips the rule, which lets a multi-line Integer field hold several
// lines.
char32_t UIInput::Validate(const std::u32string& text, size_t pos, char32_t c) const {
  if (c == '\n') return multiLine() ? c : 0;
  if (c < 0x20 || c == 0x7F) return 0;
  if (onValidate) return onValidate(text, pos, c);
  return ByRule(validation, text, pos, c);
}

bool UIInput::multiLine() const {
  const UILabel* l = label.get();
  return onReturnKey == OnReturnKey::NewLine || (onReturnKey == OnReturnKey::Default && l && l->multiLine());
}

void UIInput::Insert(std::string_view text) { Type(utf8::Decode(text)); }

void UIInput::Type(std::u32string_view text) {
  const bool changed =
      editor_.Insert(text, static_cast<size_t>(std::max(characterLimit, 0)),
                     [this](const std::u32string& t, size_t pos, char32_t c) { return Validate(t, pos, c); });
  if (changed) Changed();
}

void UIInput::Submit() { RunAsCurrent(*this, onSubmit); }

void UIInput::RemoveFocus() {
  // Only a selection that is this object is cleared; another object's stays. Unfocus still follows
  // because an overridden OnSelect may not have called it.
  if (UICamera::selectedObject() == &gameObject()) UICamera::set_selectedObject(nullptr);
  Unfocus();
}

void UIInput::OnSelect(bool selected) {
  if (selected) Focus();
  else Unfocus();
}

void UIInput::Focus() {
  InputFocus& f = *FocusOf(&engine());
  if (f.selection.get() == this) return;
  // Must come before the new selection is stored: Unfocus does nothing once the selection is
  // another field, and the old keyboard would stay active.
  if (UIInput* other = f.selection.get()) other->Unfocus();
  f.selection = this;
  editor_.MoveCaret(editor_.text().size(), false);
  KeyboardRequest request{value(), keyboardType, inputType == InputType::AutoCorrect, multiLine(),
                          inputType == InputType::Password, hideInput};
  // May give null; Update then reads the engine's typed text and keys instead.
  keyboard_ = Hooks(engine()).OpenKeyboard(request);
  // The keyboard starts from what the field holds; only what comes after counts.
  if (keyboard_) keyboard_->Reset();
  UpdateLabel();
}

void UIInput::Unfocus() {
  InputFocus& f = *FocusOf(&engine());
  if (f.selection.get() != this) return;
  // Selection and keyboard_ are both cleared before set_active, so a call back into this field
  // finds it already unfocused. UpdateLabel comes last because the default text shows only when
  // not selected.
  f.selection = nullptr;
  if (UIKeyboard* k = keyboard_) {
    keyboard_ = nullptr;
    k->set_active(false);
  }
  UpdateLabel();
}

void UIInput::ApplyKeyboard(UIKeyboard& k) {
  const int left = k.leftMoveLen();
  const std::string typed = k.text();
  bool changed = false;
  // Negative counts from a native layer mean nothing.
  if (left > 0) changed |= editor_.DeleteBeforeCaret(static_cast<size_t>(left));
  if (changed) Changed();
  if (!typed.empty()) Type(utf8::Decode(typed));
  // A negative count deletes nothing but is still reset, so it does not come back next frame.
  if (left != 0 || !typed.empty()) k.Reset();
  if (k.done()) {
    const bool canceled = k.wasCanceled();
    // Submit may destroy the field; the Ref is then null and RemoveFocus is skipped. A canceled
    // keyboard ends the focus without submitting.
    kiln::Ref<UIInput> self(this);
    if (!canceled) Submit();
    if (self) RemoveFocus();
  }
}

void UIInput::Return() {
  if (multiLine()) Type(U"\n");
  else Submit();
}

void UIInput::ApplyTypedText() {
  const kiln::Input& input = engine().input();
  const bool shift = Held(input, "left shift", "right shift");
  bool changed = false;
  if (input.GetKeyDown("backspace")) changed |= editor_.Backspace();
  if (input.GetKeyDown("delete")) changed |= editor_.Delete();
  if (changed) Changed();
  // The caret is unsigned, so 0 is kept instead of subtracting from it.
  if (input.GetKeyDown("left")) editor_.MoveCaret(editor_.caret() > 0 ? editor_.caret() - 1 : 0, shift);
  if (input.GetKeyDown("right")) editor_.MoveCaret(editor_.caret() + 1, shift);
  if (input.GetKeyDown("home")) editor_.MoveCaret(0, shift);
  if (input.GetKeyDown("end")) editor_.MoveCaret(editor_.text().size(), shift);
  const std::u32string typed = utf8::Decode(input.inputString());
  const std::u32string_view view(typed);
  kiln::Ref<UIInput> self(this);
  size_t start = 0;
  // Runs one step past the end to type the last piece. "ab\bc\n" types "ab", deletes 'b', types
  // "c" and then calls Return, keeping the order of the keys.
  for (size_t i = 0; i <= view.size(); ++i) {
    const bool end = i == view.size();
    if (!end && view[i] != '\b' && view[i] != '\n' && view[i] != '\r') continue;
    Type(view.substr(start, i - start));
    start = i + 1;
    if (end) break;
    if (view[i] == '\b') {
      if (editor_.Backspace()) Changed();
      continue;
    }
    Return();
    if (!self || !isSelected()) return;  // a submit handler may end the focus
  }
  if (input.GetKeyDown("return") || input.GetKeyDown("enter")) Return();
}

void UIInput::Update() {
  if (!isSelected()) return;
  if (UIKeyboard* k = keyboard_) ApplyKeyboard(*k);
  else ApplyTypedText();
  // Handlers run above may have destroyed the field.
  if (alive()) UpdateLabel();
}

void UIInput::Changed() { RunAsCurrent(*this, onChange); }

void UIInput::UpdateLabel() {
  UILabel* l = label.get();
  if (!l) return;
  // The label's authored text is the default, read once it is known.
  if (!default_taken_) {
    default_taken_ = true;
    if (defaultText.empty()) defaultText = l->text();
  }
  const std::u32string& text = editor_.text();
  if (text.empty() && !isSelected()) l->set_text(defaultText);
  else if (inputType == InputType::Password) l->set_text(std::string(text.size(), '*'));
  else l->set_text(utf8::Encode(text));
}

void UIInput::Awake() {
  UIBehaviour::Awake();
  UpdateLabel();
}

void UIInput::OnDisable() { Unfocus(); }

void UIInput::VisitProperties(PropertyVisitor& v) {
  UIBehaviour::VisitProperties(v);
  v.Field("label", label);
  // The last argument of each Enum call matches that enum's number of values.
  v.Enum("inputType", inputType, 3);
  v.Enum("validation", validation, 7);
  v.Enum("onReturnKey", onReturnKey, 3);
  v.Enum("keyboardType", keyboardType, 8);
  v.Field("hideInput", hideInput);
  v.Field("characterLimit", characterLimit);
  v.Field("defaultText", defaultText);
  // Visited after the validation, limit and label, so a loaded value is checked by the loaded
  // rules. Assign runs only if the visitor changed the copy, and no onChange handler runs.
  std::string text = value();
  v.Field("value", text);
  // A template's value is checked like typed text.
  if (text != value()) Assign(text);
  v.Field("onSubmit", *onSubmit);
  v.Field("onChange", *onChange);
}

}  // namespace quarl

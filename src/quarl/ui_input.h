#pragma once
// A text field. Pressing it selects it (through the event camera); while
// selected it takes text from the software keyboard the client provides
// (ui_keyboard.h), or else from the engine's typed text and keys:
// backspace, delete, left, right, home, end (with shift to select) and
// return, which submits or starts a new line. Typed text replaces the
// selection, passes the validation and stops at the character limit;
// control characters are dropped. The label shows the value (stars for a
// password), or the default text while empty and not selected.
// Positions count code points. Main thread.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "quarl/event_delegate.h"
#include "quarl/text_editor.h"
#include "quarl/ui_behaviour.h"
#include "quarl/ui_event_receiver.h"
#include "quarl/ui_keyboard.h"

namespace quarl {

class UILabel;

class UIInput : public UIBehaviour, public UIEventReceiver {
 public:
  enum class InputType : int { Standard = 0, AutoCorrect = 1, Password = 2 };
  enum class Validation : int { None = 0, Integer = 1, Float = 2, Alphanumeric = 3, Username = 4, Name = 5, Filename = 6 };
  enum class OnReturnKey : int { Default = 0, Submit = 1, NewLine = 2 };
  // Takes the text so far, where `c` goes and `c`; gives what to insert, or 0.
  using Validator = std::function<char32_t(const std::u32string& text, size_t pos, char32_t c)>;

  ObjectLink<UILabel> label;
  InputType inputType = InputType::Standard;
  Validation validation = Validation::None;
  OnReturnKey onReturnKey = OnReturnKey::Default;
  KeyboardType keyboardType = KeyboardType::Default;
  bool hideInput = false;
  int characterLimit = 0;  // 0: none
  // Shown while empty and not selected; the label's own text when not set.
  std::string defaultText;
  Validator onValidate;
  const std::shared_ptr<EventDelegateList> onSubmit = std::make_shared<EventDelegateList>();
  const std::shared_ptr<EventDelegateList> onChange = std::make_shared<EventDelegateList>();

  std::string value() const;
  // Validated and limited like typed text.
  void set_value(std::string_view text);
  bool isSelected() const;
  void set_isSelected(bool selected);
  int cursorPosition() const { return static_cast<int>(editor_.caret()); }
  void set_cursorPosition(int position);
  int selectionStart() const { return static_cast<int>(editor_.selectionStart()); }
  int selectionEnd() const { return static_cast<int>(editor_.selectionEnd()); }
  void Select(int start, int end);

  // Text as if typed at the caret.
  void Insert(std::string_view text);
  // Runs onSubmit with this field as current.
  void Submit();
  // Takes the focus away, whatever the selection handling says.
  void RemoveFocus();

  // The field that takes typed text, and the one whose event runs.
  static UIInput* selection();
  static UIInput* current();

  // The event camera's selection; a subclass may refuse a change.
  void OnSelect(bool selected) override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void Update() override;
  void VisitProperties(PropertyVisitor& visitor) override;
  void Focus();
  void Unfocus();

 private:
  char32_t Validate(const std::u32string& text, size_t pos, char32_t c) const;
  // The value set without telling anyone; true when it changed.
  bool Assign(std::string_view text);
  bool multiLine() const;
  void Type(std::u32string_view text);
  void ApplyKeyboard(UIKeyboard& keyboard);
  void ApplyTypedText();
  void Return();
  void Changed();
  void UpdateLabel();

  TextEditor editor_;
  // The client's keyboard while focused; it outlives the focus.
  UIKeyboard* keyboard_ = nullptr;
  bool default_taken_ = false;
};

}  // namespace quarl

#pragma once
// The software keyboard as the text-input widget sees it (the platform's
// keyboard model implements it). The model holds what was typed since the
// widget last took it: `text`, ending in the part still being composed, and
// `leftMoveLen`, characters the input method deleted in front of that text.
// Each frame the widget deletes leftMoveLen characters before its caret,
// inserts `text` there and calls Reset. Counts are in code points.

#include <string>

namespace quarl {

enum class KeyboardType : int { Default = 0, ASCIICapable = 1, NumbersAndPunctuation = 2, URL = 3, NumberPad = 4,
                                PhonePad = 5, NamePhonePad = 6, EmailAddress = 7 };

struct KeyboardRequest {
  std::string text;  // the field's value when it opens, for the native view
  KeyboardType type = KeyboardType::Default;
  bool autocorrection = true;
  bool multiline = false;
  bool secure = false;
  bool hideInput = false;
};

class UIKeyboard {
 public:
  virtual ~UIKeyboard() = default;
  virtual bool active() const = 0;
  virtual void set_active(bool active) = 0;
  virtual bool done() const = 0;
  virtual bool wasCanceled() const = 0;
  virtual std::string text() const = 0;
  virtual bool isComposing() const = 0;
  virtual int leftMoveLen() const = 0;
  virtual void Reset() = 0;
};

}  // namespace quarl

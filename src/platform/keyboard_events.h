#pragma once
// What the bridge hands on to the software keyboard text model when the
// native keyboard reports. Counts are never negative by the time they get
// here (the bridge clamps them).

#include <string>

namespace vorn {

class KeyboardEvents {
 public:
  virtual ~KeyboardEvents() = default;
  virtual void DeleteSurroundingText(int before_length, int after_length) = 0;
  virtual void commitText(const std::string& text) = 0;
  virtual void ComposingTextEvent(const std::string& text) = 0;
  virtual void FinishComposingTextEvent() = 0;
  virtual void SetComposingLength(int length) = 0;
  virtual void SetVisible(bool visible) = 0;
};

}  // namespace vorn

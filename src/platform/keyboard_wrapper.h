#pragma once
// KeyboardWrapper: the software keyboard's text as the native input method
// builds it, for the text-input widget to take each frame. It keeps what was
// typed since the widget last took it (the part still being composed at its
// end) and how many characters the input method deleted in front of it.
//
// Counts from the input method are UTF-16 code units; they are mapped onto
// whole characters (a character is removed whole or not at all), so the
// counts the widget sees (`leftMoveLen`) are characters. Deletions that
// reach past the buffer are mapped onto the text already handed to the
// widget, as far as it is known here. Negative counts mean nothing.
// Main thread.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/keyboard_events.h"
#include "quarl/ui_keyboard.h"

namespace vorn {

class KeyboardWrapper final : public KeyboardEvents, public quarl::UIKeyboard {
 public:
  // Of the current engine, made on first use.
  static std::shared_ptr<KeyboardWrapper> Instance();

  // Starts a new input from `text` and shows the native keyboard (once with
  // the settings, once plainly as the keyboard turns active).
  static std::shared_ptr<KeyboardWrapper> Open(const std::string& text,
                                               int32_t keyboardType = 0, bool autocorrection = false,
                                               bool multiline = false, bool secure = false);

  // The widget took what was typed: counters and buffer start again, the
  // composing length stays (the composition continues in the widget's text).
  void Reset() override;

  // --- input method events --------------------------------------------------------
  void commitText(const std::string& text) override;
  void ComposingTextEvent(const std::string& text) override;
  void FinishComposingTextEvent() override;
  void ComposingRegionEvent(int32_t length);
  void DeleteSurroundingText(int beforeLen, int afterLen) override;
  void SetComposingLength(int length) override { ComposingRegionEvent(length); }
  void SetVisible(bool visible) override { set_visible(visible); }

  // --- state ----------------------------------------------------------------------
  std::string text() const override;
  void set_text(const std::string& text);
  bool active() const override { return active_; }
  void set_active(bool active) override;
  bool done() const override { return done_; }
  void set_done(bool done) { done_ = done; }
  bool visible() const { return visible_; }
  void set_visible(bool visible);
  bool wasCanceled() const override { return false; }
  bool isComposing() const override { return composingLen_ > 0; }
  int32_t composingLen() const { return composingLen_; }
  int leftMoveLen() const override { return leftMoveLen_; }
  bool isComposingBeforeInput() const { return isComposingBeforeInput_; }
  int32_t targetDisplay() const { return targetDisplay_; }
  void set_targetDisplay(int32_t display) { targetDisplay_ = display; }
  static bool hideInput();
  static void set_hideInput(bool hide);

 private:
  // Removes `units` UTF-16 code units from the end: from the buffer, then
  // from the text already handed over (counted in leftMoveLen), then
  // beyond it one character per unit.
  void RemoveUnits(int64_t units);
  void RemoveComposingText(int32_t units);

  std::u32string buffer_;
  // What earlier Resets handed to the widget, its last characters only.
  std::u32string handed_;
  int32_t composingLen_ = 0;  // UTF-16 code units
  int32_t leftMoveLen_ = 0;   // characters
  bool isComposingBeforeInput_ = false;
  bool active_ = false;
  bool visible_ = false;
  bool done_ = false;
  int32_t targetDisplay_ = 0;
};

}  // namespace vorn

/*
 * Publishes the keyboard model to scripts as the class KeyboardWrapper. Apart from Open, each
 * script name is bound straight to a member of the C++ class, so calls and property reads act on
 * the model itself. Its state flags are split into those scripts may set and those they may only
 * read.
 */
#include "platform/wrap_keyboard_wrapper.h"

#include <cstdint>
#include <memory>
#include <string>

#include "lbind/lbind.h"
#include "platform/keyboard_wrapper.h"

namespace vorn {
namespace {

// The forms with an alert flag and a placeholder take them and drop them.
std::shared_ptr<KeyboardWrapper> OpenWithAlert(const std::string& text, int32_t keyboardType, bool autocorrection,
                                               bool multiline, bool secure, bool /*alert*/,
                                               const std::string& /*textPlaceholder*/) {
  // Five of the seven arguments go on; the alert flag and the placeholder have no effect.
  return KeyboardWrapper::Open(text, keyboardType, autocorrection, multiline, secure);
}

}  // namespace

void RegisterKeyboardWrapper(lbind::State& state) {
  using K = KeyboardWrapper;
  // Six defaults cover all parameters but the text, so Open("hi") means keyboard type 0, all flags
  // false and an empty placeholder.
  state.Global()
      .Class<K>("KeyboardWrapper")
      .StaticReadOnly<&K::Instance>("Instance")
      .Static<&OpenWithAlert>("Open", lbind::Defaults(int32_t{0}, false, false, false, false, std::string()))
      .StaticProperty<&K::hideInput, &K::set_hideInput>("hideInput")
      .Method<&K::Reset>("Reset")
      .Method<&K::commitText>("commitText")
      .Method<&K::ComposingTextEvent>("ComposingTextEvent")
      .Method<&K::FinishComposingTextEvent>("FinishComposingTextEvent")
      .Method<&K::ComposingRegionEvent>("ComposingRegionEvent")
      .Method<&K::DeleteSurroundingText>("DeleteSurroundingText")
      .Property<&K::text, &K::set_text>("text")
      .Property<&K::active, &K::set_active>("active")
      .Property<&K::done, &K::set_done>("done")
      .Property<&K::visible, &K::set_visible>("visible")
      .Property<&K::targetDisplay, &K::set_targetDisplay>("targetDisplay")
      .ReadOnly<&K::wasCanceled>("wasCanceled")
      .ReadOnly<&K::isComposing>("isComposing")
      .ReadOnly<&K::composingLen>("composingLen")
      .ReadOnly<&K::leftMoveLen>("leftMoveLen")
      .ReadOnly<&K::isComposingBeforeInput>("isComposingBeforeInput");
}

}  // namespace vorn

/*
 * Turns the input method's events into the text the widget polls. New text is appended to buffer_,
 * and both commits and composition updates first take the previous composition off the end. Reset
 * moves the buffer into handed_, so that a later deletion reaching past the buffer can still be
 * counted in whole characters and reported through leftMoveLen_. The model and the hide flag live
 * in a slot of the current engine, so every call to Open reuses the same object there.
 */
#include "platform/keyboard_wrapper.h"

#include <algorithm>

#include "kiln/engine.h"
#include "platform/vorn_sdk.h"
#include "quarl/utf8.h"

namespace vorn {
namespace {

// The engine's one model, and the flag the widget shares across inputs.
struct KeyboardSlot {
  std::shared_ptr<KeyboardWrapper> model = std::make_shared<KeyboardWrapper>();
  bool hide_input = false;
};

KeyboardSlot& Slot() { return kiln::CurrentEngine().instances().GetOrCreate<KeyboardSlot>(); }

// Enough to undo any composition; older text is never touched by an input method.
constexpr size_t kHandedLimit = 4096;
constexpr size_t kBufferCapacity = 1024;

// Characters above U+FFFF take a surrogate pair in UTF-16: U+1F600 counts 2, the letter "a" counts
// 1.
int Utf16Units(char32_t c) { return c > 0xFFFF ? 2 : 1; }

int32_t Utf16Length(const std::u32string& text) {
  int64_t units = 0;
  for (char32_t c : text) units += Utf16Units(c);
  return static_cast<int32_t>(std::min<int64_t>(units, INT32_MAX));
}

// Pops whole characters off `text` until `units` are covered; a character
// only half covered goes whole. Returns the characters popped.
int32_t PopUnits(std::u32string& text, int64_t& units) {
  // `units` is also an output: what is left tells the caller how much the text could not cover. It
  // ends at -1 when half a pair was asked for: with "a" followed by U+1F600 and units 1, the pair
  // goes whole, units becomes -1 and 1 is returned.
  int32_t popped = 0;
  while (units > 0 && !text.empty()) {
    units -= Utf16Units(text.back());
    text.pop_back();
    ++popped;
  }
  return popped;
}

void ShowNative(int32_t type, bool autocorrection, bool multiline, bool secure) {
  if (VornSDK* sdk = VornSDK::Instance()) sdk->ShowKeyboard(type, autocorrection, multiline, secure);
}

}  // namespace

std::shared_ptr<KeyboardWrapper> KeyboardWrapper::Instance() { return Slot().model; }

bool KeyboardWrapper::hideInput() { return Slot().hide_input; }
void KeyboardWrapper::set_hideInput(bool hide) { Slot().hide_input = hide; }

std::shared_ptr<KeyboardWrapper> KeyboardWrapper::Open(const std::string& text, int32_t keyboardType,
                                                       bool autocorrection, bool multiline, bool secure) {
  std::shared_ptr<KeyboardWrapper> k = Instance();
  // The leftovers of the previous input go first; with handed_ kept, a deletion in the new input
  // would be mapped onto the old input's text.
  k->leftMoveLen_ = 0;
  k->composingLen_ = 0;
  k->isComposingBeforeInput_ = false;
  k->handed_.clear();
  k->set_text(text);
  ShowNative(keyboardType, autocorrection, multiline, secure);
  k->done_ = false;
  k->set_active(true);
  return k;
}

void KeyboardWrapper::Reset() {
  leftMoveLen_ = 0;
  // composingLen_ survives the hand-over, so this records that the composition now begins in text
  // the widget already has.
  isComposingBeforeInput_ = composingLen_ > 0;
  // Must come before the clear below. Only the newest characters are kept, since deletions work
  // from the end.
  handed_ += buffer_;
  if (handed_.size() > kHandedLimit) handed_.erase(0, handed_.size() - kHandedLimit);
  buffer_.clear();
  buffer_.reserve(kBufferCapacity);
}

void KeyboardWrapper::RemoveUnits(int64_t units) {
  if (units <= 0) return;
  // Characters popped here are not counted in leftMoveLen_, because the widget has not taken them
  // yet. The call lowers `units` by what the buffer covered, and only a positive rest concerns the
  // text behind it.
  PopUnits(buffer_, units);
  const int64_t left = PopUnits(handed_, units) + std::max<int64_t>(units, 0);
  leftMoveLen_ = static_cast<int32_t>(std::min<int64_t>(leftMoveLen_ + left, INT32_MAX));
}

void KeyboardWrapper::RemoveComposingText(int32_t units) {
  RemoveUnits(units);
  composingLen_ = std::max(composingLen_ - std::max(units, 0), 0);
}

void KeyboardWrapper::commitText(const std::string& text) {
  // A commit replaces the composition: with "ni" being composed (length 2), both letters go before
  // the committed text is appended.
  RemoveComposingText(composingLen_);
  buffer_ += quarl::utf8::Decode(text);
  composingLen_ = 0;
}

void KeyboardWrapper::ComposingTextEvent(const std::string& text) {
  RemoveComposingText(composingLen_);
  const std::u32string composing = quarl::utf8::Decode(text);
  buffer_ += composing;
  // Kept in UTF-16 units rather than characters, as the next event passes it to
  // RemoveComposingText.
  composingLen_ = Utf16Length(composing);
}

void KeyboardWrapper::FinishComposingTextEvent() { composingLen_ = 0; }

void KeyboardWrapper::ComposingRegionEvent(int32_t length) { composingLen_ = std::max(length, 0); }

void KeyboardWrapper::DeleteSurroundingText(int beforeLen, int /*afterLen: the caret ends the buffer*/) {
  int32_t before = std::max(beforeLen, 0);
  // The composition sits at the end, so it is deleted first and its length shrinks with it. With
  // composingLen_ 2 and beforeLen 5, 2 units go as composing text and the other 3 from the text
  // before it.
  const int32_t composing = std::min(before, composingLen_);
  if (composing > 0) {
    RemoveComposingText(composing);
    before -= composing;
  }
  RemoveUnits(before);
}

std::string KeyboardWrapper::text() const { return quarl::utf8::Encode(buffer_); }

void KeyboardWrapper::set_text(const std::string& text) {
  buffer_.clear();
  buffer_.reserve(kBufferCapacity);
  buffer_ += quarl::utf8::Decode(text);
}

void KeyboardWrapper::set_active(bool active) {
  active_ = active;
  VornSDK* sdk = VornSDK::Instance();
  if (!sdk) return;
  if (active) sdk->ShowKeyboard();
  else sdk->HideKeyboard();
}

void KeyboardWrapper::set_visible(bool visible) {
  // Only records what the native side reported; unlike set_active it calls nothing on the SDK.
  // Hiding the keyboard also marks the input as done.
  visible_ = visible;
  active_ = visible;
  done_ = !visible;
}

}  // namespace vorn

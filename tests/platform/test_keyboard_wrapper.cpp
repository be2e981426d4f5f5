#include "platform/keyboard_wrapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/platform_wiring.h"
#include "platform/sdk_fixture.h"
#include "quarl/ui_input.h"
#include "quarl/ui_label.h"

namespace vorn_test {
namespace {

using ext::native::Args;
using vorn::KeyboardWrapper;

class Keyboard : public SdkFixture {
 protected:
  Keyboard() { engine.MakeCurrent(); }
  KeyboardWrapper& model() { return *KeyboardWrapper::Instance(); }
};

struct Expect {
  std::string buffer;
  int composing;
  int left;
  bool composing_before = false;
};

struct Case {
  const char* what;
  std::function<void(KeyboardWrapper&)> events;
  Expect expect;
};

// "😀" is one character and two UTF-16 units, "é" one of each (two UTF-8 bytes).
TEST_F(Keyboard, EventTableGivesBufferAndCounts) {
  const std::vector<Case> cases = {
      {"composing again replaces the composition", [](auto& k) { k.ComposingTextEvent("ab"); k.ComposingTextEvent("abc"); }, {"abc", 3, 0}},
      {"commit replaces the composition", [](auto& k) { k.ComposingTextEvent("ab"); k.commitText("ab"); }, {"ab", 0, 0}},
      {"commit appends", [](auto& k) { k.commitText("x"); k.commitText("yz"); }, {"xyz", 0, 0}},
      {"finish keeps the text", [](auto& k) { k.ComposingTextEvent("ab"); k.FinishComposingTextEvent(); k.commitText("c"); }, {"abc", 0, 0}},
      {"delete on empty moves left", [](auto& k) { k.DeleteSurroundingText(2, 0); }, {"", 0, 2}},
      {"delete past one character", [](auto& k) { k.commitText("a"); k.DeleteSurroundingText(2, 0); }, {"", 0, 1}},
      {"delete within the buffer", [](auto& k) { k.commitText("abc"); k.DeleteSurroundingText(2, 7); }, {"a", 0, 0}},
      {"delete through composition and past it",
       [](auto& k) { k.commitText("z"); k.ComposingTextEvent("abc"); k.DeleteSurroundingText(5, 0); }, {"", 0, 1}},
      {"delete part of the composition", [](auto& k) { k.ComposingTextEvent("abc"); k.DeleteSurroundingText(1, 0); }, {"ab", 2, 0}},
      {"region marks committed text", [](auto& k) { k.commitText("hello"); k.ComposingRegionEvent(2); k.commitText("LO"); }, {"helLO", 0, 0}},
      {"oversized region reaches left", [](auto& k) { k.commitText("ab"); k.ComposingRegionEvent(5); k.commitText("x"); }, {"x", 0, 3}},
      {"negative region counts 0", [](auto& k) { k.commitText("ab"); k.ComposingRegionEvent(-4); k.commitText("c"); }, {"abc", 0, 0}},
      {"negative delete counts 0", [](auto& k) { k.commitText("ab"); k.DeleteSurroundingText(-3, -1); }, {"ab", 0, 0}},
      {"huge delete saturates", [](auto& k) { k.DeleteSurroundingText(INT32_MAX, 0); k.DeleteSurroundingText(INT32_MAX, 0); }, {"", 0, INT32_MAX}},
      {"multi-byte characters count once", [](auto& k) { k.commitText("aéü"); k.DeleteSurroundingText(2, 0); }, {"a", 0, 0}},
      {"surrogate pair is two units", [](auto& k) { k.ComposingTextEvent("a😀"); }, {"a😀", 3, 0}},
      {"pair deleted whole by its two units", [](auto& k) { k.commitText("a😀"); k.DeleteSurroundingText(2, 0); }, {"a", 0, 0}},
      {"half a pair deletes the pair, never half",
       [](auto& k) { k.commitText("a😀"); k.DeleteSurroundingText(1, 0); }, {"a", 0, 0}},
      {"recomposing an emoji", [](auto& k) { k.ComposingTextEvent("😀"); k.ComposingTextEvent("😀😀"); }, {"😀😀", 4, 0}},
      {"reset during composing", [](auto& k) { k.ComposingTextEvent("ab"); k.Reset(); }, {"", 2, 0, true}},
      {"recomposing after reset deletes in the widget",
       [](auto& k) { k.ComposingTextEvent("ab"); k.Reset(); k.ComposingTextEvent("abc"); }, {"abc", 3, 2, true}},
      {"units past the buffer map onto handed-over text",
       [](auto& k) { k.commitText("x😀"); k.Reset(); k.DeleteSurroundingText(3, 0); }, {"", 0, 2}},
      {"reset clears left moves", [](auto& k) { k.DeleteSurroundingText(4, 0); k.Reset(); }, {"", 0, 0}},
      {"invalid UTF-8 stays whole", [](auto& k) { k.commitText(std::string("a\xff", 2)); k.DeleteSurroundingText(1, 0); }, {"a", 0, 0}},
      {"NUL is a character", [](auto& k) { k.commitText(std::string("a\0b", 3)); k.DeleteSurroundingText(1, 0); }, {std::string("a\0", 2), 0, 0}},
  };
  for (const Case& c : cases) {
    KeyboardWrapper::Open("");
    model().Reset();
    c.events(model());
    EXPECT_EQ(model().text(), c.expect.buffer) << c.what;
    EXPECT_EQ(model().composingLen(), c.expect.composing) << c.what;
    EXPECT_EQ(model().isComposing(), c.expect.composing > 0) << c.what;
    EXPECT_EQ(model().leftMoveLen(), c.expect.left) << c.what;
    EXPECT_EQ(model().isComposingBeforeInput(), c.expect.composing_before) << c.what;
  }
}

TEST_F(Keyboard, OpenStartsFromTextAndShowsNativeKeyboardTwice) {
  MakeBridge();
  model().ComposingTextEvent("old");
  model().DeleteSurroundingText(9, 0);
  model().Reset();
  KeyboardWrapper::Open("start", 3, true, false, true);
  EXPECT_EQ(model().text(), "start");
  EXPECT_EQ(model().composingLen(), 0);
  EXPECT_EQ(model().leftMoveLen(), 0);
  EXPECT_FALSE(model().isComposingBeforeInput());
  EXPECT_TRUE(model().active());
  EXPECT_FALSE(model().done());
  const auto shows = native.CallsTo("showKeyboard");
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_EQ(shows[0].args, (Args{3, true, false, true}));
  EXPECT_TRUE(shows[1].args.empty());
}

TEST_F(Keyboard, VisibilityAndActiveReachTheNativeSide) {
  MakeBridge();
  KeyboardWrapper::Open("");
  model().set_visible(true);
  EXPECT_TRUE(model().visible());
  EXPECT_FALSE(model().done());
  // The input method closing the keyboard finishes the input.
  native.SendMessage("KeyboardVisiabilityChanged", "false");
  Frame();
  EXPECT_FALSE(model().visible());
  EXPECT_FALSE(model().active());
  EXPECT_TRUE(model().done());
  model().set_active(false);
  EXPECT_EQ(native.CallsTo("hideKeyboard").size(), 1u);
}

TEST_F(Keyboard, BridgeEventsReachTheEngineModel) {
  MakeBridge();
  KeyboardWrapper::Open("");
  model().Reset();
  native.SendMessage("ComposingTextEvent", "ni");
  native.SendMessage("KeyboardCommitText", "你");
  native.SendMessage("DeleteSurroundingText", "-3:0");
  native.SendMessage("ComposingRegionEvent", "-2");
  Frame();
  EXPECT_EQ(model().text(), "你");
  EXPECT_EQ(model().composingLen(), 0);
  EXPECT_EQ(model().leftMoveLen(), 0);
}

TEST_F(Keyboard, EachEngineHasItsOwnModelAndFlag) {
  KeyboardWrapper::set_hideInput(true);
  model().commitText("kept");
  {
    kiln::Engine other;
    other.MakeCurrent();
    EXPECT_FALSE(KeyboardWrapper::hideInput());
    EXPECT_EQ(KeyboardWrapper::Instance()->text(), "");
  }
  engine.MakeCurrent();
  EXPECT_TRUE(KeyboardWrapper::hideInput());
  EXPECT_EQ(model().text(), "kept");
}

// The whole path: the native input method, the bridge, the model, the field.
TEST_F(Keyboard, FieldTypesWhatTheInputMethodSends) {
  vorn::WireBridge(engine);
  MakeBridge();
  auto& field = engine.CreateGameObject("field").AddComponent<quarl::UIInput>();
  field.set_value("x");
  field.set_isSelected(true);
  EXPECT_EQ(native.CallsTo("showKeyboard").size(), 2u);
  struct Step {
    const char* entry;
    const char* text;
    const char* value;
  };
  const std::vector<Step> steps = {
      {"KeyboardCommitText", "h\u00e9\U0001F600", "xh\u00e9\U0001F600"},
      {"DeleteSurroundingText", "2:0", "xh\u00e9"},
      {"ComposingTextEvent", "ab", "xh\u00e9ab"},
      {"ComposingTextEvent", "abc", "xh\u00e9abc"},
      {"KeyboardCommitText", "ABC", "xh\u00e9ABC"},
      {"DeleteSurroundingText", "5:0", "x"},
  };
  for (const Step& s : steps) {
    native.SendMessage(s.entry, s.text);
    Frame();
    Frame();
    EXPECT_EQ(field.value(), s.value) << s.entry << " " << s.text;
  }
  field.set_isSelected(false);
  EXPECT_EQ(native.CallsTo("hideKeyboard").size(), 1u);
}

}  // namespace
}  // namespace vorn_test

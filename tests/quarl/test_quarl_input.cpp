/*
 * Drives text fields through simulated key presses, typed text and a scripted software keyboard,
 * and checks the value, caret, label and submit calls that result. Input is queued on the engine
 * and takes effect when a frame runs, so the helpers step frames and the keyboard tests step them
 * by hand. The scripted keyboard keeps text and deletions until the field takes them and resets
 * it, and a hooks object hands that keyboard to the field when it is selected. A field must be
 * selected before typed text reaches it.
 */
#include "quarl/ui_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quarl/ui_hooks.h"
#include "quarl/ui_label.h"
#include "quarl/ui_panel.h"
#include "quarl/utf8.h"
#include "quarl_fixture.h"
#include "support/alloc_meter.h"

namespace vorn_test {
namespace {

// An input method as the platform's keyboard model reports it: text typed
// since the field last took it, ending in the part being composed, and the
// characters deleted in front of it.
class FakeKeyboard : public quarl::UIKeyboard {
 public:
  bool active() const override { return active_; }
  void set_active(bool a) override { active_ = a, ++active_sets; }
  bool done() const override { return done_; }
  bool wasCanceled() const override { return canceled_; }
  std::string text() const override { return quarl::utf8::Encode(buffer_); }
  bool isComposing() const override { return composing_ > 0; }
  int leftMoveLen() const override { return left_; }
  // Leaves composing_ alone: the field has taken those characters, but the input method may still
  // replace them. The next Compose or Commit then reports them through left_, since the buffer no
  // longer holds them.
  void Reset() override {
    ++resets;
    left_ = 0;
    buffer_.clear();
  }

  // Replaces the composing part as a whole. After "ab" was taken by the field, Compose("abc")
  // finds an empty buffer, so left_ becomes 2 and the buffer "abc": the field deletes two
  // characters and inserts three.
  void Compose(std::u32string_view t) {
    RemoveComposing(composing_);
    buffer_ += t;
    composing_ = static_cast<int>(t.size());
  }
  void Commit(std::u32string_view t) {
    RemoveComposing(composing_);
    buffer_ += t;
    composing_ = 0;
  }
  void DeleteBefore(int n) { RemoveComposing(n); }
  void Finish(bool canceled) { done_ = true, canceled_ = canceled, active_ = false; }
  // Sets the count directly, past the bookkeeping in RemoveComposing, to report numbers a
  // well-behaved keyboard would not.
  void Lie(int left) { left_ = left; }

  quarl::KeyboardRequest request;
  int resets = 0;
  int active_sets = 0;

 private:
  // Takes n characters off the end, first from the buffer and the rest from text the field already
  // took. With one character buffered and n = 3, the buffer empties and left_ grows by 2.
  void RemoveComposing(int n) {
    const int held = std::min<int>(n, static_cast<int>(buffer_.size()));
    buffer_.resize(buffer_.size() - static_cast<size_t>(held));
    left_ += n - held;
    composing_ = std::max(0, composing_ - n);
  }
  std::u32string buffer_;
  int composing_ = 0;
  int left_ = 0;
  bool active_ = true, done_ = false, canceled_ = false;
};

// Hands out a keyboard owned by the test and records the request it was opened with. With a null
// pointer there is no keyboard to record into, and null is returned.
class KeyboardHooks : public quarl::UIHooks {
 public:
  explicit KeyboardHooks(FakeKeyboard* k) : keyboard_(k) {}
  quarl::UIKeyboard* OpenKeyboard(const quarl::KeyboardRequest& r) override {
    if (keyboard_) keyboard_->request = r;
    return keyboard_;
  }

 private:
  FakeKeyboard* keyboard_;
};

// Chat input: losing the selection does not end its focus.
class StickyInput : public quarl::UIInput {
 public:
  void OnSelect(bool selected) override {
    if (selected) UIInput::OnSelect(true);
  }
  // Ends the focus directly, because OnSelect(false) is swallowed above.
  void Deselect() { RemoveFocus(); }
};

class QuarlInput : public QuarlFixture {
 protected:
  // Builds a field with a one-line label as its child. The label gets its text before the field
  // exists, since the field later adopts that text as its default. T lets a test put a subclass in
  // its place.
  template <class T = quarl::UIInput>
  T& Field(const std::string& name = "field") {
    kiln::GameObject& go = engine.CreateGameObject(name);
    auto& label = Child(go, "label").AddComponent<quarl::UILabel>();
    label.set_text("Say something");
    label.set_multiLine(false);
    auto& field = go.AddComponent<T>();
    field.label = &label;
    return field;
  }
  void Type(const std::string& text) {
    engine.input().TypeText(text);
    Frame();
  }
  // The release gets a frame of its own, so that two calls in a row with the same key count as two
  // presses. Shift goes down before the key and is held through the frame that handles it.
  void Key(const std::string& key, bool shift = false) {
    if (shift) engine.input().PressKey("left shift");
    engine.input().PressKey(key);
    Frame();
    engine.input().ReleaseKey(key);
    if (shift) engine.input().ReleaseKey("left shift");
    Frame();
  }
};

TEST_F(QuarlInput, KeysMoveTheCaretAndEditAroundIt) {
  auto& field = Field();
  field.set_value("hello");
  field.set_isSelected(true);
  EXPECT_EQ(field.cursorPosition(), 5);
  Key("left");
  Key("left");
  // The caret went from 5 to 3; with shift held it moves to 2 while the other end stays at 3,
  // which selects one "l".
  Key("left", true);
  EXPECT_EQ(field.selectionStart(), 2);
  EXPECT_EQ(field.selectionEnd(), 3);
  Type("XY");
  EXPECT_EQ(field.value(), "heXYlo");
  Key("home");
  Key("delete");
  EXPECT_EQ(field.value(), "eXYlo");
  Key("end");
  Key("backspace");
  // A backspace inside typed text edits like the key: "eXYl" loses its "l" before "!" is added.
  Type("\b!");
  EXPECT_EQ(field.value(), "eXY!");
  EXPECT_EQ(field.cursorPosition(), 4);
  // The end is past the four characters, so the selection stops at the end of the text.
  field.Select(0, 99);
  Type("new");
  EXPECT_EQ(field.value(), "new") << "typing replaces the selection";
}

TEST_F(QuarlInput, ValidationKeepsOnlyWhatTheRuleAllows) {
  using V = quarl::UIInput::Validation;
  struct Case {
    V rule;
    const char* typed;
    const char* kept;
  };
  // Rules look at position and earlier text as well as the character: a minus counts at the start,
  // a second dot is dropped, and a name loses its leading and doubled spaces. Username also
  // changes what it keeps, turning "A" into "a".
  const Case cases[] = {{V::Integer, "-12a3-", "-123"},       {V::Float, "-1.2.3", "-1.23"},
                        {V::Alphanumeric, "a b_c9é", "abc9"}, {V::Username, "Ab_C1!", "ab_c1"},
                        {V::Name, " ab  c'd", "ab c'd"},      {V::Filename, "a/b:c*d?.txt", "abcd.txt"},
                        {V::None, "any thing", "any thing"}};
  auto& field = Field();
  field.set_isSelected(true);
  for (const Case& c : cases) {
    field.validation = c.rule;
    field.set_value("");
    Type(c.typed);
    EXPECT_EQ(field.value(), c.kept) << c.typed;
  }
  // The callback returns the character to insert, so it can replace as well as refuse; 0 drops it.
  // Here the space and the "1" go.
  field.onValidate = [](const std::u32string&, size_t, char32_t c) -> char32_t {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : 0;
  };
  field.set_value("");
  Type("shout 1");
  EXPECT_EQ(field.value(), "SHOUT");
}

// Text from a keyboard or a paste is not trusted: controls go, the limit holds.
TEST_F(QuarlInput, ControlCharactersAndTheLimitHold) {
  auto& field = Field();
  field.characterLimit = 5;
  field.set_isSelected(true);
  // The length is passed because the text has a NUL inside; 8 also takes in the literal's closing
  // NUL.
  Type(std::string("a\0b\tc\x1b\x7f", 8));
  EXPECT_EQ(field.value(), "abc");
  Type("defgh");
  EXPECT_EQ(field.value(), "abcde");
  // A limit of 0 means no limit, so the whole megabyte must stay.
  field.characterLimit = 0;
  field.set_value("");
  AllocMeter meter;
  const std::string pasted(1 << 20, 'x');
  Type(pasted);
  EXPECT_EQ(field.value().size(), pasted.size());
  EXPECT_LT(meter.peak_above_start(), 16 * pasted.size()) << "a small multiple of the text";
}

TEST_F(QuarlInput, TheLabelShowsTheValueStarsOrTheDefaultText) {
  auto& field = Field();
  auto& label = *field.label.get();
  field.set_isSelected(true);
  EXPECT_EQ(field.defaultText, "Say something") << "the label's own text";
  EXPECT_EQ(label.text(), "");
  Type("pw");
  EXPECT_EQ(label.text(), "pw");
  field.inputType = quarl::UIInput::InputType::Password;
  Type("!");
  EXPECT_EQ(label.text(), "***");
  // The default text returns once the field is both empty and without focus; while selected, an
  // empty field shows nothing.
  field.set_value("");
  field.RemoveFocus();
  EXPECT_EQ(label.text(), "Say something");
}

TEST_F(QuarlInput, ReturnSubmitsOrBreaksTheLine) {
  auto& field = Field();
  std::vector<std::string> submitted;
  // current() is read inside the callback, where it names the field that is submitting.
  field.onSubmit->Add([&] { submitted.push_back(quarl::UIInput::current()->value()); });
  field.set_isSelected(true);
  // The break submits "one" in the middle of the typed text. It is not inserted and does not end
  // the focus, so "two" follows on directly.
  Type("one\ntwo");
  EXPECT_EQ(submitted, (std::vector<std::string>{"one"}));
  EXPECT_EQ(field.value(), "onetwo");
  field.onReturnKey = quarl::UIInput::OnReturnKey::NewLine;
  Type("\nthree");
  EXPECT_EQ(field.value(), "onetwo\nthree");
  EXPECT_EQ(submitted.size(), 1u);
}

TEST_F(QuarlInput, TheSoftwareKeyboardsComposedTextIsApplied) {
  FakeKeyboard keyboard;
  quarl::SetHooks(engine, std::make_unique<KeyboardHooks>(&keyboard));
  auto& field = Field();
  field.inputType = quarl::UIInput::InputType::Password;
  field.set_value("x");
  // This must come before the selection, so that the text is already in the buffer when the field
  // opens the keyboard and resets it.
  keyboard.Commit(U"x");  // the keyboard opens showing the field's text
  field.set_isSelected(true);
  EXPECT_TRUE(keyboard.request.secure);
  EXPECT_EQ(keyboard.request.text, "x");
  EXPECT_EQ(keyboard.resets, 1) << "what the keyboard was opened with is not typed again";

  keyboard.Compose(U"ab");
  Frame();
  EXPECT_EQ(field.value(), "xab");
  keyboard.Compose(U"abc");  // the composing part grows: "ab" is replaced
  Frame();
  EXPECT_EQ(field.value(), "xabc");
  keyboard.Commit(U"abc");
  Frame();
  EXPECT_EQ(field.value(), "xabc");
  keyboard.DeleteBefore(2);
  Frame();
  EXPECT_EQ(field.value(), "xa");
  keyboard.Lie(-3);  // a native layer's negative count changes nothing
  Frame();
  EXPECT_EQ(field.value(), "xa");
  keyboard.Lie(50);  // more than the field holds deletes what it holds
  Frame();
  EXPECT_EQ(field.value(), "");

  std::vector<std::string> submitted;
  field.onSubmit->Add([&] { submitted.push_back("submitted"); });
  // The last text and the closing arrive in the same frame: the field must still take "ok"
  // although the keyboard is no longer active.
  keyboard.Commit(U"ok");
  keyboard.Finish(false);
  Frame();
  EXPECT_EQ(field.value(), "ok");
  EXPECT_EQ(submitted.size(), 1u);
  EXPECT_FALSE(field.isSelected()) << "a closed keyboard ends the focus";
  EXPECT_GE(keyboard.active_sets, 1);
}

TEST_F(QuarlInput, ACanceledKeyboardDoesNotSubmit) {
  FakeKeyboard keyboard;
  quarl::SetHooks(engine, std::make_unique<KeyboardHooks>(&keyboard));
  auto& field = Field();
  int submitted = 0;
  field.onSubmit->Add([&] { ++submitted; });
  field.set_isSelected(true);
  // A canceled keyboard is also done, so the field has to look at both flags before it submits.
  keyboard.Finish(true);
  Frame();
  EXPECT_EQ(submitted, 0);
  EXPECT_FALSE(field.isSelected());
}

TEST_F(QuarlInput, AFieldMayKeepItsFocusWhenTheSelectionMoves) {
  MakeRoot();
  auto& chat = Field<StickyInput>("chat");
  auto& other = Field("other");
  chat.set_isSelected(true);
  quarl::UICamera::set_selectedObject(&engine.CreateGameObject("button"));
  EXPECT_TRUE(chat.isSelected()) << "it ignored losing the selection";
  quarl::UICamera::set_selectedObject(nullptr);
  Type("hi");
  EXPECT_EQ(chat.value(), "hi");
  chat.Deselect();
  EXPECT_FALSE(chat.isSelected());
  Type("more");
  EXPECT_EQ(chat.value(), "hi");
  // Another field still takes the focus: one field takes typed text at a time.
  chat.set_isSelected(true);
  // The chat field ignores OnSelect(false), so it can lose its focus here because the newly
  // selected field takes it over.
  other.set_isSelected(true);
  EXPECT_FALSE(chat.isSelected());
}

}  // namespace
}  // namespace vorn_test

/*
 * Binds plain functions into a Lua module, some directly and some through adapters that change the
 * signature scripts see, then runs Lua calls and compares the result or the exact error text.
 * SetUp fills the state before each test, so the tests only evaluate calls. Binding one function
 * both ways shows what the adapter changes: nil becomes an empty view, and a destroyed object
 * becomes a null pointer instead of an error.
 */
#include "lbind/bind_as.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "kiln/engine.h"
#include "lbind/lbind.h"
#include "lua_fixture.h"

namespace {

using lbind_test::LuaTest;
using namespace std::string_literals;

// Plain functions as a logic file would declare them: views, pointers.
std::string Describe(std::string_view text) { return std::to_string(text.size()) + ":" + std::string(text); }
std::string Label(std::string_view text, const kiln::GameObject* object) {
  return std::string(text) + "@" + (object ? object->name() : std::string("none"));
}
// Shares the Lua name "Pick" with PickNumber. Nil matches this one because its parameter is bound
// as Text, while 4 is not a string and falls to the number overload.
std::string Pick(std::string_view text) { return "text:" + std::string(text); }
std::string PickNumber(int n) { return "number:" + std::to_string(n); }
std::string Sized(std::string_view text, int width) { return std::string(text) + "/" + std::to_string(width); }

using Text = lbind::NilAsEmpty<std::string_view>;

class AdaptersTest : public LuaTest {
 protected:
  void SetUp() override {
    state_.Global().Class<kiln::GameObject>("GameObject");
    state_.ModuleAt("vorn")
        .Function<&Describe>("Describe")
        .Function<lbind::As<std::string(Text), &Describe>>("DescribeOrEmpty")
        .Function<lbind::As<std::string(Text, kiln::Ref<kiln::GameObject>), &Label>>("Label")
        .Function<&Label>("StrictLabel")
        .Function<lbind::As<std::string(Text), &Pick>>("Pick")
        .Function<&PickNumber>("Pick")
        .Function<lbind::As<std::string(Text, int), &Sized>>("Sized", lbind::Defaults(8));
  }
  // Declared in the derived fixture, so it is destroyed before the inherited state_; Lua values
  // can outlive the engine's objects at teardown.
  kiln::Engine engine_;
};

TEST_F(AdaptersTest, ViewsAndNilAsEmptyTable) {
  struct Case {
    const char* call;
    // A std::string and not a char pointer, because the first row holds a NUL and the comparison
    // must cover all five bytes of "3:a\0b".
    std::string result;  // or the error text when it starts with '!'
  };
  const Case cases[] = {
      // A view holds the Lua string's own bytes: NULs and all.
      {"vorn.Describe('a\\0b')", "3:a\0b"s},
      {"vorn.Describe(string.rep('x', 3))", "3:xxx"},
      {"vorn.Describe(nil)", "!bad argument #1 to 'Describe' (string expected, got nil)"},
      {"vorn.Describe(12)", "!bad argument #1 to 'Describe' (string expected, got number)"},
      {"vorn.DescribeOrEmpty(nil)", "0:"},
      {"vorn.DescribeOrEmpty()", "0:"},
      {"vorn.DescribeOrEmpty('ab')", "2:ab"},
      // Only nil counts as empty: a wrong type is still refused, as before.
      {"vorn.DescribeOrEmpty(12)", "!bad argument #1 to 'DescribeOrEmpty' (string expected, got number)"},
      {"vorn.DescribeOrEmpty({})", "!bad argument #1 to 'DescribeOrEmpty' (string expected, got table)"},
      {"vorn.Pick(nil)", "text:"},
      {"vorn.Pick('x')", "text:x"},
      {"vorn.Pick(4)", "number:4"},
      {"vorn.Pick(true)", "!no overload of vorn.Pick takes (boolean)"},
      {"vorn.Sized(nil)", "/8"},
      {"vorn.Sized('a', 3)", "a/3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // The '!' only marks the row as a failing call; substr(1) drops it, leaving the whole message
    // to match exactly.
    if (c.result[0] == '!') {
      EXPECT_EQ(ErrorOf("return " + std::string(c.call)), c.result.substr(1));
    } else {
      EXPECT_EQ(Eval<std::string>(c.call), c.result);
    }
  }
}

TEST_F(AdaptersTest, ARefParameterHandsOnADestroyedObjectAsNull) {
  auto& hero = engine_.CreateGameObject("hero");
  auto& gone = engine_.CreateGameObject("gone");
  state_.SetGlobal("hero", &hero);
  state_.SetGlobal("gone", &gone);
  // Destroyed after the global was set, so Lua still holds a value for an object that is gone.
  // hero stays alive to show that the same binding passes a live object through.
  engine_.DestroyImmediate(&gone);
  EXPECT_EQ(Eval<std::string>("vorn.Label('a', hero)"), "a@hero");
  EXPECT_EQ(Eval<std::string>("vorn.Label(nil, gone)"), "@none");
  EXPECT_EQ(Eval<std::string>("vorn.Label('b', nil)"), "b@none");
  // Bound as it is, the same function refuses the destroyed object.
  EXPECT_EQ(ErrorOf("return vorn.StrictLabel('a', gone)"), "object of type GameObject has been destroyed");
}

}  // namespace

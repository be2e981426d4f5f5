/*
 * Binds C++ callbacks whose parameter types are given as a list of variant indexes at run time,
 * and calls them from Lua. SetUp registers several signatures on Counter with one shared callback,
 * which returns a text listing the arguments it received. The table test compares that text, or
 * the error message, for each Lua call. A last case checks that a bad index is refused at
 * registration.
 */
#include "lbind/variant_method.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "lbind/lbind.h"
#include "lua_fixture.h"

namespace {

using lbind_test::LuaTest;
using Arg = std::variant<std::string, int32_t, bool>;
// These are positions in Arg, so they must follow the order of its alternatives.
constexpr size_t kText = 0;
constexpr size_t kInt = 1;
constexpr size_t kBool = 2;

struct Counter {
  std::string Typed(bool flag) const { return flag ? "typed:true" : "typed:false"; }
};

// What a call received, alternative by alternative.
std::string Seen(const std::vector<Arg>& args) {
  std::string out;
  for (const Arg& arg : args) {
    if (!out.empty()) out += ",";
    if (const auto* s = std::get_if<std::string>(&arg)) out += "s:" + *s;
    else if (const auto* i = std::get_if<int32_t>(&arg)) out += "i:" + std::to_string(*i);
    else out += std::get<bool>(arg) ? "b:true" : "b:false";
  }
  return out;
}

class VariantMethodTest : public LuaTest {
 protected:
  void SetUp() override {
    auto cls = state_.Global().Class<Counter>("Counter");
    cls.Constructor<>();
    auto record = [](Counter&, std::vector<Arg> args) { return Seen(args); };
    // Track has one signature, so a mismatch names the offending argument. Pick has three, one of
    // them an ordinary typed method, so a mismatch reports that no overload fits.
    cls.VariantMethod<Arg, std::string>("Track", {kText, kInt}, record)
        .VariantMethod<Arg, std::string>("Pick", {kInt}, record)
        .VariantMethod<Arg, std::string>("Pick", {kText, kBool}, record)
        .Method<&Counter::Typed>("Pick")
        .VariantMethod<Arg, std::string>("Nothing", {}, record);
    Run("c = Counter.New()");
  }
};

// The kinds come from data, the rules from the binding layer: the same
// texts and overload choice as a method bound from a typed function.
TEST_F(VariantMethodTest, CallsTable) {
  struct Case {
    const char* call;
    const char* result;  // or the error text when it starts with '!'
  };
  const Case cases[] = {
      {"c:Track('a', 3)", "s:a,i:3"},
      {"c:Track('a', 3, 'ignored')", "s:a,i:3"},
      {"c:Track(3, 3)", "!bad argument #1 to 'Track' (string expected, got number)"},
      {"c:Track('a', 2.5)", "!bad argument #2 to 'Track' (number has no integer representation)"},
      {"c:Track('a')", "!bad argument #2 to 'Track' (number expected, got no value)"},
      {"c.Track(nil, 'a', 1)", "!bad argument #1 to 'Track' (Counter expected, got nil)"},
      {"c:Pick(4)", "i:4"},
      {"c:Pick('x', true)", "s:x,b:true"},
      {"c:Pick(false)", "typed:false"},
      {"c:Pick('x')", "!no overload of Counter.Pick takes (string)"},
      {"c:Pick('x', 1)", "!no overload of Counter.Pick takes (string, number)"},
      {"c:Nothing()", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    if (c.result[0] == '!') {
      // The + 1 skips the '!' marker.
      EXPECT_EQ(ErrorOf(c.call), c.result + 1);  // no tail call: Lua keeps the method's name
    } else {
      EXPECT_EQ(Eval<std::string>(c.call), c.result);
    }
  }
}

TEST_F(VariantMethodTest, AKindOutsideTheVariantIsRefusedWhenRegistered) {
  auto cls = state_.Global().Class<Counter>("Counter");
  auto nothing = [](Counter&, std::vector<Arg>) { return std::string(); };
  // kBool + 1 is 3, one past the last alternative. The extra parentheses keep the macro from
  // splitting its argument at the template's comma.
  EXPECT_THROW((cls.VariantMethod<Arg, std::string>("Bad", {kBool + 1}, nothing)), std::logic_error);
}

}  // namespace

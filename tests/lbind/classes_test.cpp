/*
 * Binds a small class hierarchy and a set of static functions into a Lua module, then checks how
 * calls, values and errors cross between Lua and C++. SetUp registers everything before each test;
 * the tests run Lua text and read results through Eval, ErrorOf or globals. Values that must
 * survive from one Lua chunk to the next are kept in Lua globals, since locals end with their
 * chunk. Square::count is shared by the whole process, so a test that changes it has to put it
 * back.
 */
#include "lbind/registry.h"

#include <gtest/gtest.h>

#include <map>

#include "lua_fixture.h"

namespace {

using lbind_test::LuaTest;

struct Shape {
  virtual ~Shape() = default;
  std::string name = "shape";
  std::string Describe() const { return "I am " + name; }
  virtual int Sides() const { return 0; }
  const std::string& get_name() const { return name; }
  void set_name(std::string n) { name = std::move(n); }
};

// Replaces the inherited name and overrides Sides, so a call bound on Shape shows whether it
// reached the real object: "square" and 4 instead of "shape" and 0.
struct Square : Shape {
  explicit Square(double s) : side(s) { name = "square"; }
  double side = 1;
  int Sides() const override { return 4; }
  double Area() const { return side * side; }
  static int count;
  static int Count() { return count; }
  static void SetCount(int c) { count = c; }
};
// InheritedMembersPropertiesAndStatics expects to read this 3 before it writes its own value.
int Square::count = 3;

// Overloads as the script API has them: by count, by type, defaults, out values.
struct Api {
  static std::string ByInt(int v) { return "int:" + std::to_string(v); }
  static std::string ByString(const std::string& v) { return "string:" + v; }
  static std::string ByTwo(double a, bool b) { return "two:" + std::to_string(static_cast<int>(a)) + (b ? "t" : "f"); }
  static std::string ByThree(double a, double b, bool c) {
    return "three:" + std::to_string(static_cast<int>(a + b)) + (c ? "t" : "f");
  }
  // Only the last two parameters get defaults, 7 and "c", so WithDefault('a') gives "a/7/c" while
  // a call with no arguments is an error about the first.
  static std::string WithDefault(const std::string& a, int b, const std::string& c) {
    return a + "/" + std::to_string(b) + "/" + c;
  }
  // For "42abc" stoi consumes two characters, so value is 42 and rest is "abc". If stoi throws,
  // for text that is no number or one out of range, neither out value is assigned and the script
  // reads 0 for the number.
  static bool TryParse(const std::string& text, lbind::Out<int> value, lbind::Out<std::string> rest) {
    size_t used = 0;
    try {
      *value = std::stoi(text, &used);
    } catch (const std::exception&) {
      return false;
    }
    *rest = text.substr(used);
    return true;
  }
  // Takes a Shape pointer, so it accepts nil as null and also a Square through its base.
  static std::string Nullable(Shape* s) { return s ? s->name : "nil"; }
  static int Sum(const std::vector<int>& v) {
    int s = 0;
    for (int x : v) s += x;
    return s;
  }
  static std::map<std::string, int> Lengths(const std::vector<std::string>& v) {
    std::map<std::string, int> out;
    for (const auto& s : v) out[s] = static_cast<int>(s.size());
    return out;
  }
  static std::string Bytes(const std::string& b) { return std::to_string(b.size()) + ":" + b; }
  // A vector of bytes crosses as a Lua string and not as a table of numbers, unlike the
  // vector<int> of Sum.
  static std::vector<uint8_t> Reverse(std::vector<uint8_t> b) { return {b.rbegin(), b.rend()}; }
  // Throws for negative input only, so one binding serves both the error case and the check that
  // the state still works after it.
  static int Throws(int x) {
    if (x < 0) throw std::invalid_argument("negative value " + std::to_string(x));
    return x;
  }
  static std::optional<int> Maybe(bool give) { return give ? std::optional<int>(5) : std::nullopt; }
};

class ClassesTest : public LuaTest {
 protected:
  void SetUp() override {
    lbind::Module vorn = state_.ModuleAt("vorn");
    vorn.Class<Shape>("Shape")
        .Constructor<>()
        .Method<&Shape::Describe>("Describe")
        .Method<&Shape::Sides>("Sides")
        .Property<&Shape::get_name, &Shape::set_name>("name");
    // Count and count differ only in case: the first is a function to call, the second a property
    // read and written through Count and SetCount. side is a public field in C++ but is bound
    // without a setter, so scripts cannot assign it.
    vorn.Class<Square>("Square")
        .Base<Shape>()
        .Constructor<double>()
        .Method<&Square::Area>("Area")
        .ReadOnly<&Square::side>("side")
        .Static<&Square::Count>("Count")
        .StaticProperty<&Square::Count, &Square::SetCount>("count")
        .Enum("Kind", {{"Flat", 0}, {"Tall", 1}});
    // The four Pick functions become overloads of one Lua name: two take one argument and are told
    // apart by type, the others by the number of arguments.
    vorn.Function<&Api::ByInt>("Pick")
        .Function<&Api::ByString>("Pick")
        .Function<&Api::ByTwo>("Pick")
        .Function<&Api::ByThree>("Pick")
        .Function<&Api::WithDefault>("WithDefault", lbind::Defaults(7, std::string("c")))
        .Function<&Api::TryParse>("TryParse")
        .Function<&Api::Nullable>("Nullable")
        .Function<&Api::Sum>("Sum")
        .Function<&Api::Lengths>("Lengths")
        .Function<&Api::Bytes>("Bytes")
        .Function<&Api::Reverse>("Reverse")
        .Function<&Api::Throws>("Throws")
        .Function<&Api::Maybe>("Maybe");
  }
};

TEST_F(ClassesTest, OverloadResolution) {
  struct Case {
    const char* call;
    const char* result;  // or the error text when it starts with '!'
  };
  // Types are matched without conversion: 1.5 fits no one-argument overload and '5' is no number
  // for WithDefault. A nil written in the call counts as an argument, so Pick('x', nil) has two.
  // An overloaded name reports all argument types, while a single function names the one argument
  // that failed.
  const Case cases[] = {
      {"vorn.Pick(3)", "int:3"},
      {"vorn.Pick('x')", "string:x"},
      {"vorn.Pick(2, true)", "two:2t"},
      {"vorn.Pick(1, 2, false)", "three:3f"},
      {"vorn.Pick(1.5)", "!no overload of vorn.Pick takes (number)"},
      {"vorn.Pick('3')", "string:3"},  // a numeric string still picks the string overload
      {"vorn.Pick('x', nil)", "!no overload of vorn.Pick takes (string, nil)"},
      {"vorn.Pick()", "!no overload of vorn.Pick takes ()"},
      {"vorn.Pick(1, 2, 3, 4)", "!no overload of vorn.Pick takes (number, number, number, number)"},
      {"vorn.Pick(vorn.Shape.New())", "!no overload of vorn.Pick takes (Shape)"},
      {"vorn.WithDefault('a')", "a/7/c"},
      {"vorn.WithDefault('a', 2)", "a/2/c"},
      {"vorn.WithDefault('a', 2, 'z')", "a/2/z"},
      {"vorn.WithDefault('a', '5')", "!bad argument #2 to 'WithDefault' (number expected, got string)"},
      {"vorn.WithDefault('a', 2, 3)", "!bad argument #3 to 'WithDefault' (string expected, got number)"},
      {"vorn.WithDefault()", "!bad argument #1 to 'WithDefault' (string expected, got no value)"},
      {"vorn.WithDefault('a', 'b')", "!bad argument #2 to 'WithDefault' (number expected, got string)"},
      {"vorn.WithDefault('a', 2.5)", "!bad argument #2 to 'WithDefault' (number has no integer representation)"},
      {"vorn.Nullable(nil)", "nil"},
      {"vorn.Nullable(vorn.Square.New(2))", "square"},
      {"vorn.Nullable(5)", "!bad argument #1 to 'Nullable' (Shape expected, got number)"},
      {"vorn.Throws(-2)", "!negative value -2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    if (c.result[0] == '!') {
      // Adding 1 to the pointer skips the '!' marker, so the rest must equal the whole error
      // message.
      EXPECT_EQ(ErrorOf("return " + std::string(c.call)), c.result + 1);
    } else {
      EXPECT_EQ(Eval<std::string>(c.call), c.result);
    }
  }
}

TEST_F(ClassesTest, OutValuesComeBackAsExtraResults) {
  // The return value comes first and the out values follow in parameter order: true, 42, "abc".
  Run("ok, v, rest = vorn.TryParse('42abc')");
  EXPECT_EQ(state_.GetGlobal<bool>("ok"), true);
  EXPECT_EQ(state_.GetGlobal<int>("v"), 42);
  EXPECT_EQ(state_.GetGlobal<std::string>("rest"), "abc");
  // A failed parse still gives a number for v, since the untouched out value comes back as 0 and
  // not as nil.
  Run("ok, v, rest = vorn.TryParse('zz')");
  EXPECT_EQ(state_.GetGlobal<bool>("ok"), false);
  EXPECT_EQ(state_.GetGlobal<int>("v"), 0);
}

TEST_F(ClassesTest, TablesConvertToArraysAndMaps) {
  EXPECT_EQ(Eval<int>("vorn.Sum({1, 2, 3})"), 6);
  EXPECT_EQ(Eval<int>("vorn.Sum({})"), 0);
  EXPECT_EQ(Eval<int>("vorn.Lengths({'ab', 'cde'}).cde"), 3);
  // The message names both the argument and the element inside it; the element index is Lua's,
  // counted from 1.
  EXPECT_EQ(ErrorOf("vorn.Sum({1, 'x'})"), "bad argument #1 to 'Sum' (element 2: number expected, got string)");
  EXPECT_EQ(ErrorOf("vorn.Sum(5)"), "bad argument #1 to 'Sum' (table expected, got number)");
}

TEST_F(ClassesTest, ByteStringsKeepEmbeddedNuls) {
  // The bytes a, NUL, b return as "3:a\0b": two for the prefix and three of data make 5. Stopping
  // at the NUL on either side would give a smaller count.
  EXPECT_EQ(Eval<int>("#vorn.Bytes('a\\0b')"), 5);
  Run("r = vorn.Reverse('a\\0\\255')");
  auto r = state_.GetGlobal<std::string>("r");
  ASSERT_TRUE(r);
  // The length is passed explicitly, as building the string from the literal alone would end at
  // its NUL.
  EXPECT_EQ(*r, std::string("\xff\0a", 3));
  Run("function echo(s) return s end");
  // Sends the bytes the other way, as an argument from C++ and a result from Lua, so both
  // conversions must keep the NUL.
  auto echoed = state_.GetFunction("echo").Invoke<std::string>(std::string("x\0y", 3));
  EXPECT_EQ(*echoed, std::string("x\0y", 3));
}

TEST_F(ClassesTest, OptionalResultIsNil) {
  EXPECT_EQ(Eval<int>("vorn.Maybe(true)"), 5);
  // The comparison with nil is done inside Lua, so a true result shows that the script itself
  // received nil.
  EXPECT_EQ(Eval<bool>("vorn.Maybe(false) == nil"), true);
}

TEST_F(ClassesTest, InheritedMembersPropertiesAndStatics) {
  // Calls the class table itself, which runs the same bound constructor as Square.New(3).
  Run("s = vorn.Square(3)");
  EXPECT_EQ(Eval<double>("s:Area()"), 9);
  EXPECT_EQ(Eval<int>("s:Sides()"), 4);  // virtual through the base's binding
  EXPECT_EQ(Eval<std::string>("s:Describe()"), "I am square");
  EXPECT_EQ(Eval<std::string>("s.name"), "square");
  // Goes through the setter bound on Shape and changes the C++ object, which the next Describe
  // call reads.
  Run("s.name = 'box'");
  EXPECT_EQ(Eval<std::string>("s:Describe()"), "I am box");
  EXPECT_EQ(Eval<double>("s.side"), 3);
  EXPECT_EQ(ErrorOf("s.side = 4"), "property 'side' of Square is read-only");
  // Writing an unknown name is an error, but reading it gives nil, as the next line checks.
  EXPECT_EQ(ErrorOf("s.nothing = 4"), "Square has no property 'nothing'");
  EXPECT_EQ(Eval<bool>("s.nothing == nil"), true);
  EXPECT_EQ(Eval<int>("vorn.Square.Count()"), 3);
  Run("vorn.Square.count = 9");
  EXPECT_EQ(Square::count, 9);
  EXPECT_EQ(Eval<int>("vorn.Square.count"), 9);
  EXPECT_EQ(Eval<int>("vorn.Square.Kind.Tall"), 1);
  EXPECT_EQ(ErrorOf("vorn.Square.Kind.Wide = 2"), "enum values are read-only");
  // Uses the function from Shape's own table with self passed by hand; a Square is accepted where
  // a Shape is expected.
  EXPECT_EQ(Eval<std::string>("vorn.Shape.Describe(s)"), "I am box");
  // The static outlives the Lua state, so it is put back to 3 for another run of this test in the
  // same process.
  Square::count = 3;
}

// Area reads side, which a plain Shape does not have, so self must be checked before the C++
// function is called. With a dot instead of a colon, s.Describe(5) passes 5 itself as self.
TEST_F(ClassesTest, WrongSelfIsAClearError) {
  Run("s = vorn.Shape()");
  EXPECT_EQ(ErrorOf("vorn.Square.Area(s)"), "bad argument #1 to 'Area' (Square expected, got Shape)");
  EXPECT_EQ(ErrorOf("s.Describe(5)"), "bad argument #1 to 'Describe' (Shape expected, got number)");
}

TEST_F(ClassesTest, SharedObjectsPassBothWays) {
  auto square = std::make_shared<Square>(5);
  state_.SetGlobal("sq", square);
  EXPECT_EQ(Eval<double>("sq:Area()"), 25);
  Run("sq.name = 'from lua'");
  EXPECT_EQ(square->name, "from lua");
  // The object went in as a Square and is asked for as a Shape; the result must point to the same
  // object and not to a copy.
  auto back = state_.GetGlobal<std::shared_ptr<Shape>>("sq");
  ASSERT_TRUE(back && *back);
  EXPECT_EQ(back->get(), square.get());
  // The three owners are square, the one held for the Lua global sq, and back. The calls made in
  // between must leave no further owner behind.
  EXPECT_EQ(square.use_count(), 3);
}

TEST_F(ClassesTest, CppExceptionsBecomeLuaErrorsWithTheirText) {
  Run("ok, err = pcall(vorn.Throws, -5)");
  // pcall catches the exception as an ordinary Lua error whose value is the exact text of what(),
  // with no source position in front.
  EXPECT_EQ(state_.GetGlobal<bool>("ok"), false);
  EXPECT_EQ(state_.GetGlobal<std::string>("err"), "negative value -5");
  // The state stays usable.
  EXPECT_EQ(Eval<int>("vorn.Throws(4)"), 4);
}

TEST_F(ClassesTest, UnregisteredClassIsAnErrorNotACrash) {
  struct Unknown {};
  EXPECT_THROW(state_.SetGlobal("u", std::make_shared<Unknown>()), std::runtime_error);
  // The exception leaves SetGlobal part of the way through, so the Lua stack must be back at zero;
  // values left on it would add up over repeated failures.
  EXPECT_EQ(lua_gettop(state_.lua()), 0);
}

// Lua takes the top value as the single result, so without a check this call would appear to
// succeed and return 2.
int LyingRaw(lua_State* L) {
  lua_pushnumber(L, 1);
  lua_pushnumber(L, 2);
  return 1;  // left two values, promised one
}
int HonestRaw(lua_State* L) {
  lua_pushnumber(L, 1);
  return 1;
}

TEST_F(ClassesTest, StackGuardCatchesGlueThatBreaksItsPromise) {
  state_.Global().Raw("honest", &HonestRaw, 1).Raw("lying", &LyingRaw, 1);
  // Runs before the skip, so well-behaved raw functions are tested in builds without the stack
  // check as well.
  EXPECT_EQ(Eval<int>("honest()"), 1);
  // The check is fixed when the library is built; without it the faulty function raises no error,
  // so there is nothing to compare.
  if (!lbind::detail::kCheckStack) GTEST_SKIP() << "built without VORN_LUA_STACK_CHECK";
  EXPECT_NE(ErrorOf("lying()").find("stack imbalance in 'lying'"), std::string::npos);
}

}  // namespace

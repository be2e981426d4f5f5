/*
 * Registers classes, functions, enums and raw glue in lbind states and compares the Markdown text
 * that ApiListing makes from them. One sample registration is checked in full, while the other
 * tests build small fresh states and compare two listings with each other. Together they pin that
 * the text depends on what scripts can see, not on C++ spelling or on the order in which different
 * names are registered. A state must still be open when it is listed, and its registrations must
 * come first.
 */
#include "lbind/api_listing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "kiln/engine.h"
#include "kiln/math/vector3.h"
#include "kiln/rendering.h"
#include "lbind/lbind.h"

namespace {

// Gives the listing one member of each sort: overloads, defaults, an out value, a tuple result,
// properties and a static that returns a shared object. The bodies hardly matter, since ApiListing
// reads signatures and does not need to call them.
class Counter {
 public:
  explicit Counter(int start) : value_(start) {}
  void Add(int n) { value_ += n; }
  void AddTwice(int a, int b) { value_ += a + b; }
  std::string Format(std::string prefix, bool padded) const {
    return prefix + (padded ? " " : "") + std::to_string(value_);
  }
  // An Out parameter is not something the script passes: it leaves the argument list and comes
  // back as a further result, so this lists as TryGet(string) -> boolean, integer. The value is
  // written even when the key is empty and the function returns false.
  bool TryGet(std::string_view key, lbind::Out<int> value) const {
    *value = value_;
    return !key.empty();
  }
  std::tuple<int, std::string> Both() const { return {value_, "n"}; }
  int value() const { return value_; }
  void set_value(int v) { value_ = v; }
  std::string name() const { return "counter"; }
  static std::shared_ptr<Counter> Shared() { return std::make_shared<Counter>(0); }

 private:
  int value_;
};

double Sum(double a, double b) { return a + b; }
// Covers nil on both sides: the optional and the pointer parameter each list as nil-or-something,
// and so does the optional result.
std::optional<std::string> Find(std::optional<std::string> key, kiln::GameObject* in) {
  return in ? key : std::nullopt;
}
// A free function bound as a method: its first parameter is the self object and is left out of the
// listing, which shows only Rename(string).
void Rename(kiln::GameObject& object, std::string name) { object.set_name(std::move(name)); }
const std::string& NameOf(const kiln::Object& object) { return object.name(); }
// Bound as an operator, where both operands are listed, unlike a method's self: __mul(Vector3,
// number).
kiln::Vector3 Scaled(const kiln::Vector3& v, float s) { return v * s; }
// A raw function has no C++ signature to read, so its arguments list as "..." and its results come
// from the count given at registration: 0 lists none, 2 lists "any, any", and no count lists
// "...".
int Raw(lua_State*) { return 0; }
// Takes a class that was never registered: it passes as its opaque class.
bool HasCamera(kiln::Camera* camera) { return camera != nullptr; }

// Registers names out of order on purpose for the sorting check, for example Sum before Find. It
// takes the state by reference so that a test can go on to list it or close it.
void RegisterSample(lbind::State& state) {
  lbind::Module global = state.Global();
  lbind::Module vorn = state.ModuleAt("vorn");
  vorn.Class<Counter>("Counter")
      .Constructor<int>()
      .Method<&Counter::Add>("Add")
      .Method<&Counter::AddTwice>("Add")
      .Method<&Counter::Format>("Format", lbind::Defaults(std::string("#"), false))
      .Method<&Counter::TryGet>("TryGet")
      .Method<&Counter::Both>("Both")
      .Property<&Counter::value, &Counter::set_value>("value")
      .ReadOnly<&Counter::name>("name")
      .Static<&Counter::Shared>("Shared")
      .Enum("Mode", {{"Sync", 0}, {"Async", 1}, {"Both", 1}});
  global.Class<kiln::Object>("Object").ReadOnly<&NameOf>("name");
  global.Class<kiln::GameObject>("GameObject").Base<kiln::Object>().Method<&Rename>("Rename");
  global.Class<kiln::Vector3>("Vector3").Meta<&Scaled>("__mul");
  vorn.Function<&Sum>("Sum").Function<&Find>("Find").Function<&HasCamera>("HasCamera");
  // Info = 3 comes before Trace = 1 here, yet the listing shows Trace first: enum entries are
  // ordered by value.
  vorn.Enum("Level", {{"Info", 3}, {"Trace", 1}});
  vorn.Raw("Raw", &Raw, 0).DelegateType("Callback").Set("version", 7);
}

// The whole text for a small registration: every kind once, Lua-facing
// types, defaults, extra results, and the order.
TEST(ApiListing, ListsEveryKindWithLuaFacingTypes) {
  lbind::State state;
  RegisterSample(state);
  // The order is by byte value, so capitals come before small letters: TryGet precedes name, and
  // the Vector3 section precedes vorn. A change to the listing format has to be made in this text
  // too.
  EXPECT_EQ(lbind::ApiListing(state),
            "## `GameObject` (engine object)\n"
            "\n"
            "Base: `Object`\n"
            "\n"
            "- method `Rename(string)`\n"
            "\n"
            "## `Object` (engine object)\n"
            "\n"
            "- property `name: string` (read-only)\n"
            "\n"
            "## `Vector3` (value type)\n"
            "\n"
            "- operator `__mul(Vector3, number) -> Vector3`\n"
            "\n"
            "## `vorn`\n"
            "\n"
            "- delegate `Callback(function) -> function`\n"
            "- function `Find(nil-or-string, nil-or-GameObject) -> nil-or-string`\n"
            "- function `HasCamera(nil-or-Camera) -> boolean`\n"
            "- enum `Level`: `Trace` = 1, `Info` = 3\n"
            "- function `Raw(...)`\n"
            "- function `Sum(number, number) -> number`\n"
            "- constant `version: integer`\n"
            "\n"
            "## `vorn.Counter` (class)\n"
            "\n"
            "- method `Add(integer)`\n"
            "- method `Add(integer, integer)`\n"
            "- method `Both() -> integer, string`\n"
            "- method `Format(string = \"#\", boolean = false) -> string`\n"
            "- enum `Mode`: `Sync` = 0, `Async` = 1, `Both` = 1\n"
            "- constructor `New(integer) -> nil-or-Counter`\n"
            "- static `Shared() -> nil-or-Counter`\n"
            "- method `TryGet(string) -> boolean, integer`\n"
            "- property `name: string` (read-only)\n"
            "- property `value: integer` (read/write)\n"
            "\n");
}

void WithString(std::string) {}
void WithView(std::string_view) {}
void WithConstRef(const std::string&) {}
void WithInt(int32_t) {}
void WithLong(int64_t) {}
void WithFloat(float) {}
void WithDouble(double) {}
kiln::GameObject* ByPointer() { return nullptr; }
kiln::Ref<kiln::GameObject> ByRef() { return {}; }

// Uses a new state with the same module and function name for each F, so two listings can differ
// only through the signature of F.
template <auto F>
std::string ListingOf() {
  lbind::State state;
  state.Global().Class<kiln::GameObject>("GameObject");
  state.ModuleAt("m").Function<F>("F");
  return lbind::ApiListing(state);
}

// A C++ change that keeps what scripts see keeps the listing.
TEST(ApiListing, SameScriptViewSameText) {
  EXPECT_EQ(ListingOf<&WithString>(), ListingOf<&WithView>());
  EXPECT_EQ(ListingOf<&WithString>(), ListingOf<&WithConstRef>());
  EXPECT_EQ(ListingOf<&WithInt>(), ListingOf<&WithLong>());
  EXPECT_EQ(ListingOf<&WithFloat>(), ListingOf<&WithDouble>());
  EXPECT_EQ(ListingOf<&ByPointer>(), ListingOf<&ByRef>());
  // The two unequal pairs guard the equal ones above: a listing that left out parameter types
  // would pass those but fail here.
  EXPECT_NE(ListingOf<&WithString>(), ListingOf<&WithInt>());
  EXPECT_NE(ListingOf<&WithInt>(), ListingOf<&WithFloat>());
}

void WithOptional(std::optional<std::string>) {}

using OpArg = std::variant<std::string, int32_t, bool>;
// The typed twin of the data-bound "Op" below: Counter& is self, and the other three parameters
// follow the order of the alternatives in OpArg.
lbind::Value TypedOp(Counter&, std::string, int32_t, bool) { return {}; }

// Takes a callable because the two bindings under comparison use different registration calls; all
// else in the state stays equal.
template <class Bind>
std::string CounterListing(Bind bind) {
  lbind::State state;
  auto counter = state.ModuleAt("vorn").Class<Counter>("Counter");
  bind(counter);
  return lbind::ApiListing(state);
}

// Glue bound through the adapters, or from a table of operations, lists as
// the typed binding it replaced: the checked-in listing stays as it was.
TEST(ApiListing, AdaptersAndDataBoundMethodsListAsTheTypedForm) {
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // argument.
  EXPECT_EQ((ListingOf<lbind::As<void(lbind::NilAsEmpty<std::string_view>), &WithView>>()),
            ListingOf<&WithOptional>());
  const std::string from_data = CounterListing([](auto& counter) {
    // The list {0, 1, 2} gives one OpArg alternative per parameter: index 0 is the string, 1 the
    // integer and 2 the boolean, which yields Op(string, integer, boolean).
    counter.template VariantMethod<OpArg, lbind::Value>(
        "Op", {0, 1, 2}, [](Counter&, std::vector<OpArg>) { return lbind::Value(); });
  });
  EXPECT_EQ(from_data, CounterListing([](auto& counter) { counter.template Method<&TypedOp>("Op"); }));
  // Pins the actual text as well, since two listings that were wrong in the same way would still
  // be equal.
  EXPECT_NE(from_data.find("- method `Op(string, integer, boolean) -> any`"), std::string::npos) << from_data;
}

// Sections and members are sorted, so registering in another order gives
// the same text; overloads keep their order, which is the order calls try.
TEST(ApiListing, OrderFollowsNamesButOverloadsKeepTheirs) {
  lbind::State forward;
  forward.ModuleAt("a").Function<&WithString>("One").Function<&WithInt>("Two");
  forward.ModuleAt("b").Function<&WithFloat>("Three");
  lbind::State backward;
  backward.ModuleAt("b").Function<&WithFloat>("Three");
  backward.ModuleAt("a").Function<&WithInt>("Two").Function<&WithString>("One");
  EXPECT_EQ(lbind::ApiListing(forward), lbind::ApiListing(backward));

  lbind::State first;
  // Both states hold the same two overloads of F and differ only in which came first. Sorting
  // overloads as well would make the texts equal and hide a change in which one a call tries
  // first.
  first.ModuleAt("a").Function<&WithString>("F").Function<&WithInt>("F");
  lbind::State second;
  second.ModuleAt("a").Function<&WithInt>("F").Function<&WithString>("F");
  EXPECT_NE(lbind::ApiListing(first), lbind::ApiListing(second));
}

// The listing says what the tables hold after every registration, also
// when one replaced or added to another.
TEST(ApiListing, RegisteringAgainListsWhatScriptsGet) {
  lbind::State state;
  lbind::Module m = state.ModuleAt("m");
  // The second registration replaces the first, so R appears once, with the two results of the
  // later call.
  m.Raw("R", &Raw, 0).Raw("R", &Raw, 2);
  m.Function<&WithString>("Replaced").Raw("Replaced", &Raw);
  // The ReadOnly registration that follows uses the same name and getter but does not take the
  // setter away, so the property still lists as read/write.
  state.Global().Class<Counter>("Counter").Property<&Counter::value, &Counter::set_value>("value");
  state.Global().Class<Counter>("Counter").ReadOnly<&Counter::value>("value");
  // Counter already has a name in the global table, so this one gets a section that points to it
  // instead of a second list of members.
  m.Class<Counter>("Alias");
  EXPECT_EQ(lbind::ApiListing(state),
            "## `Counter` (class)\n"
            "\n"
            "- property `value: integer` (read/write)\n"
            "\n"
            "## `m`\n"
            "\n"
            "- function `R(...) -> any, any`\n"
            "- function `Replaced(...) -> ...`\n"
            "\n"
            "## `m.Alias`\n"
            "\n"
            "The class `Counter` under another name.\n"
            "\n");
}

void Quoted(std::string) {}

// A default's bytes reach the listing as printable ASCII: one line per
// overload, and no backtick that would end the Markdown code span.
TEST(ApiListing, DefaultTextsAreEscaped) {
  struct Case {
    std::string value;
    std::string shown;
  };
  // Other bytes outside printable ASCII, and the backtick, become a backslash and three decimal
  // digits: NUL is \000, the backtick (96) is \096 and 0xff is \255. Newline and tab keep their
  // short forms, and a quote or backslash gets a backslash before it.
  const Case cases[] = {
      {"plain", "\"plain\""},
      {std::string("a\0b", 3), "\"a\\000b\""},
      {"line\nbreak\ttab", "\"line\\nbreak\\ttab\""},
      {"`tick` \"q\" \\", "\"\\096tick\\096 \\\"q\\\" \\\\\""},
      {"\xc3\xa9\xff", "\"\\195\\169\\255\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    lbind::State state;
    state.ModuleAt("m").Function<&Quoted>("Q", lbind::Defaults(c.value));
    EXPECT_EQ(lbind::ApiListing(state), "## `m`\n\n- function `Q(string = " + c.shown + ")`\n\n");
  }
}

TEST(ApiListing, ClosedStateThrows) {
  lbind::State state;
  RegisterSample(state);
  // The state was filled first, so the exception comes from closing it and not from having nothing
  // to list.
  state.Close();
  EXPECT_THROW(lbind::ApiListing(state), std::logic_error);
}

// The beat events of the layer's own Lua code are listed once started.
TEST(ApiListing, StartedStateListsTheBeatEvents) {
  lbind::State state;
  // A state with no registrations lists as an empty string, so the events found below must come
  // from Start.
  EXPECT_EQ(lbind::ApiListing(state), "");
  state.Start();
  const std::string listing = lbind::ApiListing(state);
  for (const char* beat : {"UpdateBeat", "LateUpdateBeat", "FixedUpdateBeat"})
    EXPECT_NE(listing.find(std::string("- event `") + beat + "`: `Add(function, any)`"), std::string::npos) << listing;
}

}  // namespace

// A class's tables are made the first time a script or C++ reaches it; what
// scripts see must not depend on which way, or when, that happens.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kiln/engine.h"
#include "lbind/api_listing.h"
#include "lbind/detail/class_info.h"
#include "lbind/registry.h"
#include "lua_fixture.h"

namespace {

using lbind_test::LuaTest;

struct Animal {
  virtual ~Animal() = default;
  std::string name = "animal";
  std::string Speak() const { return name + " speaks"; }
  const std::string& get_name() const { return name; }
  void set_name(std::string n) { name = std::move(n); }
  static int Legs() { return 4; }
};
struct Dog : Animal {
  Dog() { name = "dog"; }
  std::string Fetch() const { return name + " fetches"; }
  int bones = 2;
};
std::string Describe(const Animal& a) { return "animal " + a.name; }
std::string Later(const Animal& a) { return "later " + a.name; }

// Shared by the whole process, so every state set up by RegisterZoo reads and writes this same
// value; a test that changes it has to put 5 back.
int zoo_size = 5;
int ZooSize() { return zoo_size; }
void SetZooSize(int n) { zoo_size = n; }

const std::string& NameOf(const kiln::Object& o) { return o.name(); }
std::string Tag(const kiln::GameObject& go) { return "tagged " + go.name(); }

// Registers the same classes on whichever state is given, so tests can compare states that differ
// in what has been used. Animal comes before Dog, which names it as its base.
void RegisterZoo(lbind::State& state) {
  lbind::Module vorn = state.ModuleAt("vorn");
  vorn.Class<Animal>("Animal")
      .Constructor<>()
      .Method<&Animal::Speak>("Speak")
      .Property<&Animal::get_name, &Animal::set_name>("name")
      .Static<&Animal::Legs>("Legs")
      .StaticProperty<&ZooSize, &SetZooSize>("size")
      .Enum("Diet", {{"Meat", 1}, {"Plant", 2}});
  vorn.Class<Dog>("Dog").Base<Animal>().Constructor<>().Method<&Dog::Fetch>("Fetch").Field<&Dog::bones>("bones");
  vorn.Function<&Describe>("Describe");
}

// Looks the class up by type slot and throws when it is absent, so a registration mistake fails
// the test instead of dereferencing null.
lbind::detail::ClassInfo& ClassOf(lbind::State& state, int slot) {
  lbind::detail::ClassInfo* cls = lbind::detail::FindClass(state, slot);
  if (!cls) throw std::logic_error("class not registered");
  return *cls;
}
template <class T>
bool Built(lbind::State& state) {
  // Reads the flag from the C++ record without running any script, so asking does not itself build
  // the class.
  return ClassOf(state, lbind::detail::TypeSlot<T>()).built;
}

class LazyClassesTest : public LuaTest {
 protected:
  void SetUp() override { RegisterZoo(state_); }
};

TEST_F(LazyClassesTest, RegisteringMakesNoTablesUntilAClassIsReached) {
  const lbind::detail::ClassInfo& animal = ClassOf(state_, lbind::detail::TypeSlot<Animal>());
  EXPECT_FALSE(animal.built);
  EXPECT_EQ(animal.methods_ref, LUA_NOREF);
  EXPECT_EQ(animal.metatable_ref, LUA_NOREF);
  EXPECT_NE(animal.static_ref, LUA_NOREF);  // the class table exists, so its name resolves
  EXPECT_FALSE(Built<Dog>(state_));
  EXPECT_EQ(Eval<bool>("type(vorn.Dog) == 'table' and type(vorn.Animal) == 'table'"), true);
  EXPECT_FALSE(Built<Dog>(state_));  // naming a class does not build it
  // Reading a member of the class table is the first real use and builds Animal. Dog stays
  // unbuilt, as building a base does not pull in the classes derived from it.
  EXPECT_EQ(Eval<int>("vorn.Animal.Legs()"), 4);
  EXPECT_TRUE(Built<Animal>(state_));
  EXPECT_FALSE(Built<Dog>(state_));
}

// Every first use of a class table builds it and then does what it asked.
TEST_F(LazyClassesTest, EveryFirstUseOfAClassTableSeesTheWholeClass) {
  struct Case {
    const char* first;  // the class's first use
    const char* check;  // true afterwards
  };
  // Order matters in one place: the case that expects size to be 5 runs before the one that sets
  // it to 7, because both use the same C++ global.
  const Case cases[] = {
      {"x = vorn.Animal.Legs()", "x == 4"},
      {"x = vorn.Animal.size", "x == 5"},
      {"x = vorn.Animal.Diet.Plant", "x == 2"},
      {"x = vorn.Animal.Speak", "type(x) == 'function'"},  // methods read through the class table
      {"x = vorn.Animal().name", "x == 'animal'"},
      {"x = vorn.Animal.New():Speak()", "x == 'animal speaks'"},
      {"vorn.Animal.mine = 3", "vorn.Animal.mine == 3 and rawget(vorn.Animal, 'mine') == 3"},
      {"vorn.Animal.Legs = 9", "vorn.Animal.Legs == 9"},  // a script replaces a static, as before
      {"vorn.Animal.size = 7", "vorn.Animal.size == 7"},
      {"x = vorn.Dog.Legs()", "x == 4"},
      {"x = vorn.Dog().bones", "x == 2"},
      {"x = vorn.Dog.Diet.Meat", "x == 1"},  // the base's statics, enums among them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    // A new state per case keeps the chunk a true first use; on a shared state the first case
    // would already have built Animal for the rest.
    lbind::State state;
    RegisterZoo(state);
    ASSERT_TRUE(state.DoString(c.first, "=test"));
    ASSERT_TRUE(state.DoString(std::string("ok = ") + c.check, "=test"));
    EXPECT_EQ(state.GetGlobal<bool>("ok"), true);
  }
  // One case wrote 7 through the static property into the C++ global, which outlives the states.
  zoo_size = 5;
}

TEST_F(LazyClassesTest, ErrorsOfAFirstUseAreTheBuiltClassesErrors) {
  struct Case {
    const char* code;
    const char* error;
  };
  // The texts are matched as substrings, so the position prefix and, in the size case, the start
  // of the message are left open.
  const Case cases[] = {
      {"vorn.Dog().nothing = 1", "Dog has no property 'nothing'"},
      {"vorn.Animal.Speak(5)", "bad argument #1 to 'Speak' (Animal expected, got number)"},
      {"vorn.Dog.size = 'big'", "(number expected, got string)"},
      {"vorn.Dog.Fetch(vorn.Animal())", "bad argument #1 to 'Fetch' (Dog expected, got Animal)"},
      {"vorn.Animal.Diet.Fish = 3", "enum values are read-only"},
      {"vorn.Describe(5)", "bad argument #1 to 'Describe' (Animal expected, got number)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    lbind::State state;
    RegisterZoo(state);
    std::string error;
    state.SetErrorHandler([&error](const lbind::ErrorEvent& e) {
      error = std::string(e.message);
      return e.requested;
    });
    EXPECT_FALSE(state.DoString(c.code, "=test"));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // The failed first run has already built the class, so the second run takes the built path and
    // must report the identical message, position included.
    const std::string first = error;
    EXPECT_FALSE(state.DoString(c.code, "=test"));  // now on the built class
    EXPECT_EQ(error, first);
  }
}

TEST_F(LazyClassesTest, AClassFirstReachedByPushingAnObjectFromCpp) {
  // No script has touched Dog yet: pushing the shared_ptr is what triggers the build.
  state_.SetGlobal("pet", std::make_shared<Dog>());
  EXPECT_TRUE(Built<Dog>(state_));
  EXPECT_TRUE(Built<Animal>(state_));  // built before its derived class
  EXPECT_EQ(Eval<std::string>("pet:Fetch()"), "dog fetches");
  EXPECT_EQ(Eval<std::string>("pet:Speak()"), "dog speaks");  // the base's method
  Run("pet.name = 'rex'");
  EXPECT_EQ(Eval<std::string>("pet.name"), "rex");  // the base's property
  EXPECT_EQ(Eval<int>("pet.bones"), 2);
  EXPECT_EQ(Eval<std::string>("vorn.Describe(pet)"), "animal rex");  // passes as its base
  EXPECT_EQ(Eval<int>("vorn.Dog.Legs()"), 4);  // inherited static
  EXPECT_EQ(Eval<std::string>("vorn.Animal.Speak(pet)"), "rex speaks");
}

TEST_F(LazyClassesTest, AnEngineObjectBuildsItsMostDerivedClassAndItsBases) {
  kiln::Engine engine;
  lbind::Module g = state_.Global();
  g.Class<kiln::Object>("Object").ReadOnly<&NameOf>("name");
  g.Class<kiln::GameObject>("GameObject").Base<kiln::Object>().Method<&Tag>("Tag");
  kiln::GameObject& go = engine.CreateGameObject("hero");
  EXPECT_FALSE(Built<kiln::GameObject>(state_));
  // Pushed through a base pointer: the class must be chosen from the object's real type, or Tag
  // would not be found.
  state_.SetGlobal("go", static_cast<kiln::Object*>(&go));
  EXPECT_TRUE(Built<kiln::GameObject>(state_));
  EXPECT_EQ(Eval<std::string>("go:Tag()"), "tagged hero");
  EXPECT_EQ(Eval<std::string>("go.name"), "hero");
  EXPECT_EQ(Eval<bool>("tostring(go) == 'GameObject: hero'"), true);
}

// Members and bases added after the class was built go straight in.
TEST_F(LazyClassesTest, MembersAddedAfterTheClassWasBuilt) {
  // Calling an inherited static builds Dog, and with it the base Animal, before the additions
  // below.
  EXPECT_EQ(Eval<int>("vorn.Dog.Legs()"), 4);
  ASSERT_TRUE(Built<Dog>(state_));
  lbind::Module vorn = state_.ModuleAt("vorn");
  // Reopens the registered class: Dog keeps its constructor, as the calls below show, and gains
  // the new members.
  vorn.Class<Dog>("Dog").Method<&Later>("Later").Enum("Size", {{"Small", 1}});
  // This goes to the base after Dog was built; calling Describe on a Dog below shows that a
  // derived class sees late base members too.
  vorn.Class<Animal>("Animal").Method<&Describe>("Describe");
  EXPECT_EQ(Eval<std::string>("vorn.Dog():Later()"), "later dog");
  EXPECT_EQ(Eval<std::string>("vorn.Dog():Describe()"), "animal dog");
  EXPECT_EQ(Eval<int>("vorn.Dog.Size.Small"), 1);
}

TEST_F(LazyClassesTest, AClassTableUsedFromCppIsBuilt) {
  // Asking for table() builds the class, so C++ code reading the table finds the statics already
  // in it.
  lbind::TableRef table = state_.ModuleAt("vorn").Class<Animal>("Animal").table();
  EXPECT_TRUE(Built<Animal>(state_));
  EXPECT_FALSE(table.GetFunction("Legs").empty());
  // rawget bypasses metamethods, so Legs must be stored in the class table itself and not be
  // produced by a lookup hook.
  EXPECT_EQ(Eval<bool>("rawget(vorn.Animal, 'Legs') ~= nil"), true);
}

struct Cat {
  int lives = 9;
};
int Lives(const Cat& c) { return c.lives; }
// The functions bound under one name differ in the type of their second parameter, which tells the
// overloads apart: a number picks one, a string the other.
int PickNumber(const Animal&, int n) { return n + 1; }
std::string PickText(const Animal&, std::string s) { return s + "!"; }
int OtherNumber(const Animal&, int n) { return n * 2; }
std::string OtherText(const Animal&, std::string s) { return s + "?"; }

// Waiting members of every class share one list: each class gets back its
// own members in order, each under the path it was added under (overload
// errors name it), whichever class is built first.
TEST_F(LazyClassesTest, WaitingMembersOfInterleavedClassesAndPaths) {
  for (const bool cat_first : {false, true}) {
    SCOPED_TRACE(cat_first);
    lbind::State state;
    lbind::Module a = state.ModuleAt("a");
    lbind::Module b = state.ModuleAt("b");
    // Animal is registered as a.Animal and as b.Beast, with Cat's members in between. Both paths
    // name one C++ type, so the members merge into one class: Pick gets its first overload under
    // a.Animal, Other under b.Beast.
    a.Class<Animal>("Animal").Constructor<>().Method<&PickNumber>("Pick");
    a.Class<Cat>("Cat").Constructor<>().Method<&Lives>("Lives");
    b.Class<Animal>("Beast").Method<&PickText>("Pick").Method<&OtherNumber>("Other");
    a.Class<Cat>("Cat").Enum("Mood", {{"Calm", 1}, {"Cross", 2}});
    a.Class<Animal>("Animal").Method<&OtherText>("Other").Enum("Diet", {{"Meat", 3}});
    std::string error;
    state.SetErrorHandler([&error](const lbind::ErrorEvent& e) {
      error = std::string(e.message);
      return e.requested;
    });
    const char* cat = "ok = a.Cat():Lives() == 9 and a.Cat.Mood.Cross == 2";
    // With cat_first, Cat takes its members out while Animal's are still waiting; in the other
    // pass Animal goes first and Cat is checked at the end.
    if (cat_first) {
      ASSERT_TRUE(state.DoString(cat, "=test"));
    }
    ASSERT_TRUE(state.DoString("x = a.Animal()", "=test"));
    // PickNumber gives 1 + 1 = 2 and OtherNumber 4 * 2 = 8, while the string calls need the second
    // overload of the same names. rawequal shows that both paths lead to one class table.
    ASSERT_TRUE(state.DoString("ok2 = x:Pick(1) == 2 and x:Pick('a') == 'a!' and x:Other(4) == 8 and "
                               "x:Other('b') == 'b?' and b.Beast.Diet.Meat == 3 and rawequal(a.Animal, b.Beast)",
                               "=test"));
    EXPECT_EQ(state.GetGlobal<bool>("ok2"), true);
    EXPECT_FALSE(state.DoString("x:Pick(true)", "=test"));
    EXPECT_NE(error.find("no overload of a.Animal.Pick takes (boolean)"), std::string::npos) << error;
    EXPECT_FALSE(state.DoString("x:Other(true)", "=test"));
    // Other was first added through b.Beast, so its error carries that path although x was made
    // through a.Animal.
    EXPECT_NE(error.find("no overload of b.Beast.Other takes (boolean)"), std::string::npos) << error;
    if (!cat_first) {
      ASSERT_TRUE(state.DoString(cat, "=test"));
    }
    EXPECT_EQ(state.GetGlobal<bool>("ok"), true);
  }
}

// Each state builds its own tables: one state's first use leaves the other's
// classes as they were.
TEST_F(LazyClassesTest, EachStateBuildsItsOwnClasses) {
  lbind::State other;
  RegisterZoo(other);
  // Runs on the fixture's state; the other state has the same registrations but has not been used
  // yet.
  EXPECT_EQ(Eval<std::string>("vorn.Dog():Fetch()"), "dog fetches");
  EXPECT_TRUE(Built<Dog>(state_));
  EXPECT_FALSE(Built<Dog>(other));
  ASSERT_TRUE(other.DoString("x = vorn.Dog():Speak()", "=other"));
  EXPECT_EQ(other.GetGlobal<std::string>("x"), "dog speaks");
  EXPECT_TRUE(Built<Dog>(other));
}

// The listing is the same whether or not, and in which order, classes were built.
TEST_F(LazyClassesTest, TheListingDoesNotDependOnWhatWasBuilt) {
  lbind::State untouched;
  RegisterZoo(untouched);
  // Taken while no class of this state has been used, as the reference for the two listings
  // compared below.
  const std::string before = lbind::ApiListing(untouched);
  Run("d = vorn.Dog() a = vorn.Animal.size");
  EXPECT_EQ(lbind::ApiListing(state_), before);
  lbind::State pushed;
  RegisterZoo(pushed);
  // Here the classes are built by a push from C++ instead of by a script.
  pushed.SetGlobal("pet", std::make_shared<Dog>());
  EXPECT_EQ(lbind::ApiListing(pushed), before);
}

}  // namespace

/*
 * Binds engine objects and value types to Lua and checks how handles behave while the object
 * lives, after it is destroyed and after the state is gone. SetUp registers the classes on the
 * fixture's state; the tests then create objects through the engine, push them with SetGlobal and
 * drive them from Lua chunks. A handle does not own its object: DestroyImmediate ends the object
 * while Lua still holds the handle, and using its members after that raises an error.
 */
#include "lbind/convert.h"

#include <gtest/gtest.h>

#include "kiln/assets/texture.h"
#include "kiln/engine.h"
#include "lua_fixture.h"

namespace {

using lbind_test::LuaTest;

// Scripts pass just the name; the lua_State argument is not taken from the Lua call. Needs a
// current engine, as the result of Current() is dereferenced directly.
kiln::GameObject* MakeObject(lua_State* L, std::string name) {
  (void)L;
  return &kiln::Engine::Current()->CreateGameObject(std::move(name));
}
const std::string& NameOf(const kiln::Object& o) { return o.name(); }
void Rename(kiln::Object& o, std::string name) { o.set_name(std::move(name)); }
kiln::Transform* ParentOf(const kiln::Transform& t) { return t.parent(); }
void MoveBy(kiln::Transform& t, const kiln::Vector3& d) { t.set_localPosition(t.localPosition() + d); }

class EngineObjectsTest : public LuaTest {
 protected:
  void SetUp() override {
    lbind::Module g = state_.Global();
    lbind::RegisterValueTypes(g);
    g.Class<kiln::Object>("Object")
        .Property<&NameOf, &Rename>("name")
        .Method<&kiln::Object::GetInstanceID>("GetInstanceID");
    g.Class<kiln::GameObject>("GameObject")
        .Base<kiln::Object>()
        .Static<&MakeObject>("New")
        .Method<&kiln::GameObject::SetActive>("SetActive")
        .ReadOnly<&kiln::GameObject::activeSelf>("activeSelf")
        .ReadOnly<&kiln::GameObject::transform>("transform");
    g.Class<kiln::Component>("Component").Base<kiln::Object>().ReadOnly<&kiln::Component::gameObject>("gameObject");
    g.Class<kiln::Transform>("Transform")
        .Base<kiln::Component>()
        .ReadOnly<&ParentOf>("parent")
        .Property<&kiln::Transform::localPosition, &kiln::Transform::set_localPosition>("localPosition")
        .Method<&MoveBy>("MoveBy");  // an extension method
  }
  // A derived member is destroyed before the base's members, so the engine goes away while the
  // fixture's state_ still exists and may hold handles to its objects.
  kiln::Engine engine_;
};

TEST_F(EngineObjectsTest, ObjectsPassAsTheirMostDerivedClass) {
  kiln::GameObject& go = engine_.CreateGameObject("hero");
  state_.SetGlobal("go", &go);
  EXPECT_EQ(Eval<std::string>("go.name"), "hero");
  EXPECT_EQ(Eval<std::string>("go.transform.gameObject.name"), "hero");
  EXPECT_EQ(Eval<bool>("go.transform.gameObject == go"), true);
  // Equality could come from a metamethod; rawequal shows that reaching the same object by another
  // way yields the very same Lua value.
  EXPECT_EQ(Eval<bool>("rawequal(go.transform.gameObject, go)"), true);
  Run("go.name = 'villain' go:SetActive(false)");
  EXPECT_EQ(go.name(), "villain");
  EXPECT_FALSE(go.activeSelf());
  EXPECT_EQ(Eval<int>("go:GetInstanceID()"), go.GetInstanceID());
  EXPECT_EQ(Eval<bool>("go.transform.parent == nil"), true);
  Run("go2 = GameObject.New('made in lua')");
  EXPECT_TRUE(engine_.Find("made in lua"));
}

TEST_F(EngineObjectsTest, ValueTypesAndExtensionMethods) {
  kiln::GameObject& go = engine_.CreateGameObject("hero");
  state_.SetGlobal("t", &go.transform());
  // (1, 2, 3) plus (1, 1, 1) * 2 gives (3, 4, 5). MoveBy is a free function whose first parameter
  // receives t.
  Run("t.localPosition = Vector3.New(1, 2, 3) t:MoveBy(Vector3.New(1, 1, 1) * 2)");
  EXPECT_EQ(go.transform().localPosition(), kiln::Vector3(3, 4, 5));
  EXPECT_EQ(Eval<std::string>("tostring(t.localPosition + Vector3.one)"), "(4.00, 5.00, 6.00)");
  EXPECT_EQ(Eval<bool>("-Vector3.New(1, 0, 0) == Vector3.New(-1, 0, 0)"), true);
  // With the number on the left, 2 * (3, 4, 0) is (6, 8, 0), whose magnitude is 10.
  EXPECT_EQ(Eval<double>("(2 * Vector3.New(3, 4, 0)).magnitude"), 10);
  EXPECT_EQ(Eval<double>("Vector3.New().x"), 0);
  Run("v = Vector3.New(1, 2, 3) v.x = 10");
  EXPECT_EQ(Eval<double>("v.x"), 10);
  EXPECT_EQ(Eval<double>("(Quaternion.identity * Vector3.New(0, 0, 1)).z"), 1);
  // Alpha falls back to 1 when three components are given.
  EXPECT_EQ(Eval<double>("Color.New(1, 0, 0).a"), 1);
  EXPECT_EQ(ErrorOf("return Vector3.New(1, 2, 3) * 'x'"), "no overload of Vector3.__mul takes (Vector3, string)");
}

TEST_F(EngineObjectsTest, DestroyedObjectRaisesAClearError) {
  kiln::GameObject& go = engine_.CreateGameObject("doomed");
  state_.SetGlobal("go", &go);
  // Takes the transform handle while the object is alive, because reading go.transform later would
  // raise for go instead.
  Run("t = go.transform");
  engine_.DestroyImmediate(&go);
  EXPECT_EQ(ErrorOf("go:SetActive(true)"), "object of type GameObject has been destroyed");
  EXPECT_EQ(ErrorOf("return go.name"), "object of type GameObject has been destroyed");
  EXPECT_EQ(ErrorOf("return t.localPosition"), "object of type Transform has been destroyed");
  EXPECT_EQ(Eval<std::string>("tostring(go)"), "null");
  // Two destroyed objects compare equal (both read as null); a live one is
  // never equal to a destroyed one.
  kiln::GameObject& other = engine_.CreateGameObject("other");
  state_.SetGlobal("other", &other);
  EXPECT_EQ(Eval<bool>("go == other"), false);
  engine_.DestroyImmediate(&other);
  EXPECT_EQ(Eval<bool>("go == other"), true);
  // Handing a destroyed object back to C++ gives a null handle.
  EXPECT_EQ(state_.GetGlobal<kiln::Ref<kiln::GameObject>>("go").value_or(kiln::Ref<kiln::GameObject>()), nullptr);
}

TEST_F(EngineObjectsTest, PushingADestroyedObjectGivesNil) {
  kiln::GameObject& go = engine_.CreateGameObject("gone");
  kiln::Ref<kiln::GameObject> ref(&go);
  engine_.DestroyImmediate(&go);
  // The Ref is pushed after its target died, so the conversion has to notice this and push nil
  // rather than a dead handle.
  state_.SetGlobal("x", ref);
  EXPECT_EQ(Eval<bool>("x == nil"), true);
}

struct Marker : kiln::Behaviour {
  int hits = 0;
};
void Hit(Marker& m) { ++m.hits; }

TEST_F(EngineObjectsTest, UnregisteredEngineTypesPassAsOpaqueHandles) {
  // Only the function is bound; Marker itself has no class registration.
  state_.Global().Function<&Hit>("Hit");
  Marker& marker = engine_.CreateGameObject("m").AddComponent<Marker>();
  state_.SetGlobal("marker", &marker);
  Run("Hit(marker) Hit(marker)");
  EXPECT_EQ(marker.hits, 2);
  // Marker has no registered members to look up, and reading one gives nil instead of an error.
  EXPECT_EQ(Eval<bool>("marker.anything == nil"), true);
  EXPECT_EQ(ErrorOf("Hit(5)"), "bad argument #1 to 'Hit' (Marker expected, got number)");
  // Destroying the game object takes its component along, so the marker handle goes dead too.
  engine_.DestroyImmediate(&marker.gameObject());
  EXPECT_EQ(ErrorOf("Hit(marker)"), "object of type Marker has been destroyed");
}

TEST_F(EngineObjectsTest, MembersInheritedFromABaseTakeTheClassTheyAreBoundOn) {
  // Texture has no class here and Texture2D declares no base: members it
  // inherits must still take a Texture2D as self, not ask for the base and
  // refuse the texture ("object expected, got Texture2D").
  state_.Global()
      .Class<kiln::Texture2D>("Texture2D")
      .ReadOnly<&kiln::Texture2D::width>("width")
      .ReadOnly<&kiln::Texture2D::height>("height")
      .Field<&kiln::Texture2D::filterMode>("filterMode")
      .Property<&kiln::Texture2D::name, &kiln::Texture2D::set_name>("name")
      .Method<&kiln::Texture2D::GetInstanceID>("GetInstanceID");
  auto& texture = engine_.CreateObject<kiln::Texture2D>("picture", 7, 3);
  state_.SetGlobal("t", &texture);
  // 7 * 10 + 3 = 73, so swapped width and height would show up as 37.
  EXPECT_EQ(Eval<int>("t.width * 10 + t.height"), 73);
  // The Lua number 0 is converted to the enum, giving Point.
  Run("t.filterMode = 0 t.name = 'renamed'");
  EXPECT_EQ(texture.filterMode, kiln::FilterMode::Point);
  EXPECT_EQ(texture.name(), "renamed");
  EXPECT_EQ(Eval<int>("t:GetInstanceID()"), texture.GetInstanceID());
  // Other objects are still refused, by the class the member is bound on.
  Run("go = GameObject.New('not a texture')");
  // Called through the class table so that a GameObject can be given as self.
  EXPECT_EQ(ErrorOf("return Texture2D.GetInstanceID(go)"),
            "bad argument #1 to 'GetInstanceID' (Texture2D expected, got GameObject)");
}

TEST_F(EngineObjectsTest, CollectedHandleIsMadeAgain) {
  kiln::GameObject& go = engine_.CreateGameObject("again");
  state_.SetGlobal("go", &go);
  // Lua finalises a userdata in one full collection and frees it in the next, hence the two calls.
  // The push that follows must not find a stale handle.
  Run("go = nil collectgarbage() collectgarbage()");
  state_.SetGlobal("go", &go);
  EXPECT_EQ(Eval<std::string>("go.name"), "again");
}

TEST_F(EngineObjectsTest, ObjectOutlivingTheStateIsFine) {
  // A separate state on the heap can be destroyed before the engine and its object, the reverse of
  // the fixture's order.
  auto state = std::make_unique<lbind::State>();
  lbind::Module g = state->Global();
  g.Class<kiln::Object>("Object");
  g.Class<kiln::GameObject>("GameObject").Base<kiln::Object>();
  kiln::GameObject& go = engine_.CreateGameObject("survivor");
  state->SetGlobal("go", &go);
  state.reset();
  EXPECT_TRUE(go.alive());
  engine_.DestroyImmediate(&go);
}

}  // namespace

// Templates come in packages: what they say of a component is checked, and
// a wrong value is a clear logged error, never a crash or a half-built UI.
#include "quarl/ui_behaviour.h"

#include <gtest/gtest.h>

#include <string>

#include "quarl/ui_atlas.h"
#include "quarl/ui_button.h"
#include "quarl/ui_panel.h"
#include "quarl/ui_sprite.h"
#include "quarl_fixture.h"

namespace vorn_test {
namespace {

using nlohmann::json;

// Makes copies from JSON templates and reads the logged problems that the base fixture collects.
// The tests cover values of the wrong type or range, links that cannot be resolved, and copying an
// object whose fields were set in code.
class QuarlTemplates : public QuarlFixture {
 protected:
  // The smallest template there is use for here: one object named "t" with one component, so a
  // logged problem can come only from the given properties.
  json One(const std::string& type, json properties) {
    return {{"name", "t"}, {"components", {{{"type", type}, {"properties", std::move(properties)}}}}};
  }
};

TEST_F(QuarlTemplates, WrongValuesAreClearErrors) {
  // A live object of the wrong type. Its id resolves, so the atlas case below fails on the type
  // and not on a missing object.
  const int material = engine.CreateObject<kiln::Material>("m").GetInstanceID();
  struct Case {
    const char* type;
    json properties;
    const char* error;
  };
  // 2147483648 is one more than the largest 32-bit integer, and 1e20 is a whole number far outside
  // the range. A colour of two entries fails by its length; one of three passes that check, so its
  // "g" is caught as not being a number. A boolean is not accepted as an integer.
  const Case cases[] = {
      {"UIWidget", {{"depth", "x"}}, "depth: expected a 32-bit integer"},
      {"UIWidget", {{"depth", 1e20}}, "depth: expected a 32-bit integer"},
      {"UIWidget", {{"width", 2147483648LL}}, "width: expected a 32-bit integer"},
      {"UIWidget", {{"pivot", 9}}, "pivot: expected a value 0..8"},
      {"UIWidget", {{"color", {1, 2}}}, "color: expected an array of 4 numbers"},
      {"UIWidget", {{"color", {1, "g", 1}}}, "color: expected numbers"},
      {"UIPanel", {{"clipping", -1}}, "clipping: expected a value 0..2"},
      {"UIPanel", {{"baseClipRegion", {1, 2, 3}}}, "baseClipRegion: expected an array of 4 numbers"},
      {"UISprite", {{"atlas", {{"$id", material}}}}, "atlas: expected an object of another type"},
      {"UISprite", {{"atlas", "common"}}, "atlas: expected an object link"},
      {"UISprite", {{"atlas", {{"$path", 5}}}}, "atlas: expected a path string"},
      {"UISprite", {{"spriteName", 3}}, "spriteName: expected a string"},
      {"UIButton", {{"onClick", {{{"target", nullptr}}}}}, "onClick: expected {\"method\": name}"},
      {"UIButton", {{"onClick", "OnClick"}}, "onClick: expected an array of delegates"},
      {"UIAtlas", {{"sprites", {{{"name", "a"}, {"border", {1, 2, -3, 4}}}}}}, "sprites: border: integers"},
      {"UIAtlas", {{"sprites", {{{"x", 1}}}}}, "sprites: expected {\"name\": ...}"},
      {"UILabel", {{"fontSize", true}}, "fontSize: expected a 32-bit integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // Cleared for each case, so an error left by the one before cannot satisfy the check.
    problems.clear();
    kiln::GameObject& copy = Instantiate(One(c.type, c.properties), engine.CreateGameObject("parent"));
    EXPECT_TRUE(problems.Contains(c.error)) << (problems.empty() ? "nothing logged" : problems.front());
    // A bad property costs just that property: the copy is still made and carries its component.
    EXPECT_NE(copy.GetComponent(c.type), nullptr) << "the component is still there";
  }
}

TEST_F(QuarlTemplates, LinksThatLeadNowhereAreReportedWhenTheCopyWakes) {
  struct Case {
    std::string path;
  };
  // Names that do not exist, a climb past the top, and child indexes that are too large, negative
  // or not numbers. The long run of slashes has only empty steps, so it ends where it began, at
  // the copy itself, and is no error.
  const Case cases[] = {{"../nope"}, {"../../../../../../../../.."}, {"#99"}, {"#-1"}, {"#x"}, {std::string(100000, '/')}};
  for (const Case& c : cases) {
    problems.clear();
    kiln::GameObject& copy =
        Instantiate(One("UIButton", {{"tweenTarget", {{"$path", c.path}}}}), engine.CreateGameObject("parent"));
    EXPECT_EQ(copy.GetComponent<quarl::UIButton>()->tweenTarget.get(), c.path.front() == '/' ? &copy : nullptr);
    if (c.path.front() != '/') {
      EXPECT_TRUE(problems.Contains("nothing of that kind at")) << c.path;
    }
  }
  // A link to an object of the wrong kind is empty too.
  problems.clear();
  // "." leads to the copy, which exists but has no atlas on it. The link stays null and the log
  // names the component and the field.
  kiln::GameObject& copy = Instantiate(One("UISprite", {{"atlas", {{"$path", "."}}}}), engine.CreateGameObject("p"));
  EXPECT_EQ(copy.GetComponent<quarl::UISprite>()->atlas(), nullptr);
  EXPECT_TRUE(problems.Contains("UISprite.atlas"));
}

TEST_F(QuarlTemplates, CopiesOfLiveObjectsKeepWhatWasSet) {
  kiln::GameObject& go = engine.CreateGameObject("panel");
  auto& panel = go.AddComponent<quarl::UIPanel>();
  panel.set_depth(7);
  panel.clipping = quarl::UIPanel::Clipping::SoftClip;
  panel.baseClipRegion = {1, 2, 300, 400};
  panel.set_clipOffset({5, 6});
  // The offsets are left 1, bottom 2, right 3, top 4, and the target stands outside the object
  // that is copied.
  panel.SetAnchor(&engine.CreateGameObject("outside"), 1, 2, 3, 4);
  auto& sprite = Child(go, "s").AddComponent<quarl::UISprite>();
  sprite.SetDimensions(30, 40);
  sprite.set_pivot(quarl::Pivot::TopRight);
  sprite.set_spriteName("x");
  sprite.type = quarl::UISprite::Type::Sliced;
  kiln::GameObject& copy = quarl::AddChild(engine.CreateGameObject("parent"), go);
  auto& p = *copy.GetComponent<quarl::UIPanel>();
  EXPECT_EQ(p.depth(), 7);
  EXPECT_EQ(p.clipping, quarl::UIPanel::Clipping::SoftClip);
  EXPECT_EQ(p.clipOffset(), kiln::Vector2(5, 6));
  // Links into the copied tree are turned to the copy, but this target has no counterpart there,
  // so both panels share it.
  EXPECT_EQ(p.leftAnchor.target.get(), panel.leftAnchor.target.get()) << "a link outside the copy stays";
  EXPECT_EQ(p.topAnchor.absolute, 4);
  auto& s = *copy.transform().Find("s")->gameObject().GetComponent<quarl::UISprite>();
  EXPECT_EQ(s.width(), 30);
  EXPECT_EQ(s.pivot(), quarl::Pivot::TopRight);
  EXPECT_EQ(s.spriteName(), "x");
  EXPECT_EQ(s.type, quarl::UISprite::Type::Sliced);
  // Copying writes the values of the live object back in, and none of them may be rejected on the
  // way.
  EXPECT_TRUE(problems.empty());
}

}  // namespace
}  // namespace vorn_test

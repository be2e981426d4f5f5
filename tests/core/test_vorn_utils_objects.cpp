#include "core/vorn_utils.h"

#include <string>
#include <vector>

#include "vorn_utils_fixture.h"

namespace vorn_test {
namespace {

using vorn::VornUtils;

class VornUtilsObjects : public VornUtilsFixture {
 protected:
  kiln::GameObject& Object(const std::string& name, kiln::GameObject* parent = nullptr) {
    kiln::GameObject& go = engine.CreateGameObject(name);
    if (parent) go.transform().SetParent(&parent->transform(), false);
    return go;
  }
  // n0 under n1 under ... under n{depth}.
  kiln::GameObject& Chain(int depth, const std::string& top) {
    kiln::GameObject* parent = &Object(top);
    for (int i = depth - 1; i >= 0; --i) parent = &Object("n" + std::to_string(i), parent);
    return *parent;
  }
};

TEST_F(VornUtilsObjects, HierarchyPaths) {
  kiln::GameObject& layer = Object("WindowLayer_2");
  kiln::GameObject& panel = Object("Panel", &Object("Inner", &layer));
  kiln::GameObject& btn = Object("Btn", &panel);
  struct Case {
    std::string got;
    std::string expected;
  };
  const Case cases[] = {
      {VornUtils::GetFullPath(&btn), "Btn/Panel/Inner"},
      {VornUtils::GetChildPath(&btn, "WindowLayer_2"), "Inner/Panel/Btn"},
      {VornUtils::GetChildPath(&btn, "Inner"), "Panel/Btn"},
      {VornUtils::GetFullPath(&Object("Solo")), "Solo"},
      {VornUtils::GetFullPath(nullptr), ""},
      {VornUtils::GetChildPath(nullptr, "x"), ""},
      // Twelve ancestors and no window layer: the object and its ten nearest.
      {VornUtils::GetFullPath(&Chain(12, "top")), "n0/n1/n2/n3/n4/n5/n6/n7/n8/n9/n10"},
      {VornUtils::GetChildPath(&Chain(12, "top"), "none"), "n10/n9/n8/n7/n6/n5/n4/n3/n2/n1/n0"},
      // The marker may stand anywhere in the name.
      {VornUtils::GetFullPath(&Object("Leaf", &Object("Top_WindowLayer_9"))), "Leaf"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST_F(VornUtilsObjects, DeepSearchPrefersTheNearestMatch) {
  kiln::GameObject& root = Object("Root");
  kiln::GameObject& a = Object("A", &root);
  kiln::GameObject& deep_target = Object("Target", &Object("Deep", &a));
  kiln::GameObject& b = Object("B", &root);
  kiln::GameObject& near_target = Object("Target", &b);
  // A's subtree is searched first, but its match is two levels down; the
  // search goes child by child, so A's deep match still wins over B's.
  EXPECT_EQ(VornUtils::FindDeepChild(&root.transform(), "Target"), &deep_target.transform());
  EXPECT_EQ(VornUtils::FindDeepChild(&b.transform(), "Target"), &near_target.transform());
  kiln::GameObject& direct = Object("Target", &root);  // a direct match beats both
  EXPECT_EQ(VornUtils::FindDeepChild(&root.transform(), "Target"), &direct.transform());
  EXPECT_EQ(VornUtils::FindDeepChild(&root.transform(), "Deep/Target"), &deep_target.transform());
  EXPECT_EQ(VornUtils::FindDeepChild(&root.transform(), "Nothing"), nullptr);
  EXPECT_EQ(VornUtils::FindDeepChild(nullptr, "Target"), nullptr);
  EXPECT_EQ(VornUtils::FindChild(&root.transform(), "B"), &b.transform());
  EXPECT_EQ(VornUtils::FindChild(&root.transform(), "Deep"), nullptr);  // direct children only
}

TEST_F(VornUtilsObjects, CreateFindAndReparent) {
  kiln::GameObject* made = VornUtils::CreateGameObject("Made");
  ASSERT_NE(made, nullptr);
  made->set_tag("Special");
  EXPECT_EQ(VornUtils::FindGameObject("Special"), made);
  made->SetActive(false);
  EXPECT_EQ(VornUtils::FindGameObject("Special"), nullptr);  // active objects only

  kiln::GameObject& parent = Object("Parent");
  parent.transform().set_localScale({2, 2, 2});
  parent.transform().set_position({5, 0, 0});
  kiln::GameObject& child = Object("Child");
  child.transform().set_position({1, 1, 1});
  VornUtils::SetTransformParent(&child.transform(), &parent.transform());
  EXPECT_EQ(child.transform().parent(), &parent.transform());
  EXPECT_EQ(child.transform().localScale(), kiln::Vector3::one);
  EXPECT_EQ(child.transform().localPosition(), kiln::Vector3(-2, 0.5f, 0.5f));  // placement kept, then scale one
}

}  // namespace
}  // namespace vorn_test

#include "core/transform_ext.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/input_static_ext.h"
#include "core/wrap_transform_ext.h"
#include "core/object_ext.h"
#include "core/string_mapping_data.h"
#include "kiln/engine.h"
#include "lbind/lbind.h"
#include "support/log_capture.h"

namespace vorn_test {
namespace {

using vorn::ComponentExt;
using vorn::GameObjectExt;
using vorn::TransformExt;

class Marker : public kiln::Behaviour {};
class OtherMarker : public kiln::Behaviour {};

class TransformExtTest : public ::testing::Test {
 protected:
  TransformExtTest() {
    engine.MakeCurrent();
    engine.types().Register<Marker>("Marker");
    engine.types().Register<OtherMarker>("OtherMarker");
    root = &engine.CreateGameObject("Root").transform();
    a = Child(*root, "a");
    b = Child(*a, "b");
    b->gameObject().AddComponent<Marker>();
  }
  kiln::Transform* Child(kiln::Transform& parent, const std::string& name) {
    kiln::Transform& t = engine.CreateGameObject(name).transform();
    t.SetParent(&parent, false);
    return &t;
  }
  kiln::Engine engine;
  kiln::Transform* root = nullptr;
  kiln::Transform* a = nullptr;
  kiln::Transform* b = nullptr;
};

void ExpectNear(float x, float y, float z, kiln::Vector3 expected) {
  EXPECT_NEAR(x, expected.x, 1e-4f);
  EXPECT_NEAR(y, expected.y, 1e-4f);
  EXPECT_NEAR(z, expected.z, 1e-4f);
}

TEST_F(TransformExtTest, LookupsByPathAndByCachedString) {
  vorn::StringMappingData::AddLuaCacheString("a/b");   // 0
  vorn::StringMappingData::AddLuaCacheString("Marker");  // 1
  struct Case {
    const char* path;
    kiln::Transform* expected;
  };
  const Case cases[] = {{"a", a}, {"a/b", b}, {"b", nullptr}, {"a/c", nullptr}, {"", nullptr}};
  for (const auto& c : cases) EXPECT_EQ(TransformExt::NodeByName(*root, c.path), c.expected) << c.path;
  EXPECT_EQ(TransformExt::NodeByName(*root, 0), b);
  EXPECT_EQ(TransformExt::NodeByName(*root, 99), nullptr);  // unregistered: the empty path
  EXPECT_NE(TransformExt::ComponentByName(*root, "a/b", "Marker"), nullptr);
  EXPECT_NE(TransformExt::ComponentByName(*root, 0, 1), nullptr);
  EXPECT_NE(TransformExt::ComponentByName<Marker>(*root, "a/b"), nullptr);
  EXPECT_EQ(TransformExt::ComponentByName(*root, "a/missing", "Marker"), nullptr);
  EXPECT_EQ(TransformExt::ComponentByName(*root, "a", "Marker"), nullptr);
  EXPECT_EQ(TransformExt::ComponentByName(*root, "a/b", "NoSuchType"), nullptr);
  EXPECT_EQ(ComponentExt::NodeByName(b->gameObject().transform(), "b"), nullptr);
  EXPECT_EQ(GameObjectExt::NodeByName(root->gameObject(), "a/b"), b);
}

TEST_F(TransformExtTest, ComponentsAreAttachedOnceAndRemoved) {
  auto& first = TransformExt::AttachComponent<OtherMarker>(*a);
  auto& second = TransformExt::AttachComponent<OtherMarker>(*a);
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(a->gameObject().GetComponents<OtherMarker>().size(), 1u);
  EXPECT_EQ(TransformExt::AttachComponent(*a, "Marker"), TransformExt::AttachComponent(*a, "Marker"));
  EXPECT_EQ(TransformExt::ComponentsByName(*a, "Marker").size(), 1u);
  EXPECT_EQ(TransformExt::GetComponent(*a, "OtherMarker"), &first);
  TransformExt::RemoveComponent<OtherMarker>(*a);
  engine.step(0.02);  // destroys land at the end of the frame
  EXPECT_EQ(a->gameObject().GetComponent<OtherMarker>(), nullptr);
  TransformExt::RemoveComponent(*a, "Marker");
  TransformExt::RemoveComponent(*a, "Marker");  // none left: nothing
  engine.step(0.02);
  EXPECT_EQ(TransformExt::GetComponent(*a, "Marker"), nullptr);
  EXPECT_EQ(TransformExt::AddComponent(*a, "NoSuchType"), nullptr);
}

TEST_F(TransformExtTest, AddPositionAlongWorldOrParentAxes) {
  root->set_localRotation(kiln::Quaternion::Euler(0, 90, 0));
  root->set_localScale({2, 2, 2});
  TransformExt::AddPosition(*a, 1, 0, 0, false);
  float x, y, z;
  TransformExt::GetPosition(*a, x, y, z);
  ExpectNear(x, y, z, {1, 0, 0});
  const kiln::Vector3 before = a->position();
  TransformExt::AddPosition(*a, 1, 0, 0, true);  // along the rotated, scaled parent's x
  const kiln::Vector3 moved = a->position() - before;
  const kiln::Vector3 parent_x = root->TransformVector({1, 0, 0});
  ExpectNear(moved.x, moved.y, moved.z, parent_x);
  EXPECT_NEAR(parent_x.magnitude(), 2.0f, 1e-4f);
  EXPECT_NEAR(parent_x.x, 0.0f, 1e-4f);
  TransformExt::GetLossyScale(*b, x, y, z);
  ExpectNear(x, y, z, {2, 2, 2});
}

TEST_F(TransformExtTest, PointsRoundTripAndEulerAnglesComeBack) {
  root->set_position({3, 4, 5});
  root->set_localRotation(kiln::Quaternion::Euler(10, 20, 30));
  float x, y, z, lx, ly, lz;
  TransformExt::TransformPoint(*a, 1, 2, 3, x, y, z);
  TransformExt::InverseTransformPoint(*a, x, y, z, lx, ly, lz);
  ExpectNear(lx, ly, lz, {1, 2, 3});
  const kiln::Vector3 back = TransformExt::InverseTransformPoint(*a, kiln::Vector3{x, y, z});
  ExpectNear(back.x, back.y, back.z, {1, 2, 3});
  TransformExt::SetLocalEulerAngles(*b, 10, 45, 0);
  TransformExt::GetLocalEulerAngles(*b, x, y, z);
  ExpectNear(x, y, z, {10, 45, 0});
  TransformExt::MulScale(*b, 2, 3, 4);
  TransformExt::MulScale(*b, 0.5f, 1, 1);
  TransformExt::GetLocalScale(*b, x, y, z);
  ExpectNear(x, y, z, {1, 3, 4});
}

TEST_F(TransformExtTest, RotationsAreNormalisedAndZeroGivesIdentity) {
  struct Case {
    float x, y, z, w;
    kiln::Quaternion expected;
  };
  const float h = std::sqrt(0.5f);
  const Case cases[] = {
      {0, 0, 0, 2, kiln::Quaternion::identity},
      {0, 0, 0, 0, kiln::Quaternion::identity},
      {0, 3, 0, 3, kiln::Quaternion(0, h, 0, h)},
      {NAN, 0, 0, 1, kiln::Quaternion::identity},
  };
  for (const auto& c : cases) {
    TransformExt::SetLocalRotation(*b, c.x, c.y, c.z, c.w);
    float x, y, z, w;
    TransformExt::GetLocalRotation(*b, x, y, z, w);
    EXPECT_NEAR(x, c.expected.x, 1e-5f);
    EXPECT_NEAR(y, c.expected.y, 1e-5f);
    EXPECT_NEAR(z, c.expected.z, 1e-5f);
    EXPECT_NEAR(w, c.expected.w, 1e-5f);
    TransformExt::SetRotation(*b, c.x, c.y, c.z, c.w);
    TransformExt::GetRotation(*b, x, y, z, w);
    EXPECT_NEAR(std::fabs(x * c.expected.x + y * c.expected.y + z * c.expected.z + w * c.expected.w), 1.0f, 1e-4f);
  }
}

TEST_F(TransformExtTest, ForwardOfZeroKeepsTheRotationAndLogs) {
  vorn_test::LogCapture warnings(engine, {kiln::LogType::Warning});
  TransformExt::SetForward(*b, 1, 0, 0);
  const kiln::Vector3 forward = b->forward();
  ExpectNear(forward.x, forward.y, forward.z, {1, 0, 0});
  TransformExt::SetForward(*b, 0, 0, 0);
  const kiln::Vector3 kept = b->forward();
  ExpectNear(kept.x, kept.y, kept.z, {1, 0, 0});
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("SetForward"), std::string::npos);
}

TEST_F(TransformExtTest, ObjectNamesFromTheCache) {
  vorn::StringMappingData::AddLuaCacheString("Renamed");
  TransformExt::SetObjectName(*b, 0);
  EXPECT_EQ(b->gameObject().name(), "Renamed");
  TransformExt::SetObjectName(*b, 7);  // unregistered: the empty text
  EXPECT_EQ(b->gameObject().name(), "");
}

TEST_F(TransformExtTest, AxesByCachedName) {
  vorn::StringMappingData::AddLuaCacheString("Horizontal");
  engine.input().SetAxis("Horizontal", 0.5f);
  engine.input().SetAxis("Mouse ScrollWheel", -1);
  engine.input().SetAxis("", 3);
  EXPECT_FLOAT_EQ(vorn::InputStaticExt::GetAxis(0), 0.5f);
  EXPECT_FLOAT_EQ(vorn::InputStaticExt::GetAxis(5), 0.0f);  // unregistered: the empty name gives 0
  EXPECT_FLOAT_EQ(vorn::InputStaticExt::GetMouseScrollWheelAxis(), -1.0f);
}

TEST_F(TransformExtTest, ScriptsCallThemAsMethods) {
  lbind::State lua;
  vorn::RegisterTransformExt(lua);
  lua.SetGlobal("root", root);
  lua.SetGlobal("go", &root->gameObject());
  lua.SetGlobal("marker", static_cast<kiln::Component*>(b->gameObject().GetComponent<Marker>()));
  ASSERT_TRUE(lua.DoString(R"(
    root:SetLocalPosition(1, 2, 3)
    px, py, pz = root:GetLocalPosition()
    found = root:NodeByName("a/b") ~= nil
    missing = root:NodeByName("a/zz") == nil
    go:SetPosition(4, 5, 6)
    gx = go:GetPosition()
    marker:SetLocalScale(2, 2, 2)
    local sx = marker:GetLocalScale()
    mscale = sx
    rx, ry, rz, rw = root:GetRotation()
    attached = marker:AttachComponent("OtherMarker") ~= nil
  )", "=test"));
  EXPECT_EQ(lua.GetGlobal<float>("py"), 2.0f);
  EXPECT_EQ(lua.GetGlobal<bool>("found"), true);
  EXPECT_EQ(lua.GetGlobal<bool>("missing"), true);
  EXPECT_EQ(lua.GetGlobal<float>("gx"), 4.0f);
  EXPECT_EQ(lua.GetGlobal<float>("mscale"), 2.0f);
  EXPECT_EQ(lua.GetGlobal<float>("rw"), 1.0f);
  EXPECT_EQ(lua.GetGlobal<bool>("attached"), true);
  // The members a receiver lacks are not offered.
  EXPECT_FALSE(lua.DoString("go:AddPosition(1, 0, 0, false)", "=test"));
  EXPECT_FALSE(lua.DoString("marker:SetForward(1, 0, 0)", "=test"));
}

}  // namespace
}  // namespace vorn_test

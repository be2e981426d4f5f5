/*
 * Checks ray and overlap queries in 3D and 2D, and the camera rays that can feed them. Each test
 * fills its own Engine with colliders, mostly through Place, then runs static queries that take
 * the engine and use the colliders' current transforms, layers and flags. No simulation step is
 * run between moving an object and asking about it. Ray hits come by distance, 3D overlaps by
 * creation and 2D overlaps by z, and scenes are built in an order that tells these apart.
 */
#include "kiln/physics.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "kiln/colliders.h"
#include "kiln/colliders_2d.h"
#include "kiln/engine.h"
#include "kiln/physics_2d.h"
#include "kiln/physics_settings.h"
#include "kiln/rendering.h"

namespace {

using kiln::Ray;
using kiln::Vector3;

// Makes a named object at a world position and returns its new collider or camera. Rotation and
// scale keep their defaults; tests change them afterwards through the component's transform.
template <class T>
T& Place(kiln::Engine& engine, const std::string& name, const Vector3& position) {
  auto& go = engine.CreateGameObject(name);
  go.transform().set_position(position);
  return go.AddComponent<T>();
}

TEST(PhysicsRaycast, HitsComeNearestFirstWithTheirRecords) {
  kiln::Engine engine;
  // Made far to near, so the order is the distance's, not the making's.
  auto& far_box = Place<kiln::BoxCollider>(engine, "far", {0, 0, 20});
  auto& mid_sphere = Place<kiln::SphereCollider>(engine, "mid", {0, 0, 10});
  auto& near_capsule = Place<kiln::CapsuleCollider>(engine, "near", {0, 0, 5});
  const Ray ray({0, 0, 0}, Vector3::forward);
  auto hits = kiln::Physics::RaycastAll(engine, ray);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider.get(), &near_capsule);
  EXPECT_EQ(hits[1].collider.get(), &mid_sphere);
  EXPECT_EQ(hits[2].collider.get(), &far_box);
  // Each default shape reaches 0.5 from its centre along the ray, so centres at 5, 10 and 20 are
  // hit at 4.5, 9.5 and 19.5.
  EXPECT_NEAR(hits[0].distance, 4.5, 1e-5);
  EXPECT_NEAR(hits[1].distance, 9.5, 1e-5);
  EXPECT_NEAR(hits[2].distance, 19.5, 1e-5);
  EXPECT_NEAR(hits[2].point.z, 19.5, 1e-5);
  // The normal belongs to the face that was struck, so it points back against the ray.
  EXPECT_EQ(hits[2].normal, Vector3::back);
  EXPECT_EQ(hits[1].transform(), &mid_sphere.transform());

  auto nearest = kiln::Physics::Raycast(engine, ray);
  ASSERT_TRUE(nearest);
  EXPECT_EQ(nearest->collider.get(), &near_capsule);
  EXPECT_EQ(kiln::Physics::RaycastAll(engine, ray, 10).size(), 2u);  // the box lies past 10
  // The nearest surface is at 4.5, just out of reach of a ray of length 4.
  EXPECT_FALSE(kiln::Physics::Raycast(engine, ray, 4));

  std::array<kiln::RaycastHit, 2> two;
  // Three colliders lie on the ray but the buffer holds two, so the count stops at 2. An empty
  // buffer, tried below, gives 0.
  EXPECT_EQ(kiln::Physics::RaycastNonAlloc(engine, ray, two), 2);
  EXPECT_EQ(two[1].collider.get(), &mid_sphere);
  EXPECT_EQ(kiln::Physics::RaycastNonAlloc(engine, ray, {}), 0);
  EXPECT_EQ(kiln::RaycastHit{}.transform(), nullptr);  // the empty record of a miss
}

// Runs one box through every filter a query applies: layer mask, enabled component, active object
// and trigger rule. Each row states whether the box should be found.
TEST(PhysicsRaycast, WhoTakesPart) {
  struct Row {
    std::string name;
    int layer;
    int32_t mask;
    bool enabled;
    bool active;
    bool trigger;
    kiln::QueryTriggerInteraction triggers;
    // Matters only for a trigger queried with UseGlobal. Collide finds the trigger even when this
    // is false, and Ignore skips it even when this is true.
    bool settings_hit_triggers;
    bool hit;
  };
  using Q = kiln::QueryTriggerInteraction;
  const int32_t kDefault = kiln::Physics::DefaultRaycastLayers;
  // A layer takes part when its own bit is set in the mask: layer 9 passes 1 << 9 and fails 1 <<
  // 8. The default mask leaves out layer 2. Bit 31 makes the signed mask negative, so a mask must
  // be tested by its bits and not by its sign.
  const Row rows[] = {
      {"Plain", 0, kDefault, true, true, false, Q::UseGlobal, true, true},
      {"IgnoreRaycastLayerByDefault", 2, kDefault, true, true, false, Q::UseGlobal, true, false},
      {"IgnoreRaycastLayerInAllLayers", 2, kiln::Physics::AllLayers, true, true, false, Q::UseGlobal, true, true},
      {"LayerOutsideTheMask", 9, 1 << 8, true, true, false, Q::UseGlobal, true, false},
      {"LayerInTheMask", 9, 1 << 9, true, true, false, Q::UseGlobal, true, true},
      {"TopLayer", 31, static_cast<int32_t>(1u << 31), true, true, false, Q::UseGlobal, true, true},
      {"Disabled", 0, kDefault, false, true, false, Q::UseGlobal, true, false},
      {"Inactive", 0, kDefault, true, false, false, Q::UseGlobal, true, false},
      {"TriggerBySettings", 0, kDefault, true, true, true, Q::UseGlobal, true, true},
      {"TriggerSettingsOff", 0, kDefault, true, true, true, Q::UseGlobal, false, false},
      {"TriggerIgnored", 0, kDefault, true, true, true, Q::Ignore, true, false},
      {"TriggerCollide", 0, kDefault, true, true, true, Q::Collide, false, true},
      {"SolidIgnoresTheTriggerSwitch", 0, kDefault, true, true, false, Q::Ignore, false, true},
  };
  for (const Row& row : rows) {
    // A new engine for each row, so no box or setting carries over to the next.
    kiln::Engine engine;
    auto& box = Place<kiln::BoxCollider>(engine, "box", {0, 0, 5});
    box.gameObject().set_layer(row.layer);
    box.enabled = row.enabled;
    box.isTrigger = row.trigger;
    box.gameObject().SetActive(row.active);
    kiln::PhysicsSettings::Of(engine).queriesHitTriggers = row.settings_hit_triggers;
    const Ray ray(Vector3::zero, Vector3::forward);
    EXPECT_EQ(kiln::Physics::Raycast(engine, ray, 100, row.mask, row.triggers).has_value(), row.hit) << row.name;
    // Overlaps must filter just as rays do. The sphere sits at the box's centre, so an empty
    // result can come only from the filter.
    EXPECT_EQ(kiln::Physics::OverlapSphere(engine, {0, 0, 5}, 0.1f, row.mask, row.triggers).size(), row.hit ? 1u : 0u)
        << row.name;
  }
}

TEST(PhysicsRaycast, ShapesTakeTheirObjectsWorldPlacement) {
  kiln::Engine engine;
  auto& parent = engine.CreateGameObject("parent");
  parent.transform().set_localScale({2, 2, 2});
  parent.transform().set_position({0, 0, 10});
  // A unit box under a parent of scale 2: its faces stand 1 from its centre.
  auto& box = engine.CreateGameObject("box").AddComponent<kiln::BoxCollider>();
  // With false the box keeps its local values and so takes on the parent's position and scale. Had
  // its world placement been kept, it would still be a unit box at the origin.
  box.transform().SetParent(&parent.transform(), false);
  box.center = {0, 0, 0.5f};  // 1 along z in the world
  auto hit = kiln::Physics::Raycast(engine, Ray(Vector3::zero, Vector3::forward));
  ASSERT_TRUE(hit);
  // The parent's 10 plus the offset of 1 puts the box's centre at z = 11, and its near face is 1
  // closer.
  EXPECT_NEAR(hit->distance, 10, 1e-4);
  EXPECT_NEAR(box.bounds().size().x, 2, 1e-5);

  // A sphere scaled unevenly takes the largest scale.
  auto& sphere = Place<kiln::SphereCollider>(engine, "sphere", {10, 0, 0});
  sphere.transform().set_localScale({1, 3, 1});
  hit = kiln::Physics::Raycast(engine, Ray(Vector3::zero, Vector3::right));
  ASSERT_TRUE(hit);
  // Radius 0.5 times 3 is 1.5, and 10 - 1.5 = 8.5, although the ray runs along x, where the scale
  // is 1.
  EXPECT_NEAR(hit->distance, 8.5, 1e-4);

  // A capsule along X, turned a quarter about Y, lies along Z.
  auto& capsule = Place<kiln::CapsuleCollider>(engine, "capsule", {0, 10, 0});
  capsule.direction = 0;
  capsule.height = 4;
  capsule.transform().set_eulerAngles({0, 90, 0});
  const kiln::Bounds b = capsule.bounds();
  // Height is the full length with the round ends included, so half of 4 is 2; the radius of 0.5
  // remains across.
  EXPECT_NEAR(b.extents.z, 2, 1e-4);
  EXPECT_NEAR(b.extents.x, 0.5f, 1e-4);
  hit = kiln::Physics::Raycast(engine, Ray({0, 10, -5}, Vector3::forward));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.get(), &capsule);
  // The ray starts at z = -5 and meets the capsule's end at z = -2.
  EXPECT_NEAR(hit->distance, 3, 1e-4);
}

TEST(PhysicsRaycast, MeshCollidersStandInAsTheirMeshesBox) {
  kiln::Engine engine;
  auto& mesh = engine.CreateObject<kiln::Mesh>("ground");
  // One raised corner gives the bounds a height of 1. No triangles are set, so a hit can come only
  // from the box.
  mesh.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 1, 5}, {-5, 0, 5}};
  // The vertices were assigned straight to a field, so the bounds have to be brought up to date by
  // hand.
  mesh.RecalculateBounds();
  auto& collider = Place<kiln::MeshCollider>(engine, "ground", {0, -2, 0});
  EXPECT_FALSE(kiln::Physics::Raycast(engine, Ray(Vector3::zero, Vector3::down)));  // no mesh yet
  collider.set_sharedMesh(&mesh);
  auto hit = kiln::Physics::Raycast(engine, Ray(Vector3::zero, Vector3::down));
  ASSERT_TRUE(hit);
  // The bounds span y from 0 to 1; moved down by 2, their top lies at y = -1.
  EXPECT_NEAR(hit->distance, 1, 1e-5);
  EXPECT_EQ(hit->normal, Vector3::up);
  EXPECT_EQ(kiln::Physics::OverlapSphere(engine, {4, -1.5f, 4}, 0.1f).size(), 1u);
}

// Scripts pass whatever they computed; a bad ray must answer "nothing", never crash.
TEST(PhysicsRaycast, HostileQueriesFindNothing) {
  kiln::Engine engine;
  Place<kiln::BoxCollider>(engine, "box", {0, 0, 5});
  // A plain Collider has no shape to test. It stands at the origin, where several of the rays
  // below start.
  engine.CreateGameObject("shapeless").AddComponent<kiln::Collider>();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The box at z = 5 would stop a good forward ray, so each empty answer comes from the odd value
  // in its row. NaN makes every ordered comparison false, so a check like "length < 0" alone would
  // let it through. The last row is a valid ray, but a collider that contains the origin is not
  // reported.
  const struct {
    const char* name;
    Ray ray;
    float max_distance;
  } rows[] = {
      {"NoDirection", Ray(Vector3::zero, Vector3::zero), 100},
      {"NaNDirection", Ray(Vector3::zero, {nan, 0, 1}), 100},
      {"NaNOrigin", Ray({nan, 0, 0}, Vector3::forward), 100},
      {"InfiniteOrigin", Ray({0, 0, -inf}, Vector3::forward), 100},
      {"NegativeLength", Ray(Vector3::zero, Vector3::forward), -1},
      {"NaNLength", Ray(Vector3::zero, Vector3::forward), nan},
      {"FromInsideTheBox", Ray({0, 0, 5}, Vector3::forward), 100},
  };
  for (const auto& row : rows) {
    EXPECT_TRUE(kiln::Physics::RaycastAll(engine, row.ray, row.max_distance).empty()) << row.name;
    EXPECT_FALSE(kiln::Physics::Raycast(engine, row.ray, row.max_distance)) << row.name;
  }
  EXPECT_TRUE(kiln::Physics::OverlapSphere(engine, {0, 0, 5}, nan).empty());
  EXPECT_TRUE(kiln::Physics::OverlapSphere(engine, {nan, 0, 5}, 1).empty());
  // Squaring the radius without looking at its sign would make -1 reach as far as 1.
  EXPECT_TRUE(kiln::Physics::OverlapSphere(engine, {0, 0, 5}, -1).empty());
  EXPECT_TRUE(kiln::Physics2D::OverlapCircleAll(engine, {0, 0}, nan).empty());
  // The shapeless collider is passed by even where it stands.
  EXPECT_TRUE(kiln::Physics::OverlapSphere(engine, Vector3::zero, 1).empty());
}

TEST(PhysicsOverlap, SphereFindsTouchingCollidersInCreationOrder) {
  kiln::Engine engine;
  // Its surface is at 2 - 0.5 = 1.5, exactly the query's radius, so touching counts as overlap.
  auto& a = Place<kiln::SphereCollider>(engine, "a", {2, 0, 0});
  auto& b = Place<kiln::BoxCollider>(engine, "b", {-1.4f, 0, 0});
  Place<kiln::CapsuleCollider>(engine, "c", {0, 5, 0});
  auto found = kiln::Physics::OverlapSphere(engine, Vector3::zero, 1.5f);
  ASSERT_EQ(found.size(), 2u);
  // The box is nearer, at 0.9 against 1.5, yet it comes second because it was made second.
  EXPECT_EQ(found[0], &a);
  EXPECT_EQ(found[1], &b);
}

TEST(PhysicsOverlap, CirclesFindTheLowestInZFirst) {
  kiln::Engine engine;
  auto& back = Place<kiln::CircleCollider2D>(engine, "back", {0.5f, 0, 3});
  auto& front = Place<kiln::BoxCollider2D>(engine, "front", {-0.5f, 0, -1});
  auto& turned = Place<kiln::BoxCollider2D>(engine, "turned", {3, 0, 0});
  turned.transform().set_eulerAngles({0, 0, 45});  // its corner reaches x = 3 - 0.707
  auto& hidden = Place<kiln::CircleCollider2D>(engine, "hidden", {0, 0, -5});
  hidden.gameObject().set_layer(2);  // out of the default mask
  auto all = kiln::Physics2D::OverlapCircleAll(engine, {1, 0}, 1.4f);
  ASSERT_EQ(all.size(), 3u);
  // The z values are -1, 0 and 3. The one called back was made first and still comes last.
  EXPECT_EQ(all[0], &front);
  EXPECT_EQ(all[1], &turned);
  EXPECT_EQ(all[2], &back);
  EXPECT_EQ(kiln::Physics2D::OverlapCircle(engine, {1, 0}, 1.4f), &front);
  // The circle now ends at x = 1 + 1.2 = 2.2, short of the corner at 2.293; with 1.4 it reached
  // 2.4.
  EXPECT_EQ(kiln::Physics2D::OverlapCircleAll(engine, {1, 0}, 1.2f).size(), 2u);  // the turned box is out of reach
  // The edge of front at x = 0 is in reach too, so hidden wins by its z of -5 once its layer is
  // let in.
  EXPECT_EQ(kiln::Physics2D::OverlapCircle(engine, {0, 0}, 0.1f, kiln::Physics::AllLayers), &hidden);
  back.isTrigger = true;
  // 2D queries have their own trigger switch, apart from queriesHitTriggers. With it off, back
  // drops out and two colliders remain.
  kiln::PhysicsSettings::Of(engine).queriesHitTriggers2D = false;
  EXPECT_EQ(kiln::Physics2D::OverlapCircleAll(engine, {1, 0}, 1.4f).size(), 2u);
  EXPECT_EQ(kiln::Physics2D::OverlapCircle(engine, {50, 50}, 1), nullptr);
}

TEST(CameraRay, ScreenPointsMapThroughTheNearPlane) {
  kiln::Engine engine;
  engine.screen().width = 200;
  engine.screen().height = 100;
  auto& camera = Place<kiln::Camera>(engine, "camera", {0, 1, -10});
  camera.fieldOfView = 90;
  camera.nearClipPlane = 1;
  Ray centre = camera.ScreenPointToRay({100, 50, 0});
  // Rays start on the near plane, not at the camera: -10 + 1 = -9.
  EXPECT_NEAR(centre.origin.z, -9, 1e-5);
  EXPECT_NEAR(centre.direction.z, 1, 1e-5);
  // The top right pixel: tan 45 = 1 up, and twice that across at aspect 2.
  Ray corner = camera.ScreenPointToRay({200, 100, 0});
  const Vector3 expected = Vector3(2, 1, 1).normalized();
  EXPECT_NEAR(corner.direction.x, expected.x, 1e-5);
  EXPECT_NEAR(corner.direction.y, expected.y, 1e-5);
  EXPECT_NEAR(corner.origin.x, 2, 1e-5);
  // The near plane's half height of 1 is added to the camera's own height of 1.
  EXPECT_NEAR(corner.origin.y, 2, 1e-5);
  // Turned to look down, the centre ray points down.
  camera.transform().set_eulerAngles({90, 0, 0});
  EXPECT_NEAR(camera.ScreenPointToRay({100, 50, 0}).direction.y, -1, 1e-5);

  camera.transform().set_eulerAngles({0, 0, 0});
  camera.orthographic = true;
  // The size is half the view's height, so at aspect 2 the half width is 10. Pixel (0, 0) is the
  // bottom left: x = -10 and y = 1 - 5 = -4.
  camera.orthographicSize = 5;
  Ray flat = camera.ScreenPointToRay({0, 0, 0});
  EXPECT_EQ(flat.direction, Vector3::forward);
  EXPECT_NEAR(flat.origin.x, -10, 1e-5);
  EXPECT_NEAR(flat.origin.y, -4, 1e-5);
  // A tap through the camera finds what stands there.
  auto& box = Place<kiln::BoxCollider>(engine, "target", {0, 1, 0});
  camera.orthographic = false;
  // The target shares the camera's height of 1, so the ray through the middle of the screen runs
  // straight into it.
  auto hit = kiln::Physics::Raycast(engine, camera.ScreenPointToRay({100, 50, 0}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.get(), &box);
}

}  // namespace

#include "core/vorn_utils.h"

#include <string>

#include "core/wrap_vorn_utils.h"
#include "kiln/assets/mesh.h"
#include "kiln/assets/texture.h"
#include "kiln/math/rect.h"
#include "lbind/lbind.h"
#include "vorn_utils_fixture.h"

namespace vorn_test {
namespace {

using vorn::VornUtils;

class VornUtilsMesh : public VornUtilsFixture {};

TEST_F(VornUtilsMesh, PlaneVerticesUvsAndTriangles) {
  kiln::Mesh* mesh = VornUtils::CreatePlane(2, 4, 0, 0, kiln::Rect(0, 0, 1, 1), kiln::Color::red);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->name(), "Mesh");
  const std::vector<kiln::Vector3> vertices = {{-1, 0, -2}, {-1, 0, 2}, {1, 0, 2}, {1, 0, -2}};
  EXPECT_EQ(mesh->vertices, vertices);
  const std::vector<kiln::Vector2> uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  EXPECT_EQ(mesh->uv, uvs);
  EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(mesh->colors, std::vector<kiln::Color>(4, kiln::Color::red));

  kiln::Mesh* shifted =
      VornUtils::CreatePlane(2, 4, 0.5f, -0.5f, kiln::Rect(0.25f, 0.5f, 0.5f, 0.25f), kiln::Color::white);
  const std::vector<kiln::Vector3> moved = {{-2, 0, 0}, {-2, 0, 4}, {0, 0, 4}, {0, 0, 0}};
  EXPECT_EQ(shifted->vertices, moved);
  const std::vector<kiln::Vector2> sub = {{0.25f, 0.5f}, {0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.5f}};
  EXPECT_EQ(shifted->uv, sub);
}

TEST_F(VornUtilsMesh, ReusableArraysPerLengthKeepTheirLastValues) {
  auto first = VornUtils::StartCreateMeshUVArray(4);
  EXPECT_EQ(first[0], kiln::Vector2(0, 0));
  VornUtils::SetMeshUVArray(0, 1, 2);
  VornUtils::SetMeshUVArray(3, 7, 8);
  kiln::Mesh& mesh = engine.CreateObject<kiln::Mesh>("m");
  VornUtils::EndCreateAndSetMeshUVArray(&mesh);
  EXPECT_EQ(mesh.uv.size(), 4u);
  EXPECT_EQ(mesh.uv[3], kiln::Vector2(7, 8));

  auto again = VornUtils::StartCreateMeshUVArray(4);
  EXPECT_EQ(again.data(), first.data());           // the same array
  EXPECT_EQ(again[3], kiln::Vector2(7, 8));        // with the first build's values
  auto other = VornUtils::StartCreateMeshUVArray(2);
  EXPECT_NE(other.data(), first.data());
  EXPECT_EQ(other[1], kiln::Vector2(0, 0));

  VornUtils::StartCreateMeshVerticesArray(3);
  VornUtils::SetMeshVerticesArray(2, 0, 5, 0);
  VornUtils::EndCreateAndSetMeshVerticesArray(&mesh, true);
  EXPECT_EQ(mesh.vertices.size(), 3u);
  EXPECT_FLOAT_EQ(mesh.bounds().max().y, 5.0f);

  VornUtils::StartCreateMeshColorArray(2);
  VornUtils::SetMeshColorArray(1, 1, 0.5f, 0, 1);
  EXPECT_THROW(VornUtils::SetMeshColorArray(2, 0, 0, 0, 0), std::out_of_range);
  VornUtils::EndCreateAndSetMeshColorArray(&mesh);
  EXPECT_EQ(mesh.colors, (std::vector<kiln::Color>{{0, 0, 0, 0}, {1, 0.5f, 0, 1}}));
  std::vector<kiln::Color> colors(3);
  VornUtils::SetArrayColorValue(colors, 2, 1, 1, 1, 1);
  EXPECT_EQ(colors[2], kiln::Color::white);
  EXPECT_THROW(VornUtils::SetArrayColorValue(colors, 3, 1, 1, 1, 1), std::out_of_range);
}

TEST_F(VornUtilsMesh, ArraySettersCheckTheirIndex) {
  // Script-given indices would otherwise write outside the array.
  EXPECT_THROW(VornUtils::SetMeshUVArray(0, 1, 1), std::out_of_range);  // none started
  EXPECT_THROW(VornUtils::SetMeshVerticesArray(0, 1, 1, 1), std::out_of_range);
  VornUtils::StartCreateMeshUVArray(2);
  for (int index : {-1, 2, 1000}) EXPECT_THROW(VornUtils::SetMeshUVArray(index, 9, 9), std::out_of_range) << index;
  EXPECT_THROW(VornUtils::StartCreateMeshUVArray(-1), std::invalid_argument);
  std::vector<kiln::Vector3> array(2);
  VornUtils::SetArrayVector3Value(array, 1, 1, 2, 3);
  EXPECT_EQ(array[1], kiln::Vector3(1, 2, 3));
  EXPECT_THROW(VornUtils::SetArrayVector3Value(array, 2, 0, 0, 0), std::out_of_range);
  std::vector<kiln::Vector2> flat(1);
  EXPECT_THROW(VornUtils::SetArrayVector2Value(flat, -1, 0, 0), std::out_of_range);
}

TEST_F(VornUtilsMesh, MeshArrayBoundsRaiseLuaErrors) {
  lbind::State lua;
  vorn::RegisterVornUtils(lua);
  EXPECT_FALSE(lua.DoString("VornUtils.SetMeshUVArray(0, 1, 1)", "=test"));  // no array yet
  ASSERT_TRUE(lua.DoString("VornUtils.StartCreateMeshUVArray(4) VornUtils.SetMeshUVArray(3, 1, 1)", "=test"));
  EXPECT_FALSE(lua.DoString("VornUtils.SetMeshUVArray(4, 1, 1)", "=test"));
  EXPECT_FALSE(lua.DoString("VornUtils.SetMeshUVArray(-1, 1, 1)", "=test"));
  EXPECT_EQ(VornUtils::StartCreateMeshUVArray(4)[3], kiln::Vector2(1, 1));
  ASSERT_TRUE(lua.DoString("ok, err = pcall(VornUtils.SetMeshVerticesArray, 0, 1, 2, 3)", "=test"));
  EXPECT_EQ(lua.GetGlobal<bool>("ok"), false);
}

TEST_F(VornUtilsMesh, TexturesRefuseBadSizes) {
  kiln::Texture2D* texture = VornUtils::CreateTexture2D(4, 2);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 4);
  kiln::Texture2D* rgb = VornUtils::CreateTexture2D(2, 2, static_cast<int>(kiln::TextureFormat::RGB24), true, true);
  EXPECT_EQ(rgb->format(), kiln::TextureFormat::RGB24);
  EXPECT_TRUE(rgb->mipmap());
  const std::pair<int, int> bad[] = {{0, 4}, {-1, 4}, {4, -5}, {100000, 4}, {4, 16385}};
  for (const auto& [w, h] : bad) EXPECT_THROW(VornUtils::CreateTexture2D(w, h), std::invalid_argument) << w << "x" << h;
  EXPECT_THROW(VornUtils::CreateTexture2D(2, 2, 99, false), std::invalid_argument);
  const auto png = VornUtils::EncodeToPNG(texture);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  EXPECT_TRUE(VornUtils::EncodeToPNG(nullptr).empty());

  lbind::State lua;
  vorn::RegisterVornUtils(lua);
  EXPECT_FALSE(lua.DoString("VornUtils.CreateTexture2D(-4, 4)", "=test"));
  EXPECT_FALSE(lua.DoString("VornUtils.CreateTexture2D(4, 1e9)", "=test"));
  EXPECT_TRUE(lua.DoString("t = VornUtils.CreateTexture2D(8, 8, 4, false) png = VornUtils.EncodeToPNG(t)", "=test"));
  EXPECT_EQ(lua.GetGlobal<std::string>("png").value_or("").substr(1, 3), "PNG");
}

TEST(VornUtilsMath, LinearInterpolation) {
  struct Case {
    float d1, d2, a1, a2, d;
    bool limit;
    float expected;
  };
  const Case cases[] = {
      {0, 10, 100, 200, 15, true, 200},  {0, 10, 100, 200, 15, false, 250}, {0, 10, 100, 200, 5, true, 150},
      {0, 10, 100, 200, -5, true, 100},  {10, 0, 100, 200, 15, true, 100},  {10, 0, 100, 200, -5, true, 200},
      {10, 0, 100, 200, 5, true, 150},   {5, 5, 100, 200, 5, true, 100},    {5, 5, 100, 200, 9, false, 100},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(VornUtils::LinearInterpokation(c.d1, c.d2, c.a1, c.a2, c.d, c.limit), c.expected)
        << c.d1 << "," << c.d2 << " at " << c.d << (c.limit ? " limited" : "");
  }
}

TEST(VornUtilsMath, TracingToTheGroundPlaneSaysWhetherItHit) {
  bool hit = false;
  kiln::Vector3 p = VornUtils::Tracing({1, -1, 0}, {0, 5, 2}, hit);
  EXPECT_TRUE(hit);
  EXPECT_EQ(p, kiln::Vector3(5, 0, 2));
  p = VornUtils::Tracing({1, 0, 0}, {0, 5, 2}, hit);  // horizontal
  EXPECT_FALSE(hit);
  EXPECT_EQ(p, kiln::Vector3::zero);
  p = VornUtils::Tracing({0, -1, 0}, {0, 0, 0}, hit);  // a real hit at the origin
  EXPECT_TRUE(hit);
  EXPECT_EQ(VornUtils::Tracing({1, 1e-7f, 0}, {0, 1, 0}), kiln::Vector3::zero);

  lbind::State lua;
  kiln::Engine engine;
  engine.MakeCurrent();
  vorn::RegisterVornUtils(lua);
  ASSERT_TRUE(lua.DoString(R"(
    local v, h = VornUtils.Tracing(Vector3(1, -1, 0), Vector3(0, 5, 2))
    x, hit = v.x, h
    local _, h2 = VornUtils.Tracing(Vector3(1, 0, 0), Vector3(0, 5, 2))
    flat = h2
  )", "=test"));
  EXPECT_EQ(lua.GetGlobal<float>("x"), 5.0f);
  EXPECT_EQ(lua.GetGlobal<bool>("hit"), true);
  EXPECT_EQ(lua.GetGlobal<bool>("flat"), false);
}

TEST_F(VornUtilsMesh, MeshDatasAreSetTogether) {
  kiln::Mesh& mesh = engine.CreateObject<kiln::Mesh>("m");
  EXPECT_TRUE(VornUtils::SetMeshDatas(&mesh, {{0, 0, 0}, {0, 2, 0}, {1, 0, 0}}, {{0, 0}, {0, 1}, {1, 0}}, {0, 1, 2}));
  EXPECT_EQ(mesh.vertexCount(), 3);
  EXPECT_FLOAT_EQ(mesh.bounds().max().y, 2.0f);
  EXPECT_FALSE(VornUtils::SetMeshDatas(&mesh, {{0, 0, 0}}, {{0, 0}}, {0, 1, 2}));  // indices past the vertices
  EXPECT_FALSE(VornUtils::SetMeshDatas(nullptr, {}, {}, {}));
}

TEST_F(VornUtilsMesh, SmoothDampOfVectorsApproachesWithoutOvershoot) {
  Frame();
  kiln::Vector3 speed;
  kiln::Vector3 value;
  for (int i = 0; i < 200; ++i) {
    value = VornUtils::SmoothDamp3(value, {10, 0, -10}, speed, 0.2f);
    ASSERT_LE(value.x, 10.0f);
    ASSERT_GE(value.z, -10.0f);
  }
  EXPECT_NEAR(value.x, 10.0f, 1e-3f);
  EXPECT_NEAR(value.z, -10.0f, 1e-3f);
}

TEST_F(VornUtilsMesh, FrameAndInputQueries) {
  engine.input().BeginTouch(1, {10, 20});
  engine.input().SetMousePosition({3, 4, 0});
  Frame();
  float x = 0, y = 0;
  VornUtils::GetInputTouchPosition(0, x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(VornUtils::GetInputTouchPhase(0), 0);
  VornUtils::GetInputTouchPosition(1, x, y);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
  EXPECT_EQ(VornUtils::GetInputTouchPhase(5), 3);
  VornUtils::GetInputMousePosition(x, y);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  EXPECT_EQ(VornUtils::GetFrameCount(), engine.time().frameCount());
  float speed = 0;
  const float moved = VornUtils::SmoothDamp1(0, 10, speed, 0.3f);
  EXPECT_GT(moved, 0);
  EXPECT_LT(moved, 10);
  EXPECT_GT(speed, 0);
}

}  // namespace
}  // namespace vorn_test

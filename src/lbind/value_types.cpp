#include "lbind/value_types.h"

#include <cstdio>
#include <string>

#include "kiln/math/color.h"
#include "kiln/math/color32.h"
#include "kiln/math/quaternion.h"
#include "kiln/math/vector2.h"
#include "kiln/math/vector3.h"
#include "kiln/math/vector4.h"
#include "lbind/lbind.h"

namespace lbind {
namespace {

using kiln::Color;
using kiln::Color32;
using kiln::Quaternion;
using kiln::Vector2;
using kiln::Vector3;
using kiln::Vector4;

template <class T>
T Add(const T& a, const T& b) { return a + b; }
template <class T>
T Sub(const T& a, const T& b) { return a - b; }
template <class T>
T Neg(const T& a) { return -a; }
template <class T>
T MulScalar(const T& a, float s) { return a * s; }
template <class T>
T ScalarMul(float s, const T& a) { return a * s; }
template <class T>
T DivScalar(const T& a, float s) { return a / s; }
template <class T>
bool Equal(const T& a, const T& b) { return a == b; }

std::string Format(const char* pattern, float a, float b, float c = 0, float d = 0) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, pattern, a, b, c, d);
  return buffer;
}
std::string Vector2Text(const Vector2& v) { return Format("(%.2f, %.2f)", v.x, v.y); }
std::string Vector3Text(const Vector3& v) { return Format("(%.2f, %.2f, %.2f)", v.x, v.y, v.z); }
std::string Vector4Text(const Vector4& v) { return Format("(%.2f, %.2f, %.2f, %.2f)", v.x, v.y, v.z, v.w); }
std::string QuaternionText(const Quaternion& q) { return Format("(%.5f, %.5f, %.5f, %.5f)", q.x, q.y, q.z, q.w); }
std::string ColorText(const Color& c) { return Format("RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a); }
std::string Color32Text(const Color32& c) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "RGBA(%u, %u, %u, %u)", unsigned{c.r}, unsigned{c.g}, unsigned{c.b}, unsigned{c.a});
  return buffer;
}

Vector2 MakeVector2(float x, float y) { return {x, y}; }
Vector3 MakeVector3(float x, float y, float z) { return {x, y, z}; }
Vector4 MakeVector4(float x, float y, float z, float w) { return {x, y, z, w}; }
Quaternion MakeQuaternion(float x, float y, float z, float w) { return {x, y, z, w}; }
Color MakeColor(float r, float g, float b, float a) { return {r, g, b, a}; }
Color32 MakeColor32(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return {r, g, b, a}; }
Color32 ToColor32(const Color& c) { return Color32(c); }
Color ToColor(const Color32& c) { return static_cast<Color>(c); }

template <class T, const T* kValue>
T Constant() { return *kValue; }

Vector3 RotateVector(const Quaternion& q, const Vector3& v) { return q * v; }
Quaternion MulQuaternion(const Quaternion& a, const Quaternion& b) { return a * b; }
Color MulColor(const Color& a, const Color& b) { return a * b; }
Quaternion EulerAngles(float x, float y, float z) { return Quaternion::Euler(x, y, z); }

}  // namespace

void RegisterValueTypes(Module& module) {
  module.Class<Vector2>("Vector2")
      .Static<&MakeVector2>("New", Defaults(0.0f, 0.0f))
      .Field<&Vector2::x>("x")
      .Field<&Vector2::y>("y")
      .ReadOnly<&Vector2::magnitude>("magnitude")
      .ReadOnly<&Vector2::sqrMagnitude>("sqrMagnitude")
      .ReadOnly<&Vector2::normalized>("normalized")
      .Static<&Vector2::Dot>("Dot")
      .Static<&Vector2::Distance>("Distance")
      .Static<&Vector2::Lerp>("Lerp")
      .StaticReadOnly<&Constant<Vector2, &Vector2::zero>>("zero")
      .StaticReadOnly<&Constant<Vector2, &Vector2::one>>("one")
      .Meta<&Add<Vector2>>("__add")
      .Meta<&Sub<Vector2>>("__sub")
      .Meta<&MulScalar<Vector2>>("__mul")
      .Meta<&ScalarMul<Vector2>>("__mul")
      .Meta<&DivScalar<Vector2>>("__div")
      .Meta<&Neg<Vector2>>("__unm")
      .Meta<&Equal<Vector2>>("__eq")
      .Meta<&Vector2Text>("__tostring");

  module.Class<Vector3>("Vector3")
      .Static<&MakeVector3>("New", Defaults(0.0f, 0.0f, 0.0f))
      .Field<&Vector3::x>("x")
      .Field<&Vector3::y>("y")
      .Field<&Vector3::z>("z")
      .ReadOnly<&Vector3::magnitude>("magnitude")
      .ReadOnly<&Vector3::sqrMagnitude>("sqrMagnitude")
      .ReadOnly<&Vector3::normalized>("normalized")
      .Static<&Vector3::Dot>("Dot")
      .Static<&Vector3::Cross>("Cross")
      .Static<&Vector3::Distance>("Distance")
      .Static<&Vector3::Lerp>("Lerp")
      .StaticReadOnly<&Constant<Vector3, &Vector3::zero>>("zero")
      .StaticReadOnly<&Constant<Vector3, &Vector3::one>>("one")
      .StaticReadOnly<&Constant<Vector3, &Vector3::up>>("up")
      .StaticReadOnly<&Constant<Vector3, &Vector3::forward>>("forward")
      .StaticReadOnly<&Constant<Vector3, &Vector3::right>>("right")
      .Meta<&Add<Vector3>>("__add")
      .Meta<&Sub<Vector3>>("__sub")
      .Meta<&MulScalar<Vector3>>("__mul")
      .Meta<&ScalarMul<Vector3>>("__mul")
      .Meta<&DivScalar<Vector3>>("__div")
      .Meta<&Neg<Vector3>>("__unm")
      .Meta<&Equal<Vector3>>("__eq")
      .Meta<&Vector3Text>("__tostring");

  module.Class<Vector4>("Vector4")
      .Static<&MakeVector4>("New", Defaults(0.0f, 0.0f, 0.0f, 0.0f))
      .Field<&Vector4::x>("x")
      .Field<&Vector4::y>("y")
      .Field<&Vector4::z>("z")
      .Field<&Vector4::w>("w")
      .ReadOnly<&Vector4::magnitude>("magnitude")
      .Static<&Vector4::Dot>("Dot")
      .Meta<&Add<Vector4>>("__add")
      .Meta<&Sub<Vector4>>("__sub")
      .Meta<&MulScalar<Vector4>>("__mul")
      .Meta<&ScalarMul<Vector4>>("__mul")
      .Meta<&DivScalar<Vector4>>("__div")
      .Meta<&Neg<Vector4>>("__unm")
      .Meta<&Equal<Vector4>>("__eq")
      .Meta<&Vector4Text>("__tostring");

  module.Class<Quaternion>("Quaternion")
      .Static<&MakeQuaternion>("New", Defaults(0.0f, 0.0f, 0.0f, 1.0f))
      .Field<&Quaternion::x>("x")
      .Field<&Quaternion::y>("y")
      .Field<&Quaternion::z>("z")
      .Field<&Quaternion::w>("w")
      .ReadOnly<&Quaternion::eulerAngles>("eulerAngles")
      .Static<&EulerAngles>("Euler")
      .Static<&Quaternion::AngleAxis>("AngleAxis")
      .Static<&Quaternion::Inverse>("Inverse")
      .StaticReadOnly<&Constant<Quaternion, &Quaternion::identity>>("identity")
      .Meta<&MulQuaternion>("__mul")
      .Meta<&RotateVector>("__mul")
      .Meta<&Equal<Quaternion>>("__eq")
      .Meta<&QuaternionText>("__tostring");

  module.Class<Color>("Color")
      .Static<&MakeColor>("New", Defaults(1.0f))
      .Field<&Color::r>("r")
      .Field<&Color::g>("g")
      .Field<&Color::b>("b")
      .Field<&Color::a>("a")
      .StaticReadOnly<&Constant<Color, &Color::white>>("white")
      .StaticReadOnly<&Constant<Color, &Color::black>>("black")
      .StaticReadOnly<&Constant<Color, &Color::clear>>("clear")
      .Meta<&Add<Color>>("__add")
      .Meta<&Sub<Color>>("__sub")
      .Meta<&MulColor>("__mul")
      .Meta<&MulScalar<Color>>("__mul")
      .Meta<&ScalarMul<Color>>("__mul")
      .Meta<&DivScalar<Color>>("__div")
      .Meta<&Equal<Color>>("__eq")
      .Meta<&ColorText>("__tostring");

  module.Class<Color32>("Color32")
      .Static<&MakeColor32>("New", Defaults(uint8_t{255}))
      .Field<&Color32::r>("r")
      .Field<&Color32::g>("g")
      .Field<&Color32::b>("b")
      .Field<&Color32::a>("a")
      .Static<&ToColor32>("FromColor")
      .Method<&ToColor>("ToColor")
      .Meta<&Equal<Color32>>("__eq")
      .Meta<&Color32Text>("__tostring");
}

}  // namespace lbind

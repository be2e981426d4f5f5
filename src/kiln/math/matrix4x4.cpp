/*
 * Implements matrix element access, inversion, decomposition, point transforms and the transform
 * and projection builders. Indexed access goes through a table of member pointers; the public
 * accessors check bounds and throw before touching it, while the internal At does not check. The
 * determinant and the inverse come from one shared set of 2x2 minors. Translate, Rotate, Scale and
 * LookAt all build through TRS, which therefore fixes the layout: columns 0 to 2 hold the rotated,
 * scaled axes and column 3 the position.
 */
#include "kiln/math/matrix4x4.h"

#include <stdexcept>

namespace kiln {
namespace {

// Fields in storage order, so a flat column-major index reaches a named member
// without pointer arithmetic across fields.
constexpr float Matrix4x4::* kElements[16] = {
    &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30,
    &Matrix4x4::m01, &Matrix4x4::m11, &Matrix4x4::m21, &Matrix4x4::m31,
    &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
    &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33,
};

void CheckIndex(int index, int limit, const char* what) {
  // Both ends are tested because the index is signed; -1 would otherwise read before the start of
  // kElements.
  if (index < 0 || index >= limit) throw std::out_of_range(what);
}

// Callers must keep row and column in 0..3. Row 1, column 3 gives index 13, which is m13.
float At(const Matrix4x4& m, int row, int column) { return m.*kElements[row + column * 4]; }
float& At(Matrix4x4& m, int row, int column) { return m.*kElements[row + column * 4]; }

// Cofactors from the 2x2 minors of the top two and bottom two rows; shared by
// determinant() and inverse().
struct Minors {
  float s0, s1, s2, s3, s4, s5;  // top rows
  float c0, c1, c2, c3, c4, c5;  // bottom rows
  float determinant;
};

Minors ComputeMinors(const Matrix4x4& m) {
  Minors n{};
  // s0 to s5 take rows 0 and 1 over the column pairs 01, 02, 03, 12, 13, 23; c0 to c5 take rows 2
  // and 3 over the same pairs. The inverse depends on this order.
  n.s0 = m.m00 * m.m11 - m.m10 * m.m01;
  n.s1 = m.m00 * m.m12 - m.m10 * m.m02;
  n.s2 = m.m00 * m.m13 - m.m10 * m.m03;
  n.s3 = m.m01 * m.m12 - m.m11 * m.m02;
  n.s4 = m.m01 * m.m13 - m.m11 * m.m03;
  n.s5 = m.m02 * m.m13 - m.m12 * m.m03;
  n.c0 = m.m20 * m.m31 - m.m30 * m.m21;
  n.c1 = m.m20 * m.m32 - m.m30 * m.m22;
  n.c2 = m.m20 * m.m33 - m.m30 * m.m23;
  n.c3 = m.m21 * m.m32 - m.m31 * m.m22;
  n.c4 = m.m21 * m.m33 - m.m31 * m.m23;
  n.c5 = m.m22 * m.m33 - m.m32 * m.m23;
  // Laplace expansion along the top two rows: each s is paired with the c of the two remaining
  // columns, so s0 (columns 0, 1) goes with c5 (columns 2, 3).
  n.determinant = n.s0 * n.c5 - n.s1 * n.c4 + n.s2 * n.c3 + n.s3 * n.c2 - n.s4 * n.c1 + n.s5 * n.c0;
  return n;
}

}  // namespace

float Matrix4x4::operator()(int row, int column) const {
  CheckIndex(row, 4, "Matrix4x4 row must be 0..3");
  CheckIndex(column, 4, "Matrix4x4 column must be 0..3");
  return At(*this, row, column);
}

// Returns a reference to the field itself, so assigning through it changes the matrix.
float& Matrix4x4::operator()(int row, int column) {
  CheckIndex(row, 4, "Matrix4x4 row must be 0..3");
  CheckIndex(column, 4, "Matrix4x4 column must be 0..3");
  return At(*this, row, column);
}

float Matrix4x4::operator[](int index) const {
  CheckIndex(index, 16, "Matrix4x4 index must be 0..15");
  return this->*kElements[index];
}

float& Matrix4x4::operator[](int index) {
  CheckIndex(index, 16, "Matrix4x4 index must be 0..15");
  return this->*kElements[index];
}

Vector4 Matrix4x4::GetColumn(int index) const {
  CheckIndex(index, 4, "Matrix4x4 column must be 0..3");
  return {At(*this, 0, index), At(*this, 1, index), At(*this, 2, index), At(*this, 3, index)};
}

Vector4 Matrix4x4::GetRow(int index) const {
  CheckIndex(index, 4, "Matrix4x4 row must be 0..3");
  return {At(*this, index, 0), At(*this, index, 1), At(*this, index, 2), At(*this, index, 3)};
}

void Matrix4x4::SetColumn(int index, const Vector4& column) {
  CheckIndex(index, 4, "Matrix4x4 column must be 0..3");
  At(*this, 0, index) = column.x;
  At(*this, 1, index) = column.y;
  At(*this, 2, index) = column.z;
  At(*this, 3, index) = column.w;
}

void Matrix4x4::SetRow(int index, const Vector4& row) {
  CheckIndex(index, 4, "Matrix4x4 row must be 0..3");
  At(*this, index, 0) = row.x;
  At(*this, index, 1) = row.y;
  At(*this, index, 2) = row.z;
  At(*this, index, 3) = row.w;
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 result;
  for (int row = 0; row < 4; ++row) {
    // Writes into a separate matrix, so no element is overwritten before it has been read.
    for (int column = 0; column < 4; ++column) At(result, column, row) = At(*this, row, column);
  }
  return result;
}


bool Matrix4x4::isIdentity() const { return *this == identity; }

float Matrix4x4::determinant() const { return ComputeMinors(*this).determinant; }

Matrix4x4 Matrix4x4::inverse() const {
  const Minors n = ComputeMinors(*this);
  // Compares with exactly zero, not a tolerance, because small determinants can be valid: a
  // uniform scale of 0.01 has determinant 1e-6. A determinant that overflowed or became NaN also
  // gives zero.
  if (n.determinant == 0.0f || !std::isfinite(n.determinant)) return zero;
  const float k = 1.0f / n.determinant;
  Matrix4x4 r;
  // Each entry is a transposed cofactor times k. Columns 0 and 1 of the result use the bottom-row
  // minors, columns 2 and 3 the top-row ones. For a pure translation with m03 = 5, s4 is -5 and
  // r.m03 comes out as -5.
  r.m00 = (m11 * n.c5 - m12 * n.c4 + m13 * n.c3) * k;
  r.m01 = (-m01 * n.c5 + m02 * n.c4 - m03 * n.c3) * k;
  r.m02 = (m31 * n.s5 - m32 * n.s4 + m33 * n.s3) * k;
  r.m03 = (-m21 * n.s5 + m22 * n.s4 - m23 * n.s3) * k;
  r.m10 = (-m10 * n.c5 + m12 * n.c2 - m13 * n.c1) * k;
  r.m11 = (m00 * n.c5 - m02 * n.c2 + m03 * n.c1) * k;
  r.m12 = (-m30 * n.s5 + m32 * n.s2 - m33 * n.s1) * k;
  r.m13 = (m20 * n.s5 - m22 * n.s2 + m23 * n.s1) * k;
  r.m20 = (m10 * n.c4 - m11 * n.c2 + m13 * n.c0) * k;
  r.m21 = (-m00 * n.c4 + m01 * n.c2 - m03 * n.c0) * k;
  r.m22 = (m30 * n.s4 - m31 * n.s2 + m33 * n.s0) * k;
  r.m23 = (-m20 * n.s4 + m21 * n.s2 - m23 * n.s0) * k;
  r.m30 = (-m10 * n.c3 + m11 * n.c1 - m12 * n.c0) * k;
  r.m31 = (m00 * n.c3 - m01 * n.c1 + m02 * n.c0) * k;
  r.m32 = (-m30 * n.s3 + m31 * n.s1 - m32 * n.s0) * k;
  r.m33 = (m20 * n.s3 - m21 * n.s1 + m22 * n.s0) * k;
  return r;
}

Vector3 Matrix4x4::lossyScale() const {
  const Vector3 x_axis{m00, m10, m20};
  const Vector3 y_axis{m01, m11, m21};
  const Vector3 z_axis{m02, m12, m22};
  // The triple product is negative when an odd number of axes is flipped. Which axis it was cannot
  // be recovered, so x takes the sign: scale (1, -2, 3) reads back as (-1, 2, 3).
  const float mirror = Vector3::Dot(Vector3::Cross(x_axis, y_axis), z_axis) < 0.0f ? -1.0f : 1.0f;
  return {x_axis.magnitude() * mirror, y_axis.magnitude(), z_axis.magnitude()};
}

Quaternion Matrix4x4::rotation() const {
  // Building from forward and up drops scale and, for a mirrored matrix,
  // leaves the flip on x where lossyScale() reports it.
  return Quaternion::LookRotation({m02, m12, m22}, {m01, m11, m21});
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  const float x = m00 * p.x + m01 * p.y + m02 * p.z + m03;
  const float y = m10 * p.x + m11 * p.y + m12 * p.z + m13;
  const float z = m20 * p.x + m21 * p.y + m22 * p.z + m23;
  // Holds the reciprocal, so the return multiplies. With a bottom row of 0, 0, 0, 1 it is 1 and
  // the result matches MultiplyPoint3x4.
  const float w = 1.0f / (m30 * p.x + m31 * p.y + m32 * p.z + m33);
  return {x * w, y * w, z * w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
  return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
          m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
  return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z, m20 * v.x + m21 * v.y + m22 * v.z};
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  // Rotating each scaled unit axis yields the matrix columns directly, with no matrix products.
  const Vector3 x_axis = rotation * Vector3{scale.x, 0.0f, 0.0f};
  const Vector3 y_axis = rotation * Vector3{0.0f, scale.y, 0.0f};
  const Vector3 z_axis = rotation * Vector3{0.0f, 0.0f, scale.z};
  return {Vector4{x_axis}, Vector4{y_axis}, Vector4{z_axis}, Vector4{position.x, position.y, position.z, 1.0f}};
}

Matrix4x4 Matrix4x4::Translate(const Vector3& position) { return TRS(position, Quaternion::identity, Vector3::one); }

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) { return TRS(Vector3::zero, rotation, Vector3::one); }

Matrix4x4 Matrix4x4::Scale(const Vector3& scale) { return TRS(Vector3::zero, Quaternion::identity, scale); }

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
  // Cotangent of half the vertical angle: a fov of 90 gives about 1. Only m00 is divided by
  // aspect, so a wider view leaves the vertical extent alone.
  const float f = 1.0f / std::tan(fov * Mathf::Deg2Rad * 0.5f);
  const float depth = zNear - zFar;
  // Starts from zero because m33 must be 0 here; Ortho starts from the identity to keep m33 at 1.
  Matrix4x4 m = zero;
  m.m00 = f / aspect;
  m.m11 = f;
  // With zNear 1 and zFar 3, m22 is -2 and m23 is -3. A point at z = -1 gets depth -1 with w 1,
  // and one at z = -3 gets 3 with w 3, so the divide gives -1 and 1.
  m.m22 = (zFar + zNear) / depth;
  m.m23 = 2.0f * zFar * zNear / depth;
  // Copies -z into w, so points in front of the camera have positive w.
  m.m32 = -1.0f;
  return m;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 m;
  // Scale and offset work together: left 0 and right 10 give m00 = 0.2 and m03 = -1, sending 0 to
  // -1 and 10 to 1. Opposite bounds must differ, or these divide by zero.
  m.m00 = 2.0f / (right - left);
  m.m11 = 2.0f / (top - bottom);
  m.m22 = -2.0f / (zFar - zNear);
  m.m03 = -(right + left) / (right - left);
  m.m13 = -(top + bottom) / (top - bottom);
  m.m23 = -(zFar + zNear) / (zFar - zNear);
  return m;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  // Summing into a local keeps m = m * m correct. With column vectors, a * b applies b first.
  Matrix4x4 result = Matrix4x4::zero;
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += At(a, row, k) * At(b, k, column);
      At(result, row, column) = sum;
    }
  }
  return result;
}

// Leaves w undivided, so a projection yields raw clip coordinates, unlike MultiplyPoint.
Vector4 operator*(const Matrix4x4& m, const Vector4& v) {
  return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w, m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
          m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w, m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int column = 0; column < 4; ++column) {
    // Since the column test is approximate, equality is not transitive; don't use it for keys or
    // hashing.
    if (!(a.GetColumn(column) == b.GetColumn(column))) return false;
  }
  return true;
}

}  // namespace kiln

#pragma once

#include "kiln/math/quaternion.h"
#include "kiln/math/vector3.h"
#include "kiln/math/vector4.h"

namespace kiln {

// 4x4 float matrix acting on column vectors (M * v). Element mRC is row R,
// column C; storage is column-major, so the fields run down column 0 first.
struct Matrix4x4 {
  float m00 = 1.0f, m10 = 0.0f, m20 = 0.0f, m30 = 0.0f;
  float m01 = 0.0f, m11 = 1.0f, m21 = 0.0f, m31 = 0.0f;
  float m02 = 0.0f, m12 = 0.0f, m22 = 1.0f, m32 = 0.0f;
  float m03 = 0.0f, m13 = 0.0f, m23 = 0.0f, m33 = 1.0f;

  static const Matrix4x4 identity;
  static const Matrix4x4 zero;

  // Default is identity, not the engine's all-zero matrix.
  constexpr Matrix4x4() = default;
  constexpr Matrix4x4(const Vector4& column0, const Vector4& column1, const Vector4& column2, const Vector4& column3)
      : m00(column0.x), m10(column0.y), m20(column0.z), m30(column0.w),
        m01(column1.x), m11(column1.y), m21(column1.z), m31(column1.w),
        m02(column2.x), m12(column2.y), m22(column2.z), m32(column2.w),
        m03(column3.x), m13(column3.y), m23(column3.z), m33(column3.w) {}

  // Element access; all throw std::out_of_range on a bad index.
  float operator()(int row, int column) const;
  float& operator()(int row, int column);
  // Column-major flat index: row + column * 4.
  float operator[](int index) const;
  float& operator[](int index);
  Vector4 GetColumn(int index) const;
  Vector4 GetRow(int index) const;
  void SetColumn(int index, const Vector4& column);
  void SetRow(int index, const Vector4& row);

  // A singular matrix has no inverse and gives zero, as in the engine.
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
  float determinant() const;
  bool isIdentity() const;

  // Rotation and scale of a TRS matrix. A mirrored matrix reports a negative
  // x scale; with no usable forward column the rotation is identity.
  Quaternion rotation() const;
  Vector3 lossyScale() const;

  // Full transform with the perspective divide by w.
  Vector3 MultiplyPoint(const Vector3& point) const;
  // Affine transform: ignores the bottom row.
  Vector3 MultiplyPoint3x4(const Vector3& point) const;
  // Upper 3x3 only: directions ignore translation.
  Vector3 MultiplyVector(const Vector3& vector) const;

  static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
  static Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }
  static float Determinant(const Matrix4x4& m) { return m.determinant(); }

  // Scales, then rotates, then translates.
  static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
  static Matrix4x4 Translate(const Vector3& position);
  static Matrix4x4 Rotate(const Quaternion& rotation);
  static Matrix4x4 Scale(const Vector3& scale);
  // OpenGL-style clip space: the view looks down -Z, depth maps to [-1, 1].
  // fov is the vertical field of view in degrees.
  static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // Transform of an object at `from` facing `to` (local-to-world, not a view
  // matrix; a camera's view is Scale(1, 1, -1) * LookAt(...).inverse()).
  static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);
};

inline constexpr Matrix4x4 Matrix4x4::identity{};
inline constexpr Matrix4x4 Matrix4x4::zero{Vector4::zero, Vector4::zero, Vector4::zero, Vector4::zero};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& m, const Vector4& v);
// Column by column with the approximate Vector4 equality.
bool operator==(const Matrix4x4& a, const Matrix4x4& b);

}  // namespace kiln

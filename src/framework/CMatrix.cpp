/*
 * Builds and combines 4x4 matrices for row vectors, and derives a style's four matrices from its
 * axes, position and scale. A CMatrix points into its own storage, so copies move the 16 floats
 * and never the pointer. Angles index a shared sine table. In CStyle the vectors are the source: a
 * change to them, TurnAround's included, reaches the matrices only through Update.
 */
#include "framework/CMatrix.h"

#include <cmath>
#include <cstring>

const float* sin_table() {
  static float* table = [] {
    static float t[65536];
    // The angle is formed in float, as the engine's table was built, so
    // entry 32768 is sin(float pi), about -8.7e-8, not 0.
    const float step = 6.28318530718f / 65536.0f;
    for (int i = 0; i < 65536; ++i) t[i] = float(std::sin(double(float(i) * step)));
    return t;
  }();
  return table;
}

CMatrix::CMatrix() { Align(); }

CMatrix::CMatrix(const CMatrix& other) {
  Align();
  std::memcpy(matrix_, other.matrix_, 16 * sizeof(float));
}

CMatrix& CMatrix::operator=(const CMatrix& other) {
  if (this != &other) std::memmove(matrix_, other.matrix_, 16 * sizeof(float));
  return *this;
}

// Rounds the storage address up to a multiple of 16. The storage is 4-aligned, so at most 12 of
// its 80 bytes are skipped, which leaves 68 for the 64 that are needed.
void CMatrix::Align() {
  uintptr_t p = (reinterpret_cast<uintptr_t>(storage_) + 15) & ~uintptr_t(15);
  matrix_ = reinterpret_cast<float*>(p);
}

void CMatrix::Identity() {
  Align();
  for (int i = 0; i < 16; ++i) matrix_[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

void CMatrix::Scaling(float x, float y, float z) {
  for (int i = 0; i < 16; ++i) matrix_[i] = 0.0f;
  matrix_[0] = x;
  matrix_[5] = y;
  matrix_[10] = z;
  matrix_[15] = 1.0f;
}

// Through a quaternion of the half angles, read from the sine table.
void CMatrix::Rotation(int32_t x, int32_t y, int32_t z) {
  // A quarter turn, 16384, becomes 8192, or 45 degrees. The mask wraps negative angles: -16384
  // gives -8192, read as entry 57344.
  auto half = [](int32_t a, float& s, float& c) {
    int32_t h = (a >> 1) & 0xFFFF;
    s = sin_units(h);
    c = cos_units(h);
  };
  float sx, cx, sy, cy, sz, cz;
  half(x, sx, cx);
  half(y, sy, cy);
  half(z, sz, cz);
  float qx = cy * sx * cz - cx * sy * sz;
  float qy = cx * sy * cz + cy * sx * sz;
  float qz = cy * cx * sz - sy * sx * cz;
  float qw = cy * cx * cz + sy * sx * sz;
  float r[16] = {1 - 2 * (qz * qz + qy * qy), 2 * (qx * qy - qw * qz),     2 * (qw * qy + qz * qx),     0,
                 2 * (qw * qz + qx * qy),     1 - 2 * (qz * qz + qx * qx), 2 * (qz * qy - qw * qx),     0,
                 2 * (qz * qx - qw * qy),     2 * (qw * qx + qz * qy),     1 - 2 * (qy * qy + qx * qx), 0,
                 0,                           0,                           0,                           1};
  // Rotation(0, 0, 16384) has qz and qw near 0.707, so row 0 is about (0, -1, 0): as a row vector,
  // +x turns to -y.
  std::memcpy(matrix_, r, sizeof r);
}

CMatrix* CMatrix::Multiply(CMatrix* result, const CMatrix* other) const {
  result->Align();
  // The product is gathered here first, so result may be this or other.
  float out[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(i, k) * other->at(k, j);
      out[i * 4 + j] = s;
    }
  std::memcpy(result->matrix_, out, sizeof out);
  return result;
}

// Expects the translation in row 3 and three rows of non-zero length. A row (0, 2, 0) gives an
// inverse scale of 0.5 and the unit row (0, 1, 0).
void CMatrix::Decompose(float position[3], float inverse_scale[3], CMatrix* rotation) const {
  *rotation = *this;
  float* r = rotation->matrix_;
  for (int i = 0; i < 3; ++i) {
    position[i] = r[12 + i];
    r[12 + i] = 0.0f;
  }
  for (int row = 0; row < 3; ++row) {
    float* v = r + row * 4;
    inverse_scale[row] = 1.0f / std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int k = 0; k < 4; ++k) v[k] *= inverse_scale[row];
  }
}

void CStyle::Initialize() {
  rotation.Identity();
  inverse_rotation.Identity();
  world.Identity();
  inverse_world.Identity();
  up = {0, 1, 0};
  right = {1, 0, 0};
  front = {0, 0, 1};
  position = {0, 0, 0};
  scale = {1, 1, 1};
}

void CStyle::SetStyle(const CStyle& source) {
  Initialize();
  rotation = source.rotation;
  inverse_rotation = source.inverse_rotation;
  world = source.world;
  inverse_world = source.inverse_world;
  up = source.up;
  right = source.right;
  front = source.front;
  position = source.position;
  scale = source.scale;
}

void CStyle::GetStyle(CStyle* destination) const { destination->SetStyle(*this); }

namespace {
void set_rows(CMatrix& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, float w) {
  float v[16] = {a.x, a.y, a.z, 0, b.x, b.y, b.z, 0, c.x, c.y, c.z, 0, d.x, d.y, d.z, w};
  std::memcpy(m.m(), v, sizeof v);
}
float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
}  // namespace

// The axes must be perpendicular unit vectors, because the inverse rotation is simply their
// transpose. Scale enters world alone; inverse_world undoes the turn and the move, not the scale.
void CStyle::Update() {
  set_rows(rotation, right, up, front, Vec3{0, 0, 0}, 1);
  set_rows(world, right, up, front, position, 1);
  const float s[3] = {scale.x, scale.y, scale.z};
  for (int row = 0; row < 3; ++row)
    for (int k = 0; k < 4; ++k) world.at(row, k) *= s[row];
  set_rows(inverse_rotation, Vec3{right.x, up.x, front.x}, Vec3{right.y, up.y, front.y}, Vec3{right.z, up.z, front.z},
           Vec3{0, 0, 0}, 1);
  inverse_world = inverse_rotation;
  // The way back to the origin is measured along the style's own axes, as the rotation is applied
  // before this row is added.
  inverse_world.at(3, 0) = -dot(position, right);
  inverse_world.at(3, 1) = -dot(position, up);
  inverse_world.at(3, 2) = -dot(position, front);
}

void CStyle::TurnAround() {
  // The sine of three quarters of a turn is -1, which is also the cosine of half a turn. So right
  // and front change sign, while up and the position stay.
  const float s = sin_units(32768), c = sin_units(49152);
  const Vec3 r = right, f = front;
  right = {r.x * c - f.x * s, r.y * c - f.y * s, r.z * c - f.z * s};
  front = {r.x * s + f.x * c, r.y * s + f.y * c, r.z * s + f.z * c};
}

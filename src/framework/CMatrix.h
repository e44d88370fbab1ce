// The aligned 4x4 matrix holder, the 3D transform block of engine objects,
// and the engine's sine table (65,536 units per turn).
#pragma once
#include <cstdint>

// Entry i is sin(2*pi*i/65536) as the engine stores it (angles in float).
const float* sin_table();
inline float sin_units(int32_t a) { return sin_table()[a & 0xFFFF]; }
inline float cos_units(int32_t a) { return sin_table()[(a + 16384) & 0xFFFF]; }

class CMatrix {
 public:
  CMatrix();
  // A copy takes the values and keeps its own aligned storage.
  CMatrix(const CMatrix& other);
  CMatrix& operator=(const CMatrix& other);

  float* m() { return matrix_; }
  const float* m() const { return matrix_; }
  float& at(int row, int col) { return matrix_[row * 4 + col]; }
  float at(int row, int col) const { return matrix_[row * 4 + col]; }

  void Identity();
  void Rotation(int32_t x, int32_t y, int32_t z);
  void Scaling(float x, float y, float z);
  // result = this x other (row vectors); returns result.
  CMatrix* Multiply(CMatrix* result, const CMatrix* other) const;
  // Splits off the position and the row scales; rotation gets unit rows.
  void Decompose(float position[3], float inverse_scale[3], CMatrix* rotation) const;

 private:
  void Align();
  alignas(4) unsigned char storage_[80];
  float* matrix_;
};

struct Vec3 {
  float x, y, z;
};

class CStyle {
 public:
  CMatrix rotation;
  CMatrix inverse_rotation;
  CMatrix world;
  CMatrix inverse_world;
  Vec3 up{0, 1, 0};
  Vec3 right{1, 0, 0};
  Vec3 front{0, 0, 1};
  Vec3 position{0, 0, 0};
  Vec3 scale{1, 1, 1};

  void Initialize();
  void SetStyle(const CStyle& source);
  void GetStyle(CStyle* destination) const;
  void Update();
  void TurnAround();
};

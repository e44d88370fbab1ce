/*
 * Checks the sine table, CMatrix and CStyle against matrices written out as 16 floats, row by row.
 * Vectors are rows, so a move sits in elements 12 to 14 and a product applies its left matrix
 * first. CStyle takes its position and scale through fields, and Update must run before the
 * matrices follow them.
 */
#include "framework/CMatrix.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
void expect_rows(const CMatrix& m, const float (&want)[16], float tol = 1e-6f) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m()[i], want[i], tol) << "element " << i;
}
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}  // namespace

TEST(SinTable, HoldsTheEnginesFloatAngles) {
  // A full turn is 65536 units, so 16384 is a quarter.
  EXPECT_EQ(sin_units(0), 0.0f);
  EXPECT_EQ(sin_units(16384), 1.0f);
  EXPECT_EQ(sin_units(49152), -1.0f);
  EXPECT_NEAR(sin_units(32768), -8.74e-8f, 0.05e-8f);  // sin of pi as a float
  EXPECT_EQ(cos_units(0), 1.0f);
  EXPECT_EQ(sin_units(65536 + 16384), 1.0f);  // angles wrap
}

TEST(CMatrix, StaysAlignedWhereverItLies) {
  struct Odd {
    // Keeps m away from the start of the struct; m() must still give an address divisible by 16.
    char pad;
    CMatrix m;
  };
  Odd a, b;
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a.m.m()) % 16, 0u);
  a.m.Identity();
  b.m = a.m;
  EXPECT_NE(b.m.m(), a.m.m());  // a copy keeps its own storage
  expect_rows(b.m, kIdentity);
}

TEST(CMatrix, RotationsFromTheSineTable) {
  CMatrix m;
  m.Rotation(0, 0, 0);
  expect_rows(m, kIdentity);
  m.Rotation(0, 32768, 0);  // half a turn about y
  expect_rows(m, {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, 1e-5f);
  m.Rotation(16384, 0, 0);  // a quarter turn about x swaps y and z, one negated
  expect_rows(m, {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1}, 1e-5f);
}

TEST(CMatrix, MultiplyUsesRowVectors) {
  CMatrix s, t, r;
  s.Scaling(2, 3, 4);
  t.Identity();
  t.at(3, 0) = 1;
  t.at(3, 1) = 2;
  t.at(3, 2) = 3;
  // Moving first and scaling afterwards would give a last row of 2, 6, 12 instead of 1, 2, 3.
  EXPECT_EQ(s.Multiply(&r, &t), &r);  // scale, then move
  expect_rows(r, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1});
}

TEST(CMatrix, DecomposeSplitsPositionScaleAndRotation) {
  CMatrix m, rot;
  m.Scaling(2, 4, 8);
  m.at(3, 0) = 1;
  m.at(3, 1) = 2;
  m.at(3, 2) = 3;
  float pos[3], inv[3];
  // The scale comes back inverted, 2 as 0.5, and is divided out of the rotation.
  m.Decompose(pos, inv, &rot);
  EXPECT_FLOAT_EQ(pos[0], 1);
  EXPECT_FLOAT_EQ(pos[1], 2);
  EXPECT_FLOAT_EQ(pos[2], 3);
  EXPECT_FLOAT_EQ(inv[0], 0.5f);
  EXPECT_FLOAT_EQ(inv[1], 0.25f);
  EXPECT_FLOAT_EQ(inv[2], 0.125f);
  expect_rows(rot, kIdentity);
}

TEST(CStyle, UpdateBuildsWorldAndInverse) {
  CStyle s;
  s.Initialize();
  s.Update();
  expect_rows(s.rotation, kIdentity);
  expect_rows(s.inverse_rotation, kIdentity);
  expect_rows(s.world, kIdentity);
  expect_rows(s.inverse_world, kIdentity);

  s.position = {1, 2, 3};
  s.scale = {2, 2, 2};
  s.Update();
  expect_rows(s.world, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1});
  // The inverse undoes the move but carries no inverse scale: its diagonal stays 1 although the
  // scale is 2.
  expect_rows(s.inverse_world, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1});

  CStyle copy;
  s.GetStyle(&copy);
  expect_rows(copy.world, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1});
  EXPECT_EQ(copy.position.z, 3);
}

TEST(CStyle, TurnAroundFlipsRightAndFront) {
  CStyle s;
  s.Initialize();
  s.TurnAround();
  EXPECT_FLOAT_EQ(s.right.x, -1);
  // The half turn uses the float sine of pi, so a trace of about 8.74e-8 remains where exact
  // arithmetic gives 0.
  EXPECT_NEAR(s.right.z, 8.74e-8f, 0.05e-8f);
  EXPECT_FLOAT_EQ(s.front.z, -1);
  EXPECT_EQ(s.up.y, 1);
}

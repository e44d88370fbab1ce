// The camera of the 3D render frames: left-handed at (0, 0, -200) looking
// along +z with a 60 degree field, applied as the device reset would.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "engine3d/Camera.h"

inline void SetTestCamera(float aspect) {
  ASSERT_TRUE(Camera::Initialize());
  CameraEntry& e = Camera::Table()[0];
  e.in_use = 1;
  e.references = 1;
  e.view.Identity();
  e.view.at(3, 2) = 200;
  const float zn = 1, zf = 1000, ys = 1.0f / std::tan(3.14159265f / 6), xs = ys / aspect;
  float* p = e.projection.m();
  for (int i = 0; i < 16; ++i) p[i] = 0;
  e.projection.at(0, 0) = xs;
  e.projection.at(1, 1) = ys;
  e.projection.at(2, 2) = zf / (zf - zn);
  e.projection.at(2, 3) = 1;
  e.projection.at(3, 2) = -zn * zf / (zf - zn);
  e.view.Multiply(&e.view_projection, &e.projection);
  Camera::Current = 0;
  Camera::Apply();
}

inline void ReleaseTestCamera() {
  Camera::Current = -1;
  Camera::Release();
}

// The framework's 3D tables started and released with the application:
// animation curves, cameras, lights, model slots and terrain entries. The
// game uses none of them; they are allocated empty.
#pragma once
#include <cstdint>

#include "framework/CMatrix.h"

struct CameraRec {
  uint8_t used;
  CStyle style;
  CMatrix view;
  CMatrix projection;
};

struct LightRec {
  float diffuse[3];
  float ambient[3];
  float range;
  bool enabled;
};

namespace AnimationTable {
bool Initialize();
void Release();
uint32_t SlotCount();
}  // namespace AnimationTable

namespace Camera {
bool Initialize();
void Release();
CameraRec* Table();
}  // namespace Camera

namespace Light {
bool Initialize();
const LightRec* Table();
}  // namespace Light

namespace ModelTable {
bool Initialize();
void Release();
}  // namespace ModelTable

namespace Terrain {
bool Initialize();
void Release();
void OnLostDevice();
void OnResetDevice();
}  // namespace Terrain

// The framework's camera table and the current camera that the device
// reset applies.
#pragma once
#include <cstdint>

#include "framework/CMatrix.h"

struct CameraEntry {
  uint8_t in_use;
  uint32_t references;
  CMatrix projection;
  CMatrix view;
  CMatrix view_projection;  // kept matching view x projection by its user
  float eye[3];
  CStyle style;
};

namespace Camera {

// Cameras made by the next Initialize; 0 means the default of 32.
extern uint32_t ConfiguredCount;
extern int32_t Current;  // -1: none
extern float EyePosition[3];
extern CMatrix Projection;
extern CMatrix View;
extern CMatrix ViewProjection;
extern CMatrix InverseViewProjection;

bool Initialize();
void Release();
void Reset(uint32_t index);
// Publishes the current camera, builds the frustum and sets the device's
// view and projection; does nothing while no camera is current.
void Apply();
CameraEntry* Table();
uint32_t Count();

}  // namespace Camera

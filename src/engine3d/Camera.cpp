/*
 * Keeps a table of cameras and publishes the current one to shared globals, the collision frustum
 * and the device. Initialize must fill the table before Apply has any effect. Apply then copies
 * the entry chosen by Current, so later edits to that entry show only after another Apply.
 */
#include "engine3d/Camera.h"

#include <cstring>
#include <new>

#include "engine3d/Collision.h"
#include "engine3d/TableBlock.h"
#include "framework/Game3D.h"
#include "framework/GameLog.h"

namespace Camera {

uint32_t ConfiguredCount = 0;
int32_t Current = -1;
float EyePosition[3] = {0, 0, 0};
CMatrix Projection;
CMatrix View;
CMatrix ViewProjection;
CMatrix InverseViewProjection;

namespace {

constexpr uint32_t kDefaultCameras = 32;
CameraEntry* g_table = nullptr;
uint32_t g_count = 0;

void clear(CameraEntry& e) {
  e.in_use = 0;
  e.references = 0;
  std::memset(e.eye, 0, sizeof e.eye);
  e.projection.Identity();
  e.view.Identity();
  e.view_projection.Identity();
  e.style.Initialize();
}

// Relies on CMatrix holding its sixteen floats in the layout of D3DMATRIX.
const D3DMATRIX* as_d3d(const CMatrix& m) { return reinterpret_cast<const D3DMATRIX*>(m.m()); }

}  // namespace

bool Initialize() {
  if (g_table) Release();
  if (!table_make(g_table, g_count, ConfiguredCount, kDefaultCameras)) return false;
  for (uint32_t i = 0; i < g_count; ++i) clear(*new (&g_table[i]) CameraEntry);
  for (CMatrix* m : {&Projection, &View, &ViewProjection, &InverseViewProjection}) m->Identity();
  return true;
}

void Release() {
  table_free(g_table, g_count, [](uint32_t i) {
    CameraEntry& e = g_table[i];
    // An entry in use loses one reference and is cleared when none remain. Testing for 0 first
    // keeps the unsigned count from wrapping.
    if (e.in_use && (e.references == 0 || --e.references == 0)) Reset(i);
  });
}

void Reset(uint32_t index) {
  if (g_table && index < g_count) clear(g_table[index]);
}

void Apply() {
  if (Current == -1 || !g_table || Current < 0 || uint32_t(Current) >= g_count) return;
  const CameraEntry& e = g_table[Current];
  std::memcpy(EyePosition, e.eye, sizeof EyePosition);
  View = e.view;
  Projection = e.projection;
  ViewProjection = e.view_projection;
  // Must precede BuildFrustum, which reads this global inverse.
  D3DXMatrixInverse(reinterpret_cast<D3DXMATRIX*>(InverseViewProjection.m()), nullptr, as_d3d(ViewProjection));
  // The box is Direct3D's clip volume: x and y from -1 to 1, depth from 0 to 1.
  Collision::BuildFrustum(D3DXVECTOR3{-1, -1, 0}, D3DXVECTOR3{1, 1, 1});
  if (IDirect3DDevice9* d = Game3D::Device()) {
    d->SetTransform(D3DTS_VIEW, as_d3d(View));
    d->SetTransform(D3DTS_PROJECTION, as_d3d(Projection));
  }
}

CameraEntry* Table() { return g_table; }
uint32_t Count() { return g_count; }

}  // namespace Camera

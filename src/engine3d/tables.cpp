/*
 * Starts and releases the storage behind the animation, camera, light, model and terrain tables.
 * Curves, models and terrains are raw zero-filled blocks obtained and freed under HeapLogLock,
 * cameras are a C++ array, and the lights are a fixed array that needs no release. The accessors
 * hand out the shared pointers directly, so these are valid only between a table's Initialize and
 * its Release.
 */
#include "engine3d/tables.h"

#include "framework/CCriticalSection.h"
#include "framework/GameLog.h"

namespace {

constexpr uint32_t kCurveSlots = 65536;
constexpr int kCameras = 32;
constexpr int kModelSlots = 64;
constexpr int kTerrains = 64;
constexpr uint32_t kCurveBytes = 16;  // one curve slot: its key pointer and counts
constexpr uint32_t kModelBytes = 16;
constexpr uint32_t kTerrainBytes = 64;

void* g_curves = nullptr;
CameraRec* g_cameras = nullptr;
LightRec g_lights[4];
void* g_models = nullptr;
void* g_terrains = nullptr;

void* zeroed(uint32_t bytes) {
  ScopedLock lock(&HeapLogLock);
  return MemAllocZero(bytes);
}

// Nulls the caller's pointer too, which is how SlotCount sees that the curves are gone.
void release(void*& block) {
  ScopedLock lock(&HeapLogLock);
  MemFree(block);
  block = nullptr;
}

}  // namespace

namespace AnimationTable {
bool Initialize() {
  g_curves = zeroed(kCurveSlots * kCurveBytes);
  return true;
}
void Release() { release(g_curves); }
// Reports 0 until the block exists, so a loop bounded by this count does nothing without a table.
uint32_t SlotCount() { return g_curves ? kCurveSlots : 0; }
}  // namespace AnimationTable

namespace Camera {
bool Initialize() {
  // A repeated start reuses the array and only resets its records, so pointers from Table stay
  // valid.
  if (!g_cameras) g_cameras = new CameraRec[kCameras];
  for (int i = 0; i < kCameras; ++i) {
    g_cameras[i].used = 0;
    g_cameras[i].style.Initialize();
    g_cameras[i].view.Identity();
    g_cameras[i].projection.Identity();
  }
  return true;
}
void Release() {
  delete[] g_cameras;
  g_cameras = nullptr;
}
CameraRec* Table() { return g_cameras; }
}  // namespace Camera

namespace Light {
bool Initialize() {
  for (LightRec& l : g_lights) l = LightRec{{1, 1, 1}, {0.1f, 0.1f, 0.1f}, 100.0f, false};
  return true;
}
const LightRec* Table() { return g_lights; }
}  // namespace Light

namespace ModelTable {
bool Initialize() {
  g_models = zeroed(kModelSlots * kModelBytes);
  return true;
}
void Release() { release(g_models); }
}  // namespace ModelTable

namespace Terrain {
bool Initialize() {
  g_terrains = zeroed(kTerrains * kTerrainBytes);
  return true;
}
void Release() { release(g_terrains); }
// The table stays empty here, so there are no buffers to drop or rebuild.
void OnLostDevice() { ScopedLock lock(&TerrainLock); }
void OnResetDevice() { ScopedLock lock(&TerrainLock); }
}  // namespace Terrain

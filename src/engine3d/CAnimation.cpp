/*
 * Holds one track's curve slots and quaternion list and samples them at a given time. The two
 * Alloc methods make zeroed storage for the caller to fill; SampleMatrix composes a matrix, while
 * SampleParts returns the same channels separately. Both get animated rotation from rotation_at,
 * where curve 6 gives a position in the quaternion list, not an angle.
 */
#include "engine3d/CAnimation.h"

#include <cmath>
#include <cstring>

#include "engine3d/AnimationTable.h"
#include "framework/GameLog.h"

namespace {

void free_curve(int32_t* curve) {
  if (*curve == -1) return;
  const AnimCurve* slot = AnimationTable::Slot(*curve);
  // If the table was released before the track, Slot gives null and only the index is reset.
  if (slot && slot->used) AnimationTable::Free(*curve);
  *curve = -1;
}

D3DXMATRIX& d3dx(CMatrix* m) { return *reinterpret_cast<D3DXMATRIX*>(m->m()); }
const D3DXMATRIX& d3dx(const CMatrix* m) { return *reinterpret_cast<const D3DXMATRIX*>(m->m()); }

}  // namespace

CAnimation::~CAnimation() {
  for (int32_t& c : curves) free_curve(&c);
  MemFree(quaternions);
}

bool CAnimation::AllocChannel(int channel, uint32_t n) {
  // Channel 1 covers curves 3 to 5, channel 2 only curve 6.
  const int first = channel * 3, count = channel == 2 ? 1 : 3;
  for (int k = first; k < first + count; ++k) {
    free_curve(&curves[k]);
    curves[k] = AnimationTable::Alloc(n);
    if (curves[k] == -1) {
      // The failed curve stays at -1, which is enough for the whole channel to count as missing.
      for (int j = first; j < k; ++j) free_curve(&curves[j]);
      return false;
    }
  }
  return true;
}

bool CAnimation::AllocQuaternions(uint32_t n) {
  MemFree(quaternions);
  quaternion_count = 0;
  // The extra entry is there because rotation_at reads i + 1 even at the last key.
  quaternions = static_cast<D3DXQUATERNION*>(MemAllocZero((size_t(n) + 1) * sizeof(D3DXQUATERNION)));
  if (!quaternions) return false;
  quaternion_count = n;
  return true;
}

void CAnimation::rotation_at(float t, uint32_t kind, D3DXQUATERNION* q) const {
  // Also keeps quaternion_count - 1 below from wrapping around.
  if (quaternion_count == 0) {
    *q = {0, 0, 0, 1};
    return;
  }
  const float f = AnimationTable::Evaluate(curves[6], kind, t, 0.0f);
  // The key the list position falls on, kept within the keys; the fraction
  // is taken from it as it falls, so a curve that runs on before its first
  // key (or past its last) turns on beyond that key's quaternion.
  const float last = float(quaternion_count - 1);
  const float whole = std::trunc(f);
  // With 4 keys, f = 1.25 gives i = 1 and fraction 0.25, f = 5.5 gives 3 and 2.5, and f = -0.5
  // gives 0 and -0.5.
  const uint32_t i = whole > 0.0f ? uint32_t(whole < last ? whole : last) : 0;
  D3DXQuaternionSlerp(q, &quaternions[i], &quaternions[i + 1], f - float(i));
}

void CAnimation::SampleMatrix(CMatrix* out, float t, uint32_t kind, const float translation[3], const float scale[3],
                              const CMatrix* rotation) const {
  out->Identity();
  if (has_scale()) {
    out->Scaling(AnimationTable::Evaluate(curves[3], kind, t, 1.0f), AnimationTable::Evaluate(curves[4], kind, t, 1.0f),
                 AnimationTable::Evaluate(curves[5], kind, t, 1.0f));
  } else {
    std::memset(out->m(), 0, 64);
    out->at(0, 0) = scale[0], out->at(1, 1) = scale[1], out->at(2, 2) = scale[2], out->at(3, 3) = 1.0f;
  }
  D3DXMATRIX r;
  if (quaternions) {
    D3DXQUATERNION q;
    rotation_at(t, kind, &q);
    D3DXMatrixRotationQuaternion(&r, &q);
  } else {
    r = d3dx(rotation);
  }
  D3DXMatrixMultiply(&d3dx(out), &d3dx(out), &r);
  // Written after the multiplication, so scale and rotation do not alter the translation.
  for (int k = 0; k < 3; ++k)
    out->at(3, k) = has_translation() ? AnimationTable::Evaluate(curves[k], kind, t, 0.0f) : translation[k];
}

void CAnimation::SampleParts(float out_translation[3], float out_scale[3], D3DXQUATERNION* out_rotation, float t,
                             uint32_t kind, const float translation[3], const float scale[3],
                             const CMatrix* rotation) const {
  for (int k = 0; k < 3; ++k)
    out_scale[k] = has_scale() ? AnimationTable::Evaluate(curves[3 + k], kind, t, 1.0f) : scale[k];
  if (quaternions) {
    rotation_at(t, kind, out_rotation);
  } else {
    // The default is read only here, so it may be null when the track has quaternions; otherwise
    // it must be a pure rotation.
    D3DXQuaternionRotationMatrix(out_rotation, &d3dx(rotation));
  }
  for (int k = 0; k < 3; ++k)
    out_translation[k] = has_translation() ? AnimationTable::Evaluate(curves[k], kind, t, 0.0f) : translation[k];
}

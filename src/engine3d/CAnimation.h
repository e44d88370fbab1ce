// Key-frame animation: a track (CAnimation) animates one frame, named after
// it, with up to seven curves of the curve table (translation, scale and
// rotation, the rotation curve giving a position in the track's quaternion
// list); a set (CAnimationSet) is one named animation whose tracks are its
// children.
#pragma once
#include <cstdint>

#include "framework/CBaseObject.h"
#include "framework/CMatrix.h"
#include "platform/d3dx_math.h"

class CAnimation : public CBaseObject {
 public:
  CAnimation() = default;
  ~CAnimation() override;

  // The local transform at t: scale, then rotation, then translation; each
  // missing channel takes the default given.
  void SampleMatrix(CMatrix* out, float t, uint32_t kind, const float translation[3], const float scale[3],
                    const CMatrix* rotation) const;
  void SampleParts(float out_translation[3], float out_scale[3], D3DXQUATERNION* out_rotation, float t, uint32_t kind,
                   const float translation[3], const float scale[3], const CMatrix* rotation) const;

  // The curves: translation x, y, z, scale x, y, z, rotation; -1 for none.
  int32_t curves[7] = {-1, -1, -1, -1, -1, -1, -1};
  // One quaternion per rotation key plus a repeat of the last; null when
  // the track has no rotation keys. Owned (MemAllocZero).
  D3DXQUATERNION* quaternions = nullptr;
  uint32_t quaternion_count = 0;  // the rotation keys, without the repeat

  // Replaces the curves of one channel (0 translation, 1 scale: three each;
  // 2 rotation: one) with new ones of n keys; false when one cannot be had.
  bool AllocChannel(int channel, uint32_t n);
  // Replaces the quaternion list with one of n + 1 entries.
  bool AllocQuaternions(uint32_t n);

 private:
  bool has_translation() const { return curves[0] != -1 && curves[1] != -1 && curves[2] != -1; }
  bool has_scale() const { return curves[3] != -1 && curves[4] != -1 && curves[5] != -1; }
  void rotation_at(float t, uint32_t kind, D3DXQUATERNION* q) const;
};

class CAnimationSet : public CBaseObject {
 public:
  virtual uint32_t SetLength(uint32_t value) { return length_ = value; }
  virtual uint32_t GetLength() { return length_; }

 private:
  uint32_t length_ = 0;
};

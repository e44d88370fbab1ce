// The four texture slots of a sprite batch, one per stage, each holding one
// reference, and the texel corners of a source rectangle per stage.
#pragma once
#include <cstdint>

class CDeviceObject;
class CTexture;

struct TexelCorners {
  float uL[4] = {}, uR[4] = {}, vT[4] = {}, vB[4] = {};
};

class StageTextures {
 public:
  StageTextures() = default;
  StageTextures(const StageTextures&) = delete;
  StageTextures& operator=(const StageTextures&) = delete;
  ~StageTextures();
  // Stages 0..3; the slot takes a reference and drops the old one.
  void Attach(uint32_t stage, CTexture* texture);
  CTexture* At(uint32_t stage) const { return stage < 4 ? slots_[stage] : nullptr; }
  // Every stage's slot on the device, an empty slot clearing its stage.
  void Bind(CDeviceObject* object) const;
  // Left and right u, top and bottom v of each stage below the count (at
  // most 4) that holds a texture, through the half-texel offset; v is
  // multiplied by the repeat factor. Other stages stay 0.
  void Corners(TexelCorners* out, const float (*rects)[4], uint32_t stages, float repeat) const;

 private:
  CTexture* slots_[4] = {};
};

// Textured 3D batches: a triangle batch with a texture per stage and its
// shapes: a rectangle, a flat ring and a band oriented by a style, and
// ribbons through points in the sprite's own space.
#pragma once
#include <cstdint>

#include "engine3d/CPrimitive3D.h"
#include "engine3d/StageTextures.h"

class CTexture;

class CSprite3D : public CPrimitive3D {
 public:
  using CPrimitive3D::CPrimitive3D;
  ~CSprite3D() override;
  // Binds the four stages' textures (an empty slot clears its stage), then
  // draws the batch.
  void Draw() override;
  bool Create(uint32_t capacity, uint32_t vertex_type) override;

  virtual void AttachTexture(uint32_t stage, CTexture* texture);
  // Texel rectangles {x, y, w, h}, one per stage.
  virtual void PushRect(const CStyle* style, float x, float y, float z, float width, float height,
                        const float (*rects)[4], uint32_t colour, uint32_t stages);
  virtual void PushRing(const CStyle* style, float x, float y, float z, const float (*rects)[4], float radius_a,
                        float radius_b, uint32_t colour_a, uint32_t colour_b, int32_t segments, float v_scale,
                        uint32_t stages);
  virtual void PushBand(const CStyle* style, float x, float y, float z, const float (*rects)[4], float radius,
                        float height, uint32_t colour, int32_t segments, float v_scale, uint32_t stages);
  virtual void PushRibbonXY(const float* x, const float* y, const float* z, const float* w, const int32_t* angles,
                            const uint32_t* colours, int32_t count, const float rect[4]);
  virtual void PushRibbonYZ(const float* x, const float* y, const float* z, const float* w, const int32_t* angles,
                            const uint32_t* colours, int32_t count, const float rect[4]);
  virtual void PushRibbonXZ(const float* x, const float* y, const float* z, const float* w, const int32_t* angles,
                            const uint32_t* colours, int32_t count, const float rect[4]);

  CTexture* Texture(uint32_t stage) const { return textures_.At(stage); }

 private:
  struct Pairs;
  void ribbon(int plane, const float* x, const float* y, const float* z, const float* w, const int32_t* angles,
              const uint32_t* colours, int32_t count, const float rect[4]);

  StageTextures textures_;
};

class CSprite3DMgr : public CPrimitive3DBaseMgr {
 public:
  using CPrimitive3DBaseMgr::CPrimitive3DBaseMgr;
  virtual CSprite3D* Create(uint32_t capacity, uint32_t vertex_type);
};

// Textured 2D batches: a triangle batch with a texture per stage and the
// shapes it turns into triangles (rectangles plain, turned, turned in three
// dimensions and placed by a matrix; rings and bands of circle segments;
// turned triangles; ribbons along points).
#pragma once
#include <cstdint>

#include "engine3d/StageTextures.h"
#include "framework/CPrimitive2D.h"

// Forward declarations are enough, because both types appear below only as pointers or references.
class CMatrix;
class CTexture;

// One {left, top, width, height} in texels per stage.
using SpriteSource = float[4];

// Adds a texture slot per stage and textured shapes to the batch inherited from CPrimitive2D. Draw
// binds whatever the slots hold at that moment, once for the whole batch, so shapes pushed into
// one batch share their textures and a shape that needs another texture belongs in another batch.
class CSprite2D : public CPrimitive2D {
 public:
  using CPrimitive2D::CPrimitive2D;
  ~CSprite2D() override;
  // Binds the four stages' textures (an empty slot clears its stage), then
  // draws the batch.
  void Draw() override;

  // Stages 0..3; the slot holds one reference. Null empties it.
  virtual void AttachTexture(uint32_t stage, CTexture* texture);
  // src points to whole rectangles, so src[s] belongs to stage s; {0, 0, 64, 32} there names a
  // region 64 texels wide and 32 high at the texture's top left corner.
  virtual void PushRect(const float dest[4], float z, const SpriteSource* src, uint32_t colour, uint32_t stages);
  virtual void PushRectRotated(const float dest[4], float z, const SpriteSource* src, uint32_t colour, int32_t angle,
                               uint32_t stages, float pivot_x, float pivot_y);
  virtual void PushRectRotated3(const float dest[4], float z, const SpriteSource* src, uint32_t colour, int32_t ax,
                                int32_t ay, int32_t az, uint32_t stages);
  virtual void PushRectMatrix(const CMatrix* matrix, const SpriteSource* src, uint32_t colour, uint32_t stages);
  virtual void PushRing(float cx, float cy, float z, const SpriteSource* src, float r1, float r2, uint32_t c1,
                        uint32_t c2, int32_t segments, float repeat, uint32_t stages);
  virtual void PushRingRotated(float cx, float cy, float z, const SpriteSource* src, float r1, float r2, uint32_t c1,
                               uint32_t c2, int32_t segments, int32_t start, float repeat, uint32_t stages);
  virtual void PushRingRotated3(float cx, float cy, float z, const SpriteSource* src, float r1, float r2, uint32_t c1,
                                uint32_t c2, int32_t segments, int32_t ax, int32_t ay, int32_t az, float repeat,
                                uint32_t stages);
  virtual void PushBand(float cx, float cy, float z, const SpriteSource* src, float r, float d, uint32_t colour,
                        int32_t segments, float repeat, uint32_t stages);
  virtual void PushBandRotated(float cx, float cy, float z, const SpriteSource* src, float r, float d, uint32_t colour,
                               int32_t segments, int32_t start, float repeat, uint32_t stages);
  virtual void PushBandRotated3(float cx, float cy, float z, const SpriteSource* src, float r, float d,
                                uint32_t colour, int32_t segments, int32_t ax, int32_t ay, int32_t az, float repeat,
                                uint32_t stages);
  virtual void PushTriangleRotated(const SimpleVertex* v0, const SimpleVertex* v1, const SimpleVertex* v2,
                                   int32_t angle);
  virtual void PushTriangleRotated3(const SimpleVertex* v0, const SimpleVertex* v1, const SimpleVertex* v2,
                                    int32_t ax, int32_t ay, int32_t az);
  // The six pointer arguments before count are parallel arrays indexed by point. src is a single
  // rectangle here, not one per stage as for the rectangles, rings and bands.
  virtual void PushRibbon(const float* x, const float* y, const float* z, const float* half_width,
                          const int32_t* angle, const uint32_t* colour, int32_t count, const float src[4]);

  CTexture* Texture(uint32_t stage) const { return textures_.At(stage); }

 private:
  // Declared only, so its layout can change without touching this header.
  struct Corners;
  // Takes the union of what the three public ring methods are given: a start angle as in
  // PushRingRotated and a matrix for the three angles of PushRingRotated3. band follows the same
  // pattern.
  void ring(float cx, float cy, float z, const SpriteSource* src, float r1, float r2, uint32_t c1, uint32_t c2,
            int32_t segments, int32_t start, const CMatrix* turn, float repeat, uint32_t stages);
  void band(float cx, float cy, float z, const SpriteSource* src, float r, float d, uint32_t colour, int32_t segments,
            int32_t start, const CMatrix* turn, float repeat, uint32_t stages);
  // Unlike ring and band, which take the matrix by pointer, this takes a reference, so a caller
  // must supply one.
  void triangle(const SimpleVertex* v0, const SimpleVertex* v1, const SimpleVertex* v2, const CMatrix& turn);

  StageTextures textures_;
};

class CSprite2DMgr : public CPrimitive2DBaseMgr {
 public:
  using CPrimitive2DBaseMgr::CPrimitive2DBaseMgr;
  virtual CSprite2D* Create(uint32_t count, uint32_t format, bool sort);
};

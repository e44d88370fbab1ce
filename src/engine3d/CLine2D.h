// Screen-space line and point batches: coloured, untextured, with the depth
// scale, zoom and scissor of the 2D primitive base. Lines are clipped to
// the scissor rectangle; points outside it are dropped.
#pragma once
#include <cstdint>

#include "framework/CPrimitive2D.h"
#include "platform/d3d9_api.h"

inline constexpr uint32_t kLineVertexBytes = 20;  // x, y, z, rhw, colour
inline constexpr uint32_t kLineFvf = 0x44;

// What lines and points share: the 20-byte vertex store and buffer, the
// upload and the one draw call.
class CVertexList2D : public CPrimitive2DBase {
 public:
  using CPrimitive2DBase::CPrimitive2DBase;
  void Clear() override;
  void Flush() override;

 protected:
  bool create_list(uint32_t capacity);
  void draw_list(D3DPRIMITIVETYPE type, uint32_t primitives);
  // Appends the drawn part of a vertex; false (nothing written) when the
  // list would reach its capacity.
  bool append(const SimpleVertex& v);
};

class CLine2D : public CVertexList2D {
 public:
  using CVertexList2D::CVertexList2D;
  ~CLine2D() override;
  // Lines are pairs of input vertices. False once the list is full (it
  // holds at most capacity - 1 vertices); the lines before stay.
  bool Push(const SimpleVertex* vertices, uint32_t lines) override;
  void Draw() override;
  // 0 (rejected) or 2.
  virtual uint32_t ClipLine(SimpleVertex* out, const SimpleVertex* in);
  virtual uint32_t ClipLeft(const SimpleVertex* in, SimpleVertex* out, uint32_t count);
  virtual uint32_t ClipTop(const SimpleVertex* in, SimpleVertex* out, uint32_t count);
  virtual uint32_t ClipRight(const SimpleVertex* in, SimpleVertex* out, uint32_t count);
  virtual uint32_t ClipBottom(const SimpleVertex* in, SimpleVertex* out, uint32_t count);
  virtual void TransformLine(SimpleVertex* out, const SimpleVertex* in);
  // Capacity in vertices.
  virtual bool Create(uint32_t capacity);
};

class CPoint2D : public CVertexList2D {
 public:
  using CVertexList2D::CVertexList2D;
  ~CPoint2D() override;
  bool Push(const SimpleVertex* vertices, uint32_t points) override;
  void Draw() override;
  virtual void TransformPoint(SimpleVertex* out, const SimpleVertex* in);
  virtual bool Create(uint32_t capacity);
};

class CLine2DMgr : public CPrimitive2DBaseMgr {
 public:
  using CPrimitive2DBaseMgr::CPrimitive2DBaseMgr;
  virtual CLine2D* Create(uint32_t capacity);
};

class CPoint2DMgr : public CPrimitive2DBaseMgr {
 public:
  using CPrimitive2DBaseMgr::CPrimitive2DBaseMgr;
  virtual CPoint2D* Create(uint32_t capacity);
};

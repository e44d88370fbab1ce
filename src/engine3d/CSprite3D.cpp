/*
 * Turns rectangles, rings, bands and ribbons into triangle lists and pushes them into the
 * inherited batch two triangles at a time. Each shape first has the stage textures work out its
 * texture corners, then computes its points and joins both into vertices through Pairs.
 * Rectangles, rings and bands are oriented by the style's world matrix, while ribbons take their
 * direction from an angle at each point. Angles count 65536 to a full turn throughout. Draw binds
 * the attached textures before it draws the batch.
 */
#include "engine3d/CSprite3D.h"

#include <new>

#include "framework/CCriticalSection.h"
#include "framework/CTexture.h"
#include "framework/CreateLogged.h"
#include "framework/GameLog.h"
#include "framework/Managers.h"

namespace {

// The mask wraps angles outside one turn, negative ones included, into the table: -16384 becomes
// 49152. A cosine is read as the sine a quarter turn (16384) further on.
float S(int64_t a) { return sin_table()[a & 0xFFFF]; }

struct P3 {
  float x, y, z;
};

// P + a x row 0 + b x row 1 + c x row 2 of the style's world matrix, and
// its translation row when asked.
P3 place(const CStyle* style, float px, float py, float pz, float a, float b, float c, bool translate) {
  const CMatrix& m = style->world;
  P3 p{px + a * m.at(0, 0) + b * m.at(1, 0) + c * m.at(2, 0), py + a * m.at(0, 1) + b * m.at(1, 1) + c * m.at(2, 1),
       pz + a * m.at(0, 2) + b * m.at(1, 2) + c * m.at(2, 2)};
  // Rectangles ask for the translation. Rings and bands do not, so the style turns and scales them
  // about the given centre but its translation row has no effect on them.
  if (translate) p = P3{p.x + m.at(3, 0), p.y + m.at(3, 1), p.z + m.at(3, 2)};
  return p;
}

}  // namespace

struct CSprite3D::Pairs : TexelCorners {
  Vertex3D at(const P3& p, uint32_t colour, bool right, bool bottom) const {
    Vertex3D v{p.x, p.y, p.z, colour, {}};
    // Fills the coordinate pairs of all four stages, at uv[2s] and uv[2s + 1], however many stages
    // the shape was given.
    for (int s = 0; s < 4; ++s) {
      v.uv[2 * s] = right ? uR[s] : uL[s];
      v.uv[2 * s + 1] = bottom ? vB[s] : vT[s];
    }
    return v;
  }
};

CSprite3D::~CSprite3D() {
  GameLog::PrintRed("CSprite3D Destruct");
  GameLog::NewLine();
}

bool CSprite3D::Create(uint32_t capacity, uint32_t type) {
  GameLog::PrintBlue("CSprite3D::Create");
  GameLog::Print(" : ");
  if (!CPrimitive3D::Create(capacity, type)) return false;
  GameLog::Print(" : ");
  return true;
}

void CSprite3D::AttachTexture(uint32_t stage, CTexture* texture) { textures_.Attach(stage, texture); }

void CSprite3D::Draw() {
  // The textures must be on the device before the draw call that samples them.
  textures_.Bind(this);
  CPrimitive3D::Draw();
}

void CSprite3D::PushRect(const CStyle* style, float x, float y, float z, float w, float h, const float (*rects)[4],
                         uint32_t colour, uint32_t stages) {
  Pairs p;
  textures_.Corners(&p, rects, stages, 1.0f);
  // The position is the rectangle's centre. The texture's left edge goes to the positive side of
  // matrix row 0 and its top to the positive side of row 1: for w = 2 and h = 4, the left top
  // texel corner sits at local (1, 2) and the right bottom one at (-1, -2).
  const float hw = w * 0.5f, hh = h * 0.5f;
  Vertex3D c0 = p.at(place(style, x, y, z, hw, hh, 0, true), colour, false, false);
  Vertex3D c1 = p.at(place(style, x, y, z, -hw, hh, 0, true), colour, true, false);
  Vertex3D c2 = p.at(place(style, x, y, z, -hw, -hh, 0, true), colour, true, true);
  Vertex3D c3 = p.at(place(style, x, y, z, hw, -hh, 0, true), colour, false, true);
  const Vertex3D v[6] = {c0, c1, c2, c2, c3, c0};
  Push(v, 2);
}

void CSprite3D::PushRing(const CStyle* style, float x, float y, float z, const float (*rects)[4], float ra, float rb,
                         uint32_t ca, uint32_t cb, int32_t n, float k, uint32_t stages) {
  // Also keeps the divisions by n below from dividing by zero.
  if (n <= 0) return;
  Pairs p;
  textures_.Corners(&p, rects, stages, k);
  auto at = [&](int64_t a, float r, uint32_t colour, bool right, bool bottom) {
    // The sine three quarters of a turn on is the negative cosine, so angle 0 points along
    // negative row 1 and angle 16384 along positive row 0.
    return p.at(place(style, x, y, z, r * S(a), r * S(a + 49152), 0, false), colour, right, bottom);
  };
  for (int32_t i = 0; i < n; ++i) {
    // Multiplying before dividing keeps rounding from adding up, and neighbouring segments get
    // identical end angles. For n = 3 the angles are 0, 21845, 43690 and 65536, and the last wraps
    // to 0 in S, which closes the ring without a gap. The 64-bit product matters from i = 32768,
    // where 32 bits would overflow.
    const int64_t a0 = int64_t(i) * 65536 / n, a1 = int64_t(i + 1) * 65536 / n;
    // Each segment shows the source rectangle again: the rb edge takes its left side, the ra edge
    // its right, and v runs from bottom to top along the angle.
    const Vertex3D b0 = at(a0, rb, cb, false, true), b1 = at(a1, rb, cb, false, false);
    const Vertex3D a0v = at(a0, ra, ca, true, true), a1v = at(a1, ra, ca, true, false);
    const Vertex3D v[6] = {b0, b1, a1v, a1v, a0v, b0};
    Push(v, 2);
  }
}

void CSprite3D::PushBand(const CStyle* style, float x, float y, float z, const float (*rects)[4], float r, float h,
                         uint32_t colour, int32_t n, float k, uint32_t stages) {
  if (n <= 0) return;
  Pairs p;
  textures_.Corners(&p, rects, stages, k);
  const float hh = h * 0.5f;
  // Rows 0 and 1 of the matrix carry the circle and row 2 the height, so the band stands upright
  // on the plane in which PushRing lies flat.
  auto at = [&](int64_t a, float dz, bool right, bool bottom) {
    return p.at(place(style, x, y, z, r * S(a), r * S(a + 49152), dz, false), colour, right, bottom);
  };
  for (int32_t i = 0; i < n; ++i) {
    const int64_t a0 = int64_t(i) * 65536 / n, a1 = int64_t(i + 1) * 65536 / n;
    // The +hh edge takes the left side of the source. Here v runs from top to bottom along the
    // angle, opposite to PushRing.
    const Vertex3D l0 = at(a0, -hh, true, false), h0 = at(a0, hh, false, false);
    const Vertex3D h1 = at(a1, hh, false, true), l1 = at(a1, -hh, true, true);
    const Vertex3D v[6] = {l0, h0, h1, h1, l1, l0};
    Push(v, 2);
  }
}

// plane 0: x-y, 1: y-z, 2: x-z.
void CSprite3D::ribbon(int plane, const float* x, const float* y, const float* z, const float* w, const int32_t* ang,
                       const uint32_t* colours, int32_t n, const float rect[4]) {
  // One point makes no segment, and the v step in edge divides by n - 1.
  if (n < 2) return;
  Pairs p;
  const float one[1][4] = {{rect[0], rect[1], rect[2], rect[3]}};
  textures_.Corners(&p, one, 1, 1.0f);
  auto edge = [&](int32_t j, float sign, bool right) {
    // Offsets each point by w to both sides, so the ribbon is 2w wide. With plane 0, w = 3 and
    // angle 0, d is (0, -3, 0): the near edge lies at y - 3 and the far edge at y + 3.
    const float s = w[j] * S(ang[j]), c = -w[j] * S(int64_t(ang[j]) + 16384);
    P3 d = plane == 0 ? P3{s, c, 0} : plane == 1 ? P3{0, c, s} : P3{s, 0, c};
    Vertex3D v = p.at(P3{x[j] + sign * d.x, y[j] + sign * d.y, z[j] + sign * d.z}, colours[j], right, false);
    // v advances by point index, not by distance, so with n = 5 point 2 gets the middle of the
    // rectangle however the points are spaced. Only stage 0 is interpolated; the others keep the
    // top v that at gave them.
    v.uv[1] = p.vT[0] + float(j) * (p.vB[0] - p.vT[0]) / float(n - 1);
    return v;
  };
  for (int32_t i = 0; i + 1 < n; ++i) {
    const Vertex3D n0 = edge(i, 1, false), f0 = edge(i, -1, true), n1 = edge(i + 1, 1, false),
                   f1 = edge(i + 1, -1, true);
    const Vertex3D v[6] = {n0, f0, n1, n1, f1, f0};
    Push(v, 2);
  }
}

void CSprite3D::PushRibbonXY(const float* x, const float* y, const float* z, const float* w, const int32_t* a,
                             const uint32_t* c, int32_t n, const float rect[4]) {
  ribbon(0, x, y, z, w, a, c, n, rect);
}
void CSprite3D::PushRibbonYZ(const float* x, const float* y, const float* z, const float* w, const int32_t* a,
                             const uint32_t* c, int32_t n, const float rect[4]) {
  ribbon(1, x, y, z, w, a, c, n, rect);
}
void CSprite3D::PushRibbonXZ(const float* x, const float* y, const float* z, const float* w, const int32_t* a,
                             const uint32_t* c, int32_t n, const float rect[4]) {
  ribbon(2, x, y, z, w, a, c, n, rect);
}

CSprite3D* CSprite3DMgr::Create(uint32_t capacity, uint32_t type) {
  return CreateLogged("CSprite3D::Create", new (std::nothrow) CSprite3D(this),
                      [&](CSprite3D* s) { return s->Create(capacity, type); });
}

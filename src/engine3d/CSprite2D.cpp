/*
 * Builds rectangles, rings, bands, triangles and ribbons out of screen-space triangles and pushes
 * them into the 2D batch of the base class. Most shapes follow one path: the texture set turns
 * source rectangles into corner coordinates, the shape computes its positions, and Corners::at
 * joins both into vertices. Triangles instead convert the texel coordinates of their own vertices.
 * Nothing is drawn by the push methods; Draw binds the attached textures and then draws the batch.
 * Angles are 16-bit turns, 65536 to the full circle.
 */
#include "engine3d/CSprite2D.h"

#include <new>

#include "framework/CCriticalSection.h"
#include "framework/CMatrix.h"
#include "framework/CTexture.h"
#include "framework/CreateLogged.h"
#include "framework/GameLog.h"
#include "framework/Managers.h"

namespace {

// S(a): the sine of a 16-bit turn; S(a + 16384) its cosine.
float S(int64_t a) { return sin_table()[a & 0xFFFF]; }

// Segment angle i of n around the circle, in 64 bits so that any count stays
// exact.
int64_t segment_angle(int32_t i, int32_t n, int32_t start) { return int64_t(i) * 65536 / n + start; }

struct Turned {
  float x, y, z;
};
// Multiplies the offset as a row vector, so row 3 of the matrix is the translation. PushRectMatrix
// depends on this, as its position comes from the matrix alone.
Turned turn(const CMatrix& m, float dx, float dy, float dz) {
  return {dx * m.at(0, 0) + dy * m.at(1, 0) + dz * m.at(2, 0) + m.at(3, 0),
          dx * m.at(0, 1) + dy * m.at(1, 1) + dz * m.at(2, 1) + m.at(3, 1),
          dx * m.at(0, 2) + dy * m.at(1, 2) + dz * m.at(2, 2) + m.at(3, 2)};
}

}  // namespace

// The texture corners of every stage, and the vertices that take them.
struct CSprite2D::Corners : TexelCorners {
  // A vertex with the pair (left or right, top or bottom) on every stage.
  SimpleVertex at(float x, float y, float z, uint32_t colour, bool right, bool bottom) const {
    SimpleVertex v{};
    v.x = x, v.y = y, v.z = z, v.rhw = 1.0f, v.colour = colour;
    // Pairs lie one after another by stage: stage 2 fills uv[4] and uv[5]. All four are written,
    // whatever number of stages the shape was given.
    for (int s = 0; s < 4; ++s) {
      v.uv[2 * s] = right ? uR[s] : uL[s];
      v.uv[2 * s + 1] = bottom ? vB[s] : vT[s];
    }
    return v;
  }
};

CSprite2D::~CSprite2D() {
  GameLog::PrintRed("CSprite2D Destruct");
  GameLog::NewLine();
}

void CSprite2D::AttachTexture(uint32_t stage, CTexture* texture) { textures_.Attach(stage, texture); }

void CSprite2D::Draw() {
  // The textures are bound first because the base draw uses whatever the stages hold at that
  // moment.
  textures_.Bind(this);
  CPrimitive2D::Draw();
}

void CSprite2D::PushRect(const float d[4], float z, const SpriteSource* src, uint32_t colour, uint32_t stages) {
  Corners c;
  textures_.Corners(&c, src, stages, 1.0f);
  const float x = d[0], y = d[1], w = d[2], h = d[3];
  // Two triangles share the diagonal from top-left to bottom-right, so those two corners appear
  // twice. d holds left, top, width and height.
  SimpleVertex v[6] = {c.at(x, y, z, colour, false, false),         c.at(x + w, y, z, colour, true, false),
                       c.at(x + w, y + h, z, colour, true, true),     c.at(x + w, y + h, z, colour, true, true),
                       c.at(x, y + h, z, colour, false, true),        c.at(x, y, z, colour, false, false)};
  Push(v, 2);
}

void CSprite2D::PushRectRotated(const float d[4], float z, const SpriteSource* src, uint32_t colour, int32_t a,
                                uint32_t stages, float px, float py) {
  Corners c;
  textures_.Corners(&c, src, stages, 1.0f);
  const float x = d[0], y = d[1], w = d[2], h = d[3];
  // The pivot is the middle of the rectangle plus (px, py): x = 100 and w = 50 give 125 + px.
  const float cx = ((x + w) + x) * 0.5f + px, cy = ((y + h) + y) * 0.5f + py;
  // The cosine is the sine a quarter turn on. Widening first keeps the addition from overflowing
  // for angles near the 32-bit limit. At 16384 the sine is 1 and the cosine 0, so a corner to the
  // right of the pivot moves below it.
  const float sn = S(a), cs = S(int64_t(a) + 16384);
  auto at = [&](float vx, float vy, bool right, bool bottom) {
    return c.at(cs * (vx - cx) - sn * (vy - cy) + cx, cs * (vy - cy) + sn * (vx - cx) + cy, z, colour, right, bottom);
  };
  SimpleVertex v[6] = {at(x, y, false, false),        at(x + w, y, true, false), at(x + w, y + h, true, true),
                       at(x + w, y + h, true, true),  at(x, y + h, false, true), at(x, y, false, false)};
  Push(v, 2);
}

namespace {
// The six corners of a quad centred on the origin, as (sign x, sign y).
constexpr int kQuad[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {1, 1}, {-1, 1}, {-1, -1}};
}  // namespace

void CSprite2D::PushRectRotated3(const float d[4], float z, const SpriteSource* src, uint32_t colour, int32_t ax,
                                 int32_t ay, int32_t az, uint32_t stages) {
  Corners c;
  textures_.Corners(&c, src, stages, 1.0f);
  CMatrix m;
  m.Rotation(ax, ay, az);
  const float x = d[0], y = d[1], w = d[2], h = d[3];
  const float cx = ((x + w) + x) * 0.5f, cy = ((y + h) + y) * 0.5f;
  SimpleVertex v[6];
  for (int i = 0; i < 6; ++i) {
    // The corners are turned as offsets from the origin and moved to the centre afterwards, so the
    // rectangle spins about its own middle. The turn also changes z, but rhw stays 1, so there is
    // no perspective.
    Turned t = turn(m, float(kQuad[i][0]) * w * 0.5f, float(kQuad[i][1]) * h * 0.5f, 0.0f);
    v[i] = c.at(cx + t.x, cy + t.y, z + t.z, colour, kQuad[i][0] > 0, kQuad[i][1] > 0);
  }
  Push(v, 2);
}

void CSprite2D::PushRectMatrix(const CMatrix* m, const SpriteSource* src, uint32_t colour, uint32_t stages) {
  Corners c;
  textures_.Corners(&c, src, stages, 1.0f);
  // The quad takes its size from the first source rectangle, one unit per texel, before the matrix
  // acts. src needs at least that entry, and scale and position must be in the matrix.
  const float w = src[0][2], h = src[0][3];
  SimpleVertex v[6];
  for (int i = 0; i < 6; ++i) {
    Turned t = turn(*m, float(kQuad[i][0]) * w * 0.5f, float(kQuad[i][1]) * h * 0.5f, 0.0f);
    v[i] = c.at(t.x, t.y, t.z, colour, kQuad[i][0] > 0, kQuad[i][1] > 0);
  }
  Push(v, 2);
}

void CSprite2D::ring(float cx, float cy, float z, const SpriteSource* src, float r1, float r2, uint32_t c1,
                     uint32_t c2, int32_t n, int32_t start, const CMatrix* m, float k, uint32_t stages) {
  // A count of zero or less draws nothing and keeps the division in segment_angle valid.
  if (n <= 0) return;
  Corners c;
  textures_.Corners(&c, src, stages, k);
  auto at = [&](int64_t a, float r, uint32_t colour, bool right, bool bottom) {
    // Adding 49152 gives minus the cosine, so angle 0 points up on the screen and growing angles
    // run clockwise: at 16384 the point lies r to the right.
    float dx = r * S(a), dy = r * S(a + 49152);
    if (!m) return c.at(cx + dx, cy + dy, z, colour, right, bottom);
    Turned t = turn(*m, dx, dy, 0.0f);
    return c.at(cx + t.x, cy + t.y, z + t.z, colour, right, bottom);
  };
  for (int32_t i = 0; i < n; ++i) {
    // Neighbouring segments compute their shared edge from the same angle, so no gap opens. For n
    // = 3 the edges are 0, 21845, 43690 and 65536, and the last wraps round to the first.
    int64_t a0 = segment_angle(i, n, start), a1 = segment_angle(i + 1, n, start);
    // Each segment shows the whole source rectangle: its right side lies on radius r1 with colour
    // c1, its left side on r2 with c2, and its bottom edge at the starting angle.
    SimpleVertex v[6] = {at(a0, r2, c2, false, true), at(a1, r2, c2, false, false), at(a1, r1, c1, true, false),
                         at(a1, r1, c1, true, false), at(a0, r1, c1, true, true),   at(a0, r2, c2, false, true)};
    Push(v, 2);
  }
}

void CSprite2D::PushRing(float cx, float cy, float z, const SpriteSource* src, float r1, float r2, uint32_t c1,
                         uint32_t c2, int32_t n, float k, uint32_t stages) {
  ring(cx, cy, z, src, r1, r2, c1, c2, n, 0, nullptr, k, stages);
}

void CSprite2D::PushRingRotated(float cx, float cy, float z, const SpriteSource* src, float r1, float r2, uint32_t c1,
                                uint32_t c2, int32_t n, int32_t start, float k, uint32_t stages) {
  ring(cx, cy, z, src, r1, r2, c1, c2, n, start, nullptr, k, stages);
}

void CSprite2D::PushRingRotated3(float cx, float cy, float z, const SpriteSource* src, float r1, float r2,
                                 uint32_t c1, uint32_t c2, int32_t n, int32_t ax, int32_t ay, int32_t az, float k,
                                 uint32_t stages) {
  // The ring starts at angle 0 and the matrix does all the turning, about the ring's own centre.
  CMatrix m;
  m.Rotation(ax, ay, az);
  ring(cx, cy, z, src, r1, r2, c1, c2, n, 0, &m, k, stages);
}

// Makes the wall of a cylinder: the points stay at radius r while z runs from half of d before the
// centre to half of d behind it. Seen without a matrix the wall is edge-on, as only z differs
// across it.
void CSprite2D::band(float cx, float cy, float z, const SpriteSource* src, float r, float d, uint32_t colour,
                     int32_t n, int32_t start, const CMatrix* m, float k, uint32_t stages) {
  if (n <= 0) return;
  Corners c;
  textures_.Corners(&c, src, stages, k);
  const float hd = d * 0.5f;
  for (int32_t i = 0; i < n; ++i) {
    int64_t a0 = segment_angle(i, n, start), a1 = segment_angle(i + 1, n, start);
    // The two branches are not interchangeable. Without a matrix the right side of the texture is
    // at -hd and its top at a0; with one, the left side is at -hd and the bottom at a0. The order
    // of the corners is reversed as well, so passing an identity matrix does not give the same
    // result as null.
    if (!m) {
      auto at = [&](int64_t a, float dz, bool right, bool bottom) {
        return c.at(cx + r * S(a), cy + r * S(a + 49152), z + dz, colour, right, bottom);
      };
      SimpleVertex v[6] = {at(a0, -hd, true, false), at(a0, hd, false, false), at(a1, hd, false, true),
                           at(a1, hd, false, true),  at(a1, -hd, true, true),  at(a0, -hd, true, false)};
      Push(v, 2);
      continue;
    }
    auto at = [&](int64_t a, float dz, bool right, bool bottom) {
      Turned t = turn(*m, r * S(a), r * S(a + 49152), dz);
      return c.at(cx + t.x, cy + t.y, z + t.z, colour, right, bottom);
    };
    SimpleVertex v[6] = {at(a0, -hd, false, true), at(a1, -hd, false, false), at(a1, hd, true, false),
                         at(a1, hd, true, false),  at(a0, hd, true, true),    at(a0, -hd, false, true)};
    Push(v, 2);
  }
}

void CSprite2D::PushBand(float cx, float cy, float z, const SpriteSource* src, float r, float d, uint32_t colour,
                         int32_t n, float k, uint32_t stages) {
  band(cx, cy, z, src, r, d, colour, n, 0, nullptr, k, stages);
}

void CSprite2D::PushBandRotated(float cx, float cy, float z, const SpriteSource* src, float r, float d,
                                uint32_t colour, int32_t n, int32_t start, float k, uint32_t stages) {
  band(cx, cy, z, src, r, d, colour, n, start, nullptr, k, stages);
}

void CSprite2D::PushBandRotated3(float cx, float cy, float z, const SpriteSource* src, float r, float d,
                                 uint32_t colour, int32_t n, int32_t ax, int32_t ay, int32_t az, float k,
                                 uint32_t stages) {
  CMatrix m;
  m.Rotation(ax, ay, az);
  band(cx, cy, z, src, r, d, colour, n, 0, &m, k, stages);
}

void CSprite2D::triangle(const SimpleVertex* v0, const SimpleVertex* v1, const SimpleVertex* v2, const CMatrix& m) {
  const SimpleVertex* in[3] = {v0, v1, v2};
  // The triangle turns about the average of its three corners: x values of 0, 30 and 60 give 30.
  // Each corner keeps its own z and colour, with the turn's depth added to z.
  const float gx = (v0->x + v1->x + v2->x) / 3, gy = (v0->y + v1->y + v2->y) / 3;
  CTexture* t = textures_.At(0);
  SimpleVertex v[3];
  for (int i = 0; i < 3; ++i) {
    Turned d = turn(m, in[i]->x - gx, in[i]->y - gy, 0.0f);
    v[i] = SimpleVertex{};
    v[i].x = gx + d.x;
    v[i].y = gy + d.y;
    v[i].z = in[i]->z + d.z;
    v[i].rhw = 1.0f;
    v[i].colour = in[i]->colour;
    // The input coordinates are texels of the stage 0 texture and need its size to be converted.
    // Without a texture they become 0, and the other stages' pairs stay 0 in either case.
    v[i].uv[0] = t ? t->TexelToU(in[i]->uv[0]) : 0.0f;
    v[i].uv[1] = t ? t->TexelToV(in[i]->uv[1]) : 0.0f;
  }
  Push(v, 1);
}

void CSprite2D::PushTriangleRotated(const SimpleVertex* v0, const SimpleVertex* v1, const SimpleVertex* v2,
                                    int32_t a) {
  CMatrix m;
  // Turning about z alone leaves the depth of the corners unchanged.
  m.Rotation(0, 0, a);
  triangle(v0, v1, v2, m);
}

void CSprite2D::PushTriangleRotated3(const SimpleVertex* v0, const SimpleVertex* v1, const SimpleVertex* v2,
                                     int32_t ax, int32_t ay, int32_t az) {
  CMatrix m;
  m.Rotation(ax, ay, az);
  triangle(v0, v1, v2, m);
}

void CSprite2D::PushRibbon(const float* x, const float* y, const float* z, const float* w, const int32_t* a,
                           const uint32_t* colour, int32_t n, const float src[4]) {
  // One point makes no strip, and n - 1 is a divisor below. The point arrays must each hold n
  // entries.
  if (n <= 1) return;
  Corners c;
  const SpriteSource one[1] = {{src[0], src[1], src[2], src[3]}};
  textures_.Corners(&c, one, 1, 1.0f);
  auto edge = [&](int32_t k, int sign, bool right) {
    // The texture is stretched once along the whole ribbon by point number, not by distance. With
    // n = 5, point 2 is halfway between top and bottom.
    const float vk = float(k) * (c.vB[0] - c.vT[0]) / float(n - 1) + c.vT[0];
    // Each point is widened by w[k] to both sides, so the ribbon is 2 * w[k] across. The offset is
    // at right angles to the direction a[k]: at angle 0 the left texture side lies w[k] above the
    // point and the right side as far below.
    SimpleVertex v = c.at(x[k] + float(sign) * w[k] * S(a[k]), y[k] - float(sign) * w[k] * S(int64_t(a[k]) + 16384),
                          z[k], colour[k], right, false);
    v.uv[1] = vk;
    return v;
  };
  // Consecutive pieces use the same two edge vertices at their shared point, which keeps the strip
  // closed where the angle or width changes.
  for (int32_t k = 0; k + 1 < n; ++k) {
    SimpleVertex v[6] = {edge(k, 1, false),     edge(k, -1, true),     edge(k + 1, 1, false),
                         edge(k + 1, 1, false), edge(k + 1, -1, true), edge(k, -1, true)};
    Push(v, 2);
  }
}

CSprite2D* CSprite2DMgr::Create(uint32_t count, uint32_t format, bool sort) {
  return CreateLogged("CSprite2D::Create", new (std::nothrow) CSprite2D(this),
                      [&](CSprite2D* p) { return p->Create(count, format, sort); });
}

// The Direct3D-shaped maths over glm. A row-major matrix of row vectors
// read into glm's column-major storage is its transpose, which is exactly
// the column-vector matrix glm works with: v x M becomes G * v.
#include "platform/d3dx_math.h"

#include <cmath>
#include <cstring>
#include <glm/glm.hpp>

namespace {

glm::mat4 to_glm(const D3DXMATRIX* m) {
  glm::mat4 g;
  // A plain copy with no reordering: m[3][0], the x translation, lands in g[3][0], which glm reads
  // as column 3, row 0.
  std::memcpy(&g[0][0], m->m, sizeof(float) * 16);
  return g;
}

void from_glm(D3DXMATRIX* out, const glm::mat4& g) { std::memcpy(out->m, &g[0][0], sizeof(float) * 16); }

glm::vec3 v3(const D3DXVECTOR3* v) { return glm::vec3(v->x, v->y, v->z); }
D3DXVECTOR3* put(D3DXVECTOR3* out, const glm::vec3& v) {
  *out = D3DXVECTOR3{v.x, v.y, v.z};
  return out;
}

const D3DXVECTOR3* point_at(const D3DXVECTOR3* first, DWORD i, DWORD stride) {
  // The stride counts bytes, so positions can be read from the middle of larger vertices.
  return reinterpret_cast<const D3DXVECTOR3*>(reinterpret_cast<const uint8_t*>(first) + size_t(i) * stride);
}

}  // namespace

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
  from_glm(out, glm::mat4(1.0f));
  return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
  // The operands swap because the transpose of a x b is b's transpose times a's. Both are copied
  // before out is written.
  from_glm(out, to_glm(b) * to_glm(a));
  return out;
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
  glm::mat4 g = to_glm(m);
  float det = glm::determinant(g);
  // Written before the test, so the caller gets the determinant even when the result is null.
  if (determinant) *determinant = det;
  // Just an exact zero or a non-finite value is refused; a nearly singular matrix is still
  // inverted.
  if (det == 0.0f || !std::isfinite(det)) return nullptr;
  from_glm(out, glm::inverse(g));
  return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
  from_glm(out, glm::transpose(to_glm(m)));
  return out;
}

float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) { return glm::dot(v3(a), v3(b)); }
float D3DXVec3Length(const D3DXVECTOR3* v) { return glm::length(v3(v)); }

D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  return put(out, glm::cross(v3(a), v3(b)));
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) {
  glm::vec3 x = v3(v);
  float len = glm::length(x);
  // A NaN length fails the comparison too and gives the zero vector. The input is copied first, so
  // out may be v.
  return put(out, len > 0.0f ? x / len : glm::vec3(0.0f));
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  glm::vec4 r = to_glm(m) * glm::vec4(v3(v), 1.0f);
  return put(out, glm::vec3(r) / r.w);
}

D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  glm::vec4 r = to_glm(m) * glm::vec4(v3(v), 1.0f);
  *out = D3DXVECTOR4{r.x, r.y, r.z, r.w};
  return out;
}

D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  // With w = 0 the translation row drops out. The result is not normalised again.
  return put(out, glm::vec3(to_glm(m) * glm::vec4(v3(v), 0.0f)));
}

float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v) { return p->a * v->x + p->b * v->y + p->c * v->z + p->d; }
float D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v) { return p->a * v->x + p->b * v->y + p->c * v->z; }

D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, const D3DXVECTOR3* c) {
  glm::vec3 n = glm::cross(v3(b) - v3(a), v3(c) - v3(a));
  float len = glm::length(n);
  // Points on one line give a zero cross product, which is left undivided; the plane is then all
  // zeros.
  if (len > 0.0f) n /= len;
  *out = D3DXPLANE{n.x, n.y, n.z, -glm::dot(n, v3(a))};
  return out;
}

D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* out, const D3DXPLANE* p, const D3DXVECTOR3* v1,
                                    const D3DXVECTOR3* v2) {
  glm::vec3 n(p->a, p->b, p->c), from = v3(v1), dir = v3(v2) - from;
  float along = glm::dot(n, dir);
  if (along == 0.0f) return nullptr;
  // Solves n . (from + t * dir) + d = 0. For the plane (0, 0, 1, -5) and a line from z = 1 to z =
  // 3, t = 4 / 2 = 2, which lands on z = 5. t is not limited to 0..1, so the hit may lie beyond v1
  // or v2.
  float t = -(glm::dot(n, from) + p->d) / along;
  return put(out, from + t * dir);
}

HRESULT D3DXComputeBoundingBox(const D3DXVECTOR3* first, DWORD count, DWORD stride, D3DXVECTOR3* min,
                               D3DXVECTOR3* max) {
  if (!first || !min || !max) return D3DERR_INVALIDCALL;
  glm::vec3 lo(0.0f), hi(0.0f);
  for (DWORD i = 0; i < count; ++i) {
    glm::vec3 p = v3(point_at(first, i, stride));
    // The first point seeds both corners, otherwise the origin would be part of the box. With no
    // points both corners stay at the origin.
    lo = i == 0 ? p : glm::min(lo, p);
    hi = i == 0 ? p : glm::max(hi, p);
  }
  put(min, lo);
  put(max, hi);
  return D3D_OK;
}

HRESULT D3DXComputeBoundingSphere(const D3DXVECTOR3* first, DWORD count, DWORD stride, D3DXVECTOR3* centre,
                                  float* radius) {
  if (!first || !centre || !radius) return D3DERR_INVALIDCALL;
  glm::vec3 sum(0.0f);
  for (DWORD i = 0; i < count; ++i) sum += v3(point_at(first, i, stride));
  // The centre is the mean of the points, so the sphere encloses them but need not be the
  // smallest: x = 0, 0, 3 gives centre 1 and radius 2, where 1.5 would do.
  glm::vec3 c = count ? sum / float(count) : glm::vec3(0.0f);
  float r = 0.0f;
  for (DWORD i = 0; i < count; ++i) r = std::max(r, glm::length(v3(point_at(first, i, stride)) - c));
  put(centre, c);
  *radius = r;
  return D3D_OK;
}

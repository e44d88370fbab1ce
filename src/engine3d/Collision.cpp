/*
 * Tests boxes against the view frustum, and rays and segments against triangles and quads. Boxes
 * and the frustum share one form, eight corners plus six planes, so the same helpers work with
 * either in either role. BuildFrustum fills the shared frustum from the camera's inverse matrix
 * and has to run before BoxInFrustum gives a meaningful answer.
 */
#include "engine3d/Collision.h"

#include <cmath>

#include "engine3d/Camera.h"

namespace Collision {

D3DXVECTOR3 FrustumCorners[8] = {};
D3DXPLANE FrustumPlanes[6] = {};

namespace {

struct PlaneCorners {
  int a, b, c;
  int quad[4];
};
// For each face, a, b and c are the corners that give its plane, and quad lists its four corners
// in order around the edge. The choice of a, b and c makes the normals point inward, as long as lo
// is below hi and the matrix does not mirror.
constexpr PlaneCorners kPlanes[6] = {
    {0, 1, 2, {0, 2, 3, 1}}, {6, 7, 5, {4, 5, 7, 6}}, {2, 6, 4, {0, 4, 6, 2}},
    {7, 3, 5, {1, 3, 7, 5}}, {2, 3, 6, {2, 6, 7, 3}}, {1, 0, 4, {0, 4, 5, 1}},
};
// Each edge joins two corner numbers that differ in one bit, that is, along one axis.
constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7},
                               {4, 6}, {5, 7}, {0, 4}, {2, 6}, {1, 5}, {3, 7}};

D3DXVECTOR3 sub(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3DXVECTOR3 cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Bits 0, 1 and 2 of k choose the high side in x, y and z: corner 5 (binary 101) is {hi.x, lo.y,
// hi.z}. The tables above depend on this numbering.
D3DXVECTOR3 corner(int k, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi) {
  return {k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z};
}

void build_planes(const D3DXVECTOR3 corners[8], D3DXPLANE planes[6]) {
  for (int k = 0; k < 6; ++k) {
    const D3DXVECTOR3& a = corners[kPlanes[k].a];
    D3DXVECTOR3 n = cross(sub(a, corners[kPlanes[k].b]), sub(a, corners[kPlanes[k].c]));
    // Corners that fall together (a flat box) give no normal: a zero plane,
    // which no point lies behind and no segment crosses.
    float len = std::sqrt(dot(n, n));
    n = len > 0.0f ? D3DXVECTOR3{n.x / len, n.y / len, n.z / len} : D3DXVECTOR3{0, 0, 0};
    planes[k] = D3DXPLANE{n.x, n.y, n.z, -dot(n, a)};
  }
}

void face_quad(const D3DXVECTOR3 corners[8], int plane, D3DXVECTOR3 out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = corners[kPlanes[plane].quad[i]];
}

// An edge of one volume through a face of the other.
bool edges_cross_faces(const D3DXVECTOR3 edge_corners[8], const D3DXVECTOR3 face_corners[8],
                       const D3DXPLANE face_planes[6]) {
  for (const auto& e : kEdges)
    for (int k = 0; k < 6; ++k) {
      D3DXVECTOR3 quad[4];
      face_quad(face_corners, k, quad);
      if (SegmentQuad(edge_corners[e[0]], edge_corners[e[1]], quad, face_planes[k])) return true;
    }
  return false;
}

// 1: some corner inside; 0: all corners behind one plane; -1: undecided.
int corners_against(const D3DXVECTOR3 corners[8], const D3DXPLANE planes[6]) {
  // Starts with all six plane bits set; a bit survives the masking only if all eight corners are
  // behind that plane, which proves the volumes apart.
  uint32_t all = 0x3F;
  for (int i = 0; i < 8; ++i) {
    uint32_t code = Outcode(corners[i], planes);
    if (code == 0) return 1;
    all &= code;
  }
  return all ? 0 : -1;
}

}  // namespace

// Bit k is set when the point lies strictly behind plane k, so a point on a plane counts as
// inside. Behind planes 0 and 2 gives 1 + 4 = 5.
uint32_t Outcode(const D3DXVECTOR3& p, const D3DXPLANE planes[6]) {
  uint32_t code = 0;
  for (int k = 0; k < 6; ++k)
    if (D3DXPlaneDotCoord(&planes[k], &p) < 0.0f) code |= 1u << k;
  return code;
}

// The direction is normalised, so t is a distance from start, not a fraction of the segment. It is
// not limited: hits beyond end or behind start (negative t) also return true, and callers must
// check the range. On false the outputs are left untouched.
bool RayTriangle(const D3DXVECTOR3& start, const D3DXVECTOR3& end, const D3DXVECTOR3& t0, const D3DXVECTOR3& t1,
                 const D3DXVECTOR3& t2, float* t, float* u, float* v) {
  D3DXVECTOR3 dir = sub(end, start);
  float len = std::sqrt(dot(dir, dir));
  if (!(len > 0.0f)) return false;  // a point has no direction to cast
  dir = {dir.x / len, dir.y / len, dir.z / len};
  D3DXVECTOR3 e1 = sub(t1, t0), e2 = sub(t2, t0);
  D3DXVECTOR3 p = cross(dir, e2);
  float det = dot(e1, p);
  D3DXVECTOR3 s;
  // Flipping s along with the sign of det makes triangles count from both sides.
  if (det > 0) {
    s = sub(start, t0);
  } else {
    s = sub(t0, start);
    det = -det;
  }
  // Rejects rays nearly parallel to the triangle and keeps the divisions below away from zero.
  if (det < 0.0001f) return false;
  float uu = dot(s, p);
  // u and v are still scaled by det here, so they are compared with det instead of 1, and the
  // division waits until a hit is certain.
  if (uu < 0 || uu > det) return false;
  D3DXVECTOR3 q = cross(s, e1);
  float vv = dot(dir, q);
  if (vv < 0 || uu + vv > det) return false;
  *t = dot(e2, q) / det;
  *u = uu / det;
  *v = vv / det;
  return true;
}

bool SegmentQuad(const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, const D3DXVECTOR3 quad[4], const D3DXPLANE& plane) {
  float s0 = D3DXPlaneDotCoord(&plane, &p0), s1 = D3DXPlaneDotCoord(&plane, &p1);
  // A positive product means both ends are on the same side: distances 2 and 1 stop here, 2 and -1
  // go on. An end exactly on the plane gives 0 and goes on too.
  if (s0 * s1 > 0) return false;
  D3DXVECTOR3 hit;
  if (!D3DXPlaneIntersectLine(&hit, &plane, &p0, &p1)) return false;
  float aa = std::fabs(plane.a), ab = std::fabs(plane.b), ac = std::fabs(plane.c);
  auto project = [&](const D3DXVECTOR3& x, float& pu, float& pv) {
    if (aa > ab && aa > ac) {
      pu = x.y, pv = x.z;
    } else if (ab > aa && ab > ac) {
      pu = x.x, pv = x.z;
    } else {
      pu = x.x, pv = x.y;
    }
  };
  float qu[4], qv[4], iu, iv;
  for (int i = 0; i < 4; ++i) project(quad[i], qu[i], qv[i]);
  project(hit, iu, iv);
  auto cross2 = [](float pu, float pv, float ru, float rv) { return pu * rv - pv * ru; };
  // The sign of this product gives the quad's winding after projection, so the edge tests below
  // can handle either direction.
  float r = cross2(qu[1] - qu[0], qv[1] - qv[0], qu[2] - qu[0], qv[2] - qv[0]);
  for (int i = 0; i < 4; ++i) {
    int j = (i + 1) % 4;
    float e = cross2(qu[j] - qu[i], qv[j] - qv[i], iu - qu[i], iv - qv[i]);
    if (r >= 0 ? !(e > 0) : !(e <= 0)) return false;
  }
  return true;
}

void BuildBox(CollisionBox* out, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, const CMatrix& world) {
  for (int k = 0; k < 8; ++k) {
    D3DXVECTOR3 c = corner(k, lo, hi);
    out->corners[k] = {c.x * world.at(0, 0) + c.y * world.at(1, 0) + c.z * world.at(2, 0) + world.at(3, 0),
                       c.x * world.at(0, 1) + c.y * world.at(1, 1) + c.z * world.at(2, 1) + world.at(3, 1),
                       c.x * world.at(0, 2) + c.y * world.at(1, 2) + c.z * world.at(2, 2) + world.at(3, 2)};
  }
  build_planes(out->corners, out->planes);
}

void BuildFrustum(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi) {
  const auto* m = reinterpret_cast<const D3DXMATRIX*>(Camera::InverseViewProjection.m());
  for (int k = 0; k < 8; ++k) {
    D3DXVECTOR3 c = corner(k, lo, hi);
    // This transform divides by w, which a perspective inverse needs to yield real positions.
    D3DXVec3TransformCoord(&FrustumCorners[k], &c, m);
  }
  build_planes(FrustumCorners, FrustumPlanes);
}

bool BoxInFrustum(const CollisionBox& box) {
  int r = corners_against(box.corners, FrustumPlanes);
  if (r >= 0) return r == 1;
  // With the roles swapped this catches a frustum lying inside the box, and volumes separated by
  // one of the box's planes.
  r = corners_against(FrustumCorners, box.planes);
  if (r >= 0) return r == 1;
  // What remains is volumes that may cross with no corner of either inside the other, such as a
  // long thin box passing right through. Both directions are tested, because the edges of one may
  // pierce the other's faces without the reverse being true.
  return edges_cross_faces(box.corners, FrustumCorners, FrustumPlanes) ||
         edges_cross_faces(FrustumCorners, box.corners, box.planes);
}

}  // namespace Collision

// Picking and culling tests: a ray against a triangle, a segment against a
// planar quad, oriented boxes and the camera frustum.
#pragma once
#include "framework/CMatrix.h"
#include "platform/d3dx_math.h"

// Corner k takes x, y, z from the maximum where bits 0, 1, 2 of k are set.
// Planes: 0 near (z min), 1 far (z max), 2 left, 3 right, 4 top (y max),
// 5 bottom; each faces the inside of the box.
struct CollisionBox {
  D3DXVECTOR3 corners[8];
  D3DXPLANE planes[6];
};
static_assert(sizeof(CollisionBox) == 48 * sizeof(float));

namespace Collision {

extern D3DXVECTOR3 FrustumCorners[8];
extern D3DXPLANE FrustumPlanes[6];

// Both faces count; t is the distance along the unit direction from the
// start, not limited to the segment and possibly negative.
bool RayTriangle(const D3DXVECTOR3& start, const D3DXVECTOR3& end, const D3DXVECTOR3& t0, const D3DXVECTOR3& t1,
                 const D3DXVECTOR3& t2, float* t, float* u, float* v);
// The quad's four corners go round in order and lie in the plane.
bool SegmentQuad(const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, const D3DXVECTOR3 quad[4], const D3DXPLANE& plane);
void BuildBox(CollisionBox* out, const D3DXVECTOR3& min, const D3DXVECTOR3& max, const CMatrix& world);
// The box (min, max) through the camera's inverse view-projection.
void BuildFrustum(const D3DXVECTOR3& min, const D3DXVECTOR3& max);
bool BoxInFrustum(const CollisionBox& box);

// Bit k set where the point lies behind plane k.
uint32_t Outcode(const D3DXVECTOR3& point, const D3DXPLANE planes[6]);

}  // namespace Collision

// The vector, plane and matrix functions of the Direct3D utility library that
// the engine uses, in its conventions: matrices are row-major with points as
// row vectors on the left (the translation is the fourth row), planes are
// (a, b, c, d) with the signed distance a*x + b*y + c*z + d.
#pragma once
#include "platform/d3d9_api.h"

using D3DXVECTOR3 = D3DVECTOR;
using D3DXMATRIX = D3DMATRIX;
struct D3DXVECTOR4 {
  float x, y, z, w;
};
struct D3DXPLANE {
  float a, b, c, d;
};

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
// out = a x b: a is applied first. out may be a or b.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
// Null, with out untouched, when the matrix has no inverse; the determinant
// is written when asked for.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m);
D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m);

float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b);
float D3DXVec3Length(const D3DXVECTOR3* v);
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b);
// A zero vector stays zero.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v);
// The point (x, y, z, 1) through the whole matrix, divided by the w it gets.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
// The point (x, y, z, 1) through the matrix, w kept.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
// The direction (x, y, z, 0) through the matrix.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);

float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v);
float D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v);
// The plane through three points with the unit normal (b - a) x (c - a).
D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, const D3DXVECTOR3* c);
// Where the line through v1 and v2 meets the plane; null when it runs
// parallel to it.
D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* out, const D3DXPLANE* p, const D3DXVECTOR3* v1,
                                    const D3DXVECTOR3* v2);

// The boxes and spheres of `count` points, the first at `first`, `stride`
// bytes apart. Fail with D3DERR_INVALIDCALL on null pointers.
HRESULT D3DXComputeBoundingBox(const D3DXVECTOR3* first, DWORD count, DWORD stride, D3DXVECTOR3* min,
                               D3DXVECTOR3* max);
HRESULT D3DXComputeBoundingSphere(const D3DXVECTOR3* first, DWORD count, DWORD stride, D3DXVECTOR3* centre,
                                  float* radius);

// Rotations as unit quaternions (x, y, z, w) in the library's convention: the
// matrix of a quaternion rotates row vectors, and a rotation of angle a about
// the unit axis n is (n sin(a/2), cos(a/2)).
struct D3DXQUATERNION {
  float x, y, z, w;
};
// The shorter arc from a to b at t (0 gives a, 1 gives b); nearly equal
// quaternions are blended linearly.
D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b, float t);
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q);
// The rotation of the upper 3x3 of a matrix whose rows are unit length.
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m);

/*
 * Turns D3DX meshes into the engine's own vertex and index buffers and answers bounds, material
 * and segment queries from them. Both Load methods optimise the source and set kind_, then go
 * through Convert to ConvertVertices, which fills the buffers and bounds, settles the normals,
 * makes the hit buffer and gathers the materials. Update must run before world-space queries,
 * since it sets combined_ and world_box_, which GetMatrix, GetBoundingBox and RayTest read.
 * RayTest leaves its hits in hits_ for GetHit and GetHitCount until the next test. A skinned mesh
 * also needs BindBones after Load.
 */
#include "engine3d/CBaseMesh.h"

#include <cmath>
#include <cstring>
#include <strings.h>

#include "engine3d/CCollisionBuffer.h"
#include "engine3d/CMaterial.h"
#include "engine3d/CVertexBuffer.h"
#include "framework/Game3D.h"
#include "framework/GameLog.h"
#include "framework/VexaShaderFx.h"
#include "platform/d3dx_effect.h"

namespace {

// The cast relies on CMatrix holding its sixteen floats in one block, laid out as in D3DXMATRIX.
D3DXMATRIX& d3dx(CMatrix* m) { return *reinterpret_cast<D3DXMATRIX*>(m->m()); }

D3DXVECTOR3 vec(const float* p) { return {p[0], p[1], p[2]}; }
D3DXVECTOR3 sub(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// fmt has to contain exactly one %s, which receives the error text for hr.
void red(const char* fmt, HRESULT hr) {
  GameLog::PrintRed(fmt, Game3D::GetErrorText(hr));
  GameLog::NewLine();
}

// The angle between two edges; 0 for an edge of no length.
float angle(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  const float la = D3DXVec3Length(&a), lb = D3DXVec3Length(&b);
  if (la == 0.0f || lb == 0.0f) return 0.0f;
  float c = D3DXVec3Dot(&a, &b) / (la * lb);
  // Rounding can push the cosine of parallel edges slightly past 1, for example to 1.0000001,
  // where acos would return NaN.
  c = c < -1.0f ? -1.0f : c > 1.0f ? 1.0f : c;
  return std::acos(c);
}

// Adds each triangle's face normal, weighted by the corner angle over pi,
// to the normals at `normal_at`, then normalises them.
void angle_weighted(MeshVertex* v, uint32_t count, const uint16_t* index, uint32_t indices, size_t position_at,
                    size_t normal_at) {
  auto pos = [&](uint16_t i) { return vec(reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(&v[i]) + position_at)); };
  auto nor = [&](uint16_t i) { return reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(&v[i]) + normal_at); };
  // Stepping by threes with t + 2 < indices ignores an incomplete last triangle: 10 indices give
  // triangles at 0, 3 and 6.
  for (uint32_t t = 0; t + 2 < indices; t += 3) {
    const uint16_t c[3] = {index[t], index[t + 1], index[t + 2]};
    // A triangle that names a vertex past the end is left out, since reading its corners would run
    // beyond the array.
    if (c[0] >= count || c[1] >= count || c[2] >= count) continue;
    const D3DXVECTOR3 a = pos(c[0]), b = pos(c[1]), d = pos(c[2]);
    // Both edges run towards a, and the two reversed signs cancel, so the cross product equals (b
    // - a) x (d - a).
    D3DXVECTOR3 e1 = sub(a, b), e2 = sub(a, d), n;
    D3DXVec3Cross(&n, &e1, &e2);
    if (D3DXVec3Length(&n) == 0.0f) continue;  // a triangle of no area adds nothing
    D3DXVec3Normalize(&n, &n);
    const float w[3] = {angle(sub(b, a), sub(d, a)), angle(sub(a, b), sub(d, b)), angle(sub(a, d), sub(b, d))};
    for (int k = 0; k < 3; ++k) {
      float* out = nor(c[k]);
      // The weight makes the result independent of how a flat face is split: a 90 degree corner
      // adds 0.5 of the face normal, and two 45 degree corners of the same face add 0.25 each.
      const float f = w[k] / 3.1415927f;
      out[0] += n.x * f, out[1] += n.y * f, out[2] += n.z * f;
    }
  }
  // Normalising waits until every triangle has been added, because shared vertices collect from
  // several faces. The normal a vertex already held takes part in the sum with its own length.
  for (uint32_t i = 0; i < count; ++i) {
    float* n = nor(uint16_t(i));
    D3DXVECTOR3 x = vec(n);
    D3DXVec3Normalize(&x, &x);
    n[0] = x.x, n[1] = x.y, n[2] = x.z;
  }
}

}  // namespace

// Adjacency takes three DWORDs per face, so 12 faces need 144 bytes in each table. The mesh passed
// in is reordered itself, so the caller must not keep indices or adjacency taken from it earlier.
HRESULT OptimizeMeshInPlace(ID3DXMesh* mesh) {
  const size_t n = size_t(mesh->GetNumFaces()) * 3 * sizeof(DWORD);
  auto* first = static_cast<DWORD*>(MemAllocZero(n));
  auto* second = static_cast<DWORD*>(MemAllocZero(n));
  HRESULT hr = first && second ? mesh->GenerateAdjacency(0.0f, first) : E_OUTOFMEMORY;
  if (hr == D3D_OK) {
    // The sort writes the adjacency of the reordered faces into second, which the next pass then
    // takes as its input. The two tables swap roles because the old adjacency no longer matches
    // the mesh.
    mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, first, second, nullptr, nullptr);
    hr = mesh->OptimizeInplace(D3DXMESHOPT_VERTEXCACHE, second, first, nullptr, nullptr);
  }
  MemFree(first);
  MemFree(second);
  return hr;
}

CBaseMesh::CBaseMesh(uint16_t major, uint16_t minor) : major_(major), minor_(minor) {}

// Only the array of material pointers is freed, not the materials, because CollectMaterials takes
// no references. The effect goes back through VexaShaderFx::Release, the same way SetEffect drops
// it.
CBaseMesh::~CBaseMesh() {
  MemFree(materials_);
  if (effect_) VexaShaderFx::Release(effect_);
  if (vertices_) vertices_->Release();
  if (indices_) indices_->Release();
  if (hits_) hits_->Release();
}

void CBaseMesh::Animate(float time_a, float time_b, uint32_t kind) {
  for (CBaseObject* o = NextSibling(); o; o = o->NextSibling())
    if (auto* f = dynamic_cast<CBaseFrame*>(o)) f->Animate(time_a, time_b, kind);
}

void CBaseMesh::Dump() {
  for (int i = 0; i < dump_depth; ++i) GameLog::Print("\x81\x40");
  GameLog::PrintBold("[ %s ]", Name());
  GameLog::NewLine();
}

// Room is made for one hit per ten indices, so 3000 indices, or 1000 triangles, give 300 hits. It
// has to run again when the index buffer is replaced, as the size is taken from its count.
void CBaseMesh::CreateCollisionBuffer() {
  if (hits_) hits_->Release();
  hits_ = new CCollisionBuffer(indices_ ? indices_->GetCount() / 10 : 0);
}

// The face normals are added to what is already stored, so running this twice does not give the
// same result as running it once. The morph pair gets its own pass, with faces measured from the
// morph positions.
void CBaseMesh::ComputeNormals() {
  if (!vertices_ || !indices_) return;
  MeshVertex* v = vertices_->GetData();
  angle_weighted(v, vertices_->GetCount(), indices_->GetData(), indices_->GetCount(), offsetof(MeshVertex, position),
                 offsetof(MeshVertex, normal));
  angle_weighted(v, vertices_->GetCount(), indices_->GetData(), indices_->GetCount(),
                 offsetof(MeshVertex, morph_position), offsetof(MeshVertex, morph_normal));
}

// On success the caller receives a reference of its own and has to release it. On failure *out is
// left untouched.
bool CBaseMesh::GetMaterial(uint32_t index, const char* tag, CMaterial** out) {
  if (tag != kMaterialTypeTag || index >= material_count_ || !out) return false;
  materials_[index]->AddRef();
  *out = materials_[index];
  return true;
}

bool CBaseMesh::GetMaterialByName(const char* name, const char* tag, CMaterial** out) {
  const int32_t i = FindMaterial(name);
  return i >= 0 && GetMaterial(uint32_t(i), tag, out);
}

// The first match wins when names repeat, and -1 means none. The name goes straight to strcasecmp,
// so it must not be null.
int32_t CBaseMesh::FindMaterial(const char* name) {
  for (uint32_t i = 0; i < material_count_; ++i)
    if (strcasecmp(materials_[i]->Name(), name) == 0) return int32_t(i);
  return -1;
}

void CBaseMesh::OnLostDevice() {
  if (vertices_) vertices_->OnLostDevice();
  if (indices_) indices_->OnLostDevice();
}

bool CBaseMesh::OnResetDevice() {
  if (vertices_) vertices_->OnResetDevice();
  return indices_ ? indices_->OnResetDevice() : false;
}

void CBaseMesh::CollectMaterials() {
  MemFree(materials_);
  // The count is cleared before the allocation, so a failure leaves an empty table rather than a
  // count without an array.
  material_count_ = 0;
  // A mesh without children still gets one slot, so a null result means that the allocation
  // failed. The pointers are borrowed, so this has to run again after the children change.
  materials_ = static_cast<CMaterial**>(MemAllocZero(sizeof(CMaterial*) * (ChildCount() ? ChildCount() : 1)));
  if (!materials_) return;
  // The children are the loader's materials, in material order.
  for (CBaseObject* c = FirstChild(); c; c = c->NextSibling()) materials_[material_count_++] = static_cast<CMaterial*>(c);
}

void CBaseMesh::SetEffect(CShader* effect, uint32_t mask) {
  mask_ = mask;
  // The new effect gains its reference before the old one is dropped, so setting the same effect
  // again cannot destroy it in between. A null effect clears the override.
  if (effect) effect->AddRef();
  if (effect_) VexaShaderFx::Release(effect_);
  effect_ = effect;
}

void CBaseMesh::SetDrawEdit(const float add_pos[4], const float uv_para[4], uint32_t, uint32_t) {
  // The size is taken from the member, because the parameter is really a pointer and sizeof on it
  // would give the pointer's size instead of 16.
  std::memcpy(add_pos_, add_pos, sizeof add_pos_);
  std::memcpy(uv_para_, uv_para, sizeof uv_para_);
}

void CBaseMesh::SetAddPos(const float v[4]) { std::memcpy(add_pos_, v, sizeof add_pos_); }

// Vertices are paired by position in the buffers, so both meshes need the same count and the same
// vertex order. Only the count is checked; a mismatch leaves this mesh as it was.
void CBaseMesh::CopyMorphTarget(CBaseMesh* other) {
  if (!other || !vertices_ || !other->vertices_ || vertices_->GetCount() != other->vertices_->GetCount()) return;
  MeshVertex* mine = vertices_->GetData();
  const MeshVertex* theirs = other->vertices_->GetData();
  for (uint32_t i = 0; i < vertices_->GetCount(); ++i) {
    std::memcpy(mine[i].morph_position, theirs[i].position, 12);
    std::memcpy(mine[i].morph_normal, theirs[i].normal, 12);
  }
  // Maps each kind to its counterpart with a morph target: 0 becomes 1, and the skinned kinds 2, 3
  // and 4 become 5, 6 and 7. Kinds that already have one map to themselves, so copying a second
  // target is harmless to the kind.
  static const uint32_t widened[8] = {1, 1, 5, 6, 7, 5, 6, 7};
  if (kind_ < 8) kind_ = widened[kind_];
  // Create has to run again because the kind it is given may have changed and the vertex data has
  // new morph values.
  vertices_->Create(major_, minor_, kind_);
}

void CBaseMesh::GetBoundingSphere(float centre[3], float* radius) {
  if (centre) std::memcpy(centre, sphere_centre_, 12);
  if (radius) *radius = sphere_radius_;
}

// min and max are in the mesh's own space, while box is the world-space box built by the last
// Update. Each pointer may be null when its value is not wanted.
void CBaseMesh::GetBoundingBox(float min[3], float max[3], CollisionBox* box) {
  if (min) std::memcpy(min, box_min_, 12);
  if (max) std::memcpy(max, box_max_, 12);
  if (box) *box = world_box_;
}

void CBaseMesh::GetMatrix(CMatrix* out) { std::memcpy(out->m(), combined_.m(), 64); }

// The segment is moved into mesh space once, which avoids transforming every vertex to world
// space. The points found are then carried back by the same matrix.
bool CBaseMesh::RayTest(const float start[3], const float end[3], void*, bool normals) {
  if (!hits_) return false;
  // Clearing comes before the other early exits, so a test that gives up does not leave the
  // previous test's hits to be read through GetHit.
  hits_->Clear();
  if (!vertices_ || !indices_) return false;
  const D3DXMATRIX& m = d3dx(&combined_);
  D3DXMATRIX inverse;
  // A matrix that flattens an axis, such as one with a scale of 0, has no inverse, so the segment
  // cannot be brought into mesh space.
  if (!D3DXMatrixInverse(&inverse, nullptr, &m)) return false;
  const D3DXVECTOR3 s = vec(start), e = vec(end);
  D3DXVECTOR3 a, b;
  D3DXVec3TransformCoord(&a, &s, &inverse);
  D3DXVec3TransformCoord(&b, &e, &inverse);
  const float lo[3] = {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
  const float hi[3] = {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
  const D3DXVECTOR3 d = sub(b, a);
  const float length = D3DXVec3Length(&d);
  if (length == 0.0f) return false;  // a segment of no length crosses nothing
  const MeshVertex* v = vertices_->GetData();
  const uint16_t* index = indices_->GetData();
  const uint32_t count = vertices_->GetCount();
  for (uint32_t t = 0; t + 2 < indices_->GetCount(); t += 3) {
    if (index[t] >= count || index[t + 1] >= count || index[t + 2] >= count) continue;
    const float* p[3] = {v[index[t]].position, v[index[t + 1]].position, v[index[t + 2]].position};
    bool apart = false;
    for (int axis = 0; axis < 3 && !apart; ++axis) {
      // A triangle is skipped when all its corners lie on one side of the segment's box on some
      // axis. With a box from 0 to 1 on x, corners at 2, 3 and 4 fail the below test, while
      // corners at -1, 5 and 5 pass, because the triangle may span the box.
      const bool above = p[0][axis] >= lo[axis] || p[1][axis] >= lo[axis] || p[2][axis] >= lo[axis];
      const bool below = p[0][axis] <= hi[axis] || p[1][axis] <= hi[axis] || p[2][axis] <= hi[axis];
      apart = !(above && below);
    }
    if (apart) continue;
    const D3DXVECTOR3 p0 = vec(p[0]), p1 = vec(p[1]), p2 = vec(p[2]);
    float dist = 0, u = 0, w = 0;
    if (!Collision::RayTriangle(a, b, p0, p1, p2, &dist, &u, &w) || dist < 0.0f || dist > length) continue;
    // dist is measured in mesh space, so it is divided by the mesh-space length: 3 along a segment
    // of 12 gives 0.25, and the hit lies a quarter of the way from a to b.
    const float f = dist / length;
    const D3DXVECTOR3 h{a.x + d.x * f, a.y + d.y * f, a.z + d.z * f};
    D3DXVECTOR3 world, n{0, 0, 0}, mn{0, 0, 0};
    D3DXVec3TransformCoord(&world, &h, &m);
    // Without this flag both normals are stored as zero vectors. The local normal has length 1,
    // but the world normal is not normalised again and keeps the scale of the matrix.
    if (normals) {
      const D3DXVECTOR3 e1 = sub(p1, p0), e2 = sub(p2, p0);
      D3DXVec3Cross(&n, &e1, &e2);
      D3DXVec3Normalize(&n, &n);
      D3DXVec3TransformNormal(&mn, &n, &m);
    }
    // A full buffer drops further hits, so those kept are the first in index order, not the
    // nearest ones.
    hits_->Add(&h.x, &world.x, &n.x, &mn.x);
  }
  return hits_->GetCount() > 0;
}

bool CBaseMesh::GetHit(uint32_t index, float local_point[3], float world_point[3], float local_normal[3],
                       float world_normal[3]) {
  return hits_ && hits_->Get(index, local_point, world_point, local_normal, world_normal);
}

uint32_t CBaseMesh::GetHitCount() { return hits_ ? hits_->GetCount() : 0; }

bool CBaseMesh::ConvertVertices(ID3DXMesh* mesh, DWORD fvf, bool skinned) {
  ID3DXMesh* clone = nullptr;
  HRESULT hr = mesh->CloneMeshFVF(mesh->GetOptions(), fvf, Game3D::Device(), &clone);
  if (hr != D3D_OK) {
    red("メッシュのコンバートに失敗 [ %s ]", hr);
    return false;
  }
  const DWORD nv = clone->GetNumVertices(), nf = clone->GetNumFaces();
  // The source mesh is asked, not the clone, because both Convert methods request a diffuse colour
  // and the clone therefore always declares one. Vertices without a source colour become opaque
  // white below.
  const bool coloured = (mesh->GetFVF() & D3DFVF_DIFFUSE) != 0;
  bool ok = false;
  // The old buffers are given up only after the clone has succeeded, so a failed clone leaves the
  // former geometry in place. Past this point a false result leaves new buffers that may be
  // incomplete.
  if (vertices_) vertices_->Release();
  if (indices_) indices_->Release();
  vertices_ = new CVertexBuffer(nv);
  indices_ = new CMeshIndex(nf * 3);
  uint8_t* vb = nullptr;
  void* ib = nullptr;
  if (!vertices_->GetData() || !indices_->GetData()) {
    GameLog::PrintRed("メモリの確保に失敗");
    GameLog::NewLine();
  } else if ((hr = clone->LockVertexBuffer(0, reinterpret_cast<void**>(&vb))) != D3D_OK) {
    red("頂点データのロックに失敗 [ %s ]", hr);
  } else {
    // Static records: position 0, normal 12, colour 24, coordinate 28.
    // Skinned: position 0, weights 12, indices 24, normal 28, colour 40,
    // coordinate 44.
    const DWORD stride = clone->GetNumBytesPerVertex();
    const size_t normal = skinned ? 28 : 12, colour = skinned ? 40 : 24, uv = skinned ? 44 : 28;
    MeshVertex* out = vertices_->GetData();
    for (DWORD i = 0; i < nv; ++i) {
      const uint8_t* in = vb + size_t(i) * stride;
      MeshVertex& v = out[i];
      std::memcpy(v.position, in, 12);
      std::memcpy(v.normal, in + normal, 12);
      // The morph pair starts as a copy of the vertex itself, so blending towards it changes
      // nothing until CopyMorphTarget fills it.
      std::memcpy(v.morph_position, v.position, 12);
      std::memcpy(v.morph_normal, v.normal, 12);
      if (coloured) {
        std::memcpy(&v.colour, in + colour, 4);
      } else {
        v.colour = 0xFFFFFFFFu;
      }
      std::memcpy(v.uv, in + uv, 8);
      if (skinned) {
        std::memcpy(v.blend_weights, in + 12, 12);
        std::memcpy(v.blend_indices, in + 24, 4);
      }
    }
    clone->UnlockVertexBuffer();
    D3DXVECTOR3 lo, hi, centre;
    D3DXComputeBoundingBox(reinterpret_cast<const D3DXVECTOR3*>(out[0].position), nv, sizeof(MeshVertex), &lo, &hi);
    float* l = &lo.x;
    float* h = &hi.x;
    // A flat mesh gets a little thickness: an axis where both bounds are 2 becomes 1.999 to 2.001.
    // The bounding sphere is computed from the vertices and is not affected.
    for (int k = 0; k < 3; ++k)
      if (l[k] == h[k]) l[k] -= 0.001f, h[k] += 0.001f;
    std::memcpy(box_min_, l, 12);
    std::memcpy(box_max_, h, 12);
    D3DXComputeBoundingSphere(reinterpret_cast<const D3DXVECTOR3*>(out[0].position), nv, sizeof(MeshVertex), &centre,
                              &sphere_radius_);
    std::memcpy(sphere_centre_, &centre, 12);
    if ((hr = clone->LockIndexBuffer(0, &ib)) != D3D_OK) {
      red("頂点データのロックに失敗 [ %s ]", hr);
    } else {
      // The device buffers take 16-bit indices: wider ones are narrowed
      // when they fit, and a mesh whose indices do not fit is refused.
      uint16_t* to = indices_->GetData();
      ok = true;
      if (clone->GetOptions() & D3DXMESH_32BIT) {
        const uint32_t* from = static_cast<const uint32_t*>(ib);
        // Index 65535 still fits. 65536 would narrow to 0 and join the triangle to the wrong
        // vertex, so the loop stops there and the mesh is refused.
        for (DWORD i = 0; i < nf * 3 && ok; ++i) {
          ok = from[i] <= 0xFFFF;
          to[i] = uint16_t(from[i]);
        }
        if (!ok) {
          GameLog::PrintRed("インデックスが16ビットに収まりません [ 頂点 %u ]", unsigned(nv));
          GameLog::NewLine();
        }
      } else {
        std::memcpy(to, ib, size_t(nf) * 3 * sizeof(uint16_t));
      }
      clone->UnlockIndexBuffer();
    }
  }
  if (ok) {
    // The normals are settled before Create is called, because ComputeNormals rewrites the vertex
    // data. The hit buffer follows once the index count is final.
    ComputeNormals();
    ok = vertices_->Create(major_, minor_, kind_) && indices_->Create(major_, minor_);
    if (ok) {
      CreateCollisionBuffer();
      CollectMaterials();
    }
  }
  // Every path after a successful clone arrives here, so this single release covers the failures
  // as well.
  clone->Release();
  return ok;
}

// --- the static mesh -------------------------------------------------------

CMesh::~CMesh() { MemFree(ranges_); }

// Only the first frame object among the siblings is called; if it is a mesh, its own Update hands
// the call further along the chain.
void CMesh::Update(CMatrix* parent, CMatrix* pass) {
  combined_ = *parent;
  Collision::BuildBox(&world_box_, vec(box_min_), vec(box_max_), combined_);
  for (CBaseObject* o = NextSibling(); o; o = o->NextSibling())
    if (auto* f = dynamic_cast<CBaseFrame*>(o)) {
      f->Update(&combined_, pass);
      break;
    }
}

void CMesh::SetSubsetMaterial(uint32_t range, uint32_t material) {
  if (range < range_count_) ranges_[range].AttribId = material;
}

bool CMesh::Load(ID3DXMesh* mesh, ID3DXSkinInfo*, const DWORD*) {
  HRESULT hr = OptimizeMeshInPlace(mesh);
  if (hr != D3D_OK) {
    red("メッシュの最適化に失敗 [ %s ]", hr);
    return false;
  }
  DWORD count = 0;
  // The first call passes no table and only yields the number of ranges. The second fills the
  // array allocated for that number.
  if ((hr = mesh->GetAttributeTable(nullptr, &count)) != D3D_OK) {
    red("属性テーブルのサイズの取得に失敗 [ %s ]", hr);
    return false;
  }
  MemFree(ranges_);
  range_count_ = count;
  ranges_ = static_cast<D3DXATTRIBUTERANGE*>(MemAllocZero(sizeof(D3DXATTRIBUTERANGE) * (count ? count : 1)));
  if (!ranges_) {
    range_count_ = 0;
    GameLog::PrintRed("属性テーブルの用メモリの確保に失敗");
    GameLog::NewLine();
    return false;
  }
  if ((hr = mesh->GetAttributeTable(ranges_, &count)) != D3D_OK) {
    red("属性テーブルの取得に失敗 [ %s ]", hr);
    return false;
  }
  // kind_ has to be set before Convert, because ConvertVertices passes it on to the vertex
  // buffer's Create.
  kind_ = 0;
  return Convert(mesh, ranges_, range_count_);
}

bool CMesh::Convert(ID3DXMesh* mesh, const D3DXATTRIBUTERANGE*, uint32_t) {
  // This format fixes the offsets ConvertVertices reads at: 12 bytes of position, 12 of normal and
  // 4 of colour put the coordinate at 28.
  return ConvertVertices(mesh, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1, false);
}

// --- the skinned mesh ------------------------------------------------------

CBoneMesh::~CBoneMesh() {
  if (skin_) skin_->Release();
  if (combinations_) combinations_->Release();
  delete[] offsets_;
  MemFree(bone_matrices_);
}

const D3DXBONECOMBINATION* CBoneMesh::Combinations() const {
  return combinations_ ? static_cast<const D3DXBONECOMBINATION*>(combinations_->GetBufferPointer()) : nullptr;
}

void CBoneMesh::Update(CMatrix* parent, CMatrix* pass) {
  // Skinned vertices reach world space through their bones: the mesh takes
  // the model's matrix, not its frame's.
  combined_ = *pass;
  Collision::BuildBox(&world_box_, vec(box_min_), vec(box_max_), combined_);
  for (CBaseObject* o = NextSibling(); o; o = o->NextSibling())
    if (auto* f = dynamic_cast<CBaseFrame*>(o)) {
      // The next object receives parent rather than combined_, so a static mesh that follows a
      // skinned one is still placed by its frame.
      f->Update(parent, pass);
      break;
    }
}

bool CBoneMesh::Load(ID3DXMesh* mesh, ID3DXSkinInfo* skin, const DWORD* adjacency) {
  if (skin_) skin_->Release();
  skin_ = skin;
  skin_->AddRef();
  bone_count_ = skin_->GetNumBones();
  // The palette holds at most 32 bones: a skin of 20 uses 20, while a skin of 50 uses 32 and is
  // split into combinations that each fit.
  palette_size_ = bone_count_ < 32 ? bone_count_ : 32;
  GameLog::Print("LoadMesh -> Bone [ %d ]", int(palette_size_));
  GameLog::NewLine();
  ID3DXMesh* blended = nullptr;
  DWORD influences = 0, combinations = 0;
  // The pointer is released and cleared first, because the conversion below writes a new buffer
  // into it and the old one would otherwise be lost.
  if (combinations_) combinations_->Release(), combinations_ = nullptr;
  HRESULT hr = skin_->ConvertToIndexedBlendedMesh(mesh, D3DXMESHOPT_VERTEXCACHE, palette_size_, adjacency, nullptr,
                                                  nullptr, nullptr, &influences, &combinations, &combinations_,
                                                  &blended);
  if (hr != D3D_OK) {
    red("インデックスブレンディングメッシュへの変換に失敗 [ %s ]", hr);
    return false;
  }
  max_influences_ = influences;
  combination_count_ = combinations;
  if ((hr = OptimizeMeshInPlace(blended)) != D3D_OK) {
    red("メッシュの最適化に失敗 [ %s ]", hr);
    blended->Release();
    return false;
  }
  if (!(blended->GetFVF() & D3DFVF_NORMAL)) {
    ID3DXMesh* with = nullptr;
    hr = blended->CloneMeshFVF(blended->GetOptions(), blended->GetFVF() | D3DFVF_NORMAL, Game3D::Device(), &with);
    // The old mesh is released before the result is checked, so it is let go exactly once whether
    // the clone worked or not.
    blended->Release();
    if (hr != D3D_OK) {
      red("メッシュのコンバートに失敗 [ %s ]", hr);
      return false;
    }
    blended = with;
  }
  delete[] offsets_;
  offsets_ = new CMatrix[bone_count_ ? bone_count_ : 1];
  for (uint32_t b = 0; b < bone_count_; ++b) std::memcpy(offsets_[b].m(), skin_->GetBoneOffsetMatrix(b), 64);
  // One or two influences share kind 2, three give kind 3 and four or more give kind 4.
  // CopyMorphTarget later shifts these to 5, 6 and 7.
  kind_ = max_influences_ == 0 ? 0 : max_influences_ <= 2 ? 2 : max_influences_ == 3 ? 3 : 4;
  const bool ok = Convert(blended, nullptr, 0);
  blended->Release();
  return ok;
}

bool CBoneMesh::Convert(ID3DXMesh* mesh, const D3DXATTRIBUTERANGE*, uint32_t) {
  // Four betas with the last as UBYTE4 mean three float weights and four packed indices, so 12 +
  // 12 + 4 puts the normal at 28.
  return ConvertVertices(
      mesh, D3DFVF_XYZB4 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1, true);
}

// Needs a loaded skin, otherwise it returns and bones_bound_ keeps its value. The table holds
// pointers, not copies of matrices, so what they point to must live as long as the binding is
// used.
void CBoneMesh::BindBones(CFrame** frames, uint32_t count) {
  if (!skin_ || bone_count_ == 0) return;
  MemFree(bone_matrices_);
  bone_matrices_ = static_cast<const float**>(MemAllocZero(sizeof(float*) * bone_count_));
  bones_bound_ = bone_matrices_ != nullptr;
  // The loop goes on after a bone without a frame, so one call reports every missing bone.
  for (uint32_t b = 0; b < bone_count_ && bone_matrices_; ++b) {
    const char* bone = skin_->GetBoneName(b);
    for (uint32_t f = 0; f < count && !bone_matrices_[b]; ++f)
      if (bone && strcasecmp(frames[f]->Name(), bone) == 0) bone_matrices_[b] = frames[f]->GetCombinedMatrix()->m();
    if (!bone_matrices_[b]) {
      // Without its frame the bone has no matrix to blend with: the skin is
      // refused and never drawn.
      GameLog::PrintRed("ボーン [ %s ] のフレームがありません [ %s ]", bone ? bone : "", Name());
      GameLog::NewLine();
      bones_bound_ = false;
    }
  }
}

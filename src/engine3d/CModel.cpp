/*
 * Holds a loaded model together and passes requests on to its frames, meshes and materials. The
 * root list owns the frame tree; the frame and mesh arrays are flat views into it, while the
 * animation set array carries references of its own. The arrays must be built before
 * BindAnimations, and lookups, drawing and device events see just what the arrays hold. Animate
 * and Update walk the tree from the root, whereas the setters go through each_mesh or
 * each_material, which pick one target or the whole range.
 */
#include "engine3d/CModel.h"

#include <cstring>

#include "engine3d/CMaterial.h"

#include "framework/FrameClock.h"
#include "framework/GameLog.h"
#include "framework/VexaShaderFx.h"

CModel::CModel(CModelMgr* manager) : CDeviceObject(manager) { CStyle::Initialize(); }

CModel::~CModel() {
  // Sets are released one by one because the array holds their references; frames and meshes are
  // not, since their arrays borrow from the tree released below.
  for (uint32_t i = 0; i < set_count_; ++i) sets_[i]->Release();
  MemFree(sets_);
  MemFree(frames_);
  MemFree(meshes_);
  while (CBaseObject* root = roots_.Head()) {
    // Unlinking comes before the release, as the list must not be left pointing at a freed frame,
    // and it also moves Head on so that the loop ends.
    roots_.Remove(root);
    root->Release();
  }
}

void CModel::OnLostDevice() {
  // Goes by the mesh array, so meshes are reached once BuildMeshArray has run.
  for (uint32_t i = 0; i < mesh_count_; ++i) meshes_[i]->OnLostDevice();
}

void CModel::OnResetDevice() {
  for (uint32_t i = 0; i < mesh_count_; ++i) meshes_[i]->OnResetDevice();
}

CFrame* CModel::GetRootFrame() { return static_cast<CFrame*>(roots_.Head()); }

void CModel::AddRootFrame(CFrame* frame) { roots_.Add(frame); }

void CModel::BuildFrameArray(uint32_t n) {
  MemFree(frames_);
  frame_count_ = 0;
  // At least one slot is requested, so a count of 0 still gives a valid array. The tree walk fills
  // it and raises frame_count_ itself; n is the capacity passed along, and the final count may be
  // lower.
  frames_ = static_cast<CFrame**>(MemAllocZero(sizeof(CFrame*) * (n ? n : 1)));
  if (frames_ && GetRootFrame()) GetRootFrame()->CollectFrames(frames_, &frame_count_, n);
}

void CModel::BuildMeshArray(uint32_t n) {
  MemFree(meshes_);
  mesh_count_ = 0;
  // The loader's n also counts meshes that failed to load or were dropped, so mesh_count_ comes
  // from the walk and not from n.
  meshes_ = static_cast<CBaseMesh**>(MemAllocZero(sizeof(CBaseMesh*) * (n ? n : 1)));
  if (meshes_ && GetRootFrame()) GetRootFrame()->CollectMeshes(meshes_, &mesh_count_, n);
}

void CModel::BuildAnimationSetArray(const CBaseList& sets) {
  MemFree(sets_);
  set_count_ = 0;
  sets_ = static_cast<CAnimationSet**>(MemAllocZero(sizeof(CAnimationSet*) * (sets.Count() ? sets.Count() : 1)));
  if (!sets_) return;
  // The pointers are copied without AddRef: the caller gives up its references to the model, which
  // releases them in its destructor. The list itself is left linked, so the caller has to empty it
  // without releasing the sets.
  for (CBaseObject* s = sets.Head(); s && set_count_ < sets.Count(); s = s->Next())
    sets_[set_count_++] = static_cast<CAnimationSet*>(s);
}

void CModel::BindAnimations() {
  // The slots for set_count_ sets are made in every frame first, because the loops below bind by
  // set index. Both the frame and set arrays must be complete by now.
  for (uint32_t f = 0; f < frame_count_; ++f) frames_[f]->AllocAnimations(set_count_);
  for (uint32_t s = 0; s < set_count_; ++s)
    for (uint32_t f = 0; f < frame_count_; ++f) frames_[f]->BindAnimation(s, sets_[s]);
}

// Testing the index first keeps meshes_ from being read out of bounds.
bool CModel::IsSkinned(uint32_t mesh) { return mesh >= mesh_count_ || meshes_[mesh]->IsSkinned(); }

uint32_t CModel::GetAnimationSetLength(uint32_t set) { return set < set_count_ ? sets_[set]->GetLength() : 0; }

namespace {

template <class T>
int32_t find(T** items, uint32_t count, const char* name) {
  // The comparison is case-sensitive and the first match wins, so later items of the same name can
  // be reached by index but not by name.
  for (uint32_t i = 0; i < count; ++i)
    if (std::strcmp(items[i]->Name(), name) == 0) return int32_t(i);
  return -1;
}

}  // namespace

int32_t CModel::FindFrame(const char* name) { return find(frames_, frame_count_, name); }
int32_t CModel::FindMesh(const char* name) { return find(meshes_, mesh_count_, name); }
int32_t CModel::FindAnimationSet(const char* name) { return find(sets_, set_count_, name); }

void CModel::CreateEffects(uint32_t kind, int32_t mesh) {
  // One row per kind, combined below with a single input bit: kind 0 on a skinned mesh gives 0x208
  // | 0x4 = 0x20C. A kind of 6 or more adds nothing and leaves the input bit alone.
  static const uint32_t kinds[6] = {0x208, 0x808, 0x280, 0x880, 0x1080, 0x408};
  each_mesh(mesh, [&](CBaseMesh* m) {
    // Skinning is tested first, so a mesh that reports both skinned and morph gets 0x4.
    const uint32_t input = m->IsSkinned() ? 0x4 : m->IsMorph() ? 0x2 : 0x1;
    uint32_t mask = 0;
    CShader* effect =
        VexaShaderFx::Create(input | (kind < 6 ? kinds[kind] : 0), m->GetMaxInfluences(), m->GetPaletteSize(), &mask);
    m->SetEffect(effect, mask);
    // The mesh has been given the effect by now, so the hold from Create is returned. A failed
    // creation still reaches SetEffect, with null.
    if (effect) VexaShaderFx::Release(effect);
  });
}

void CModel::SetEffect(CShader* effect, uint32_t mask, int32_t mesh) {
  // Null is ignored here, so this call cannot take an effect away from a mesh.
  if (!effect) return;
  each_mesh(mesh, [&](CBaseMesh* m) { m->SetEffect(effect, mask); });
}

void CModel::SetMaterialTexture(uint32_t stage, CTexture* texture, int32_t mesh, int32_t material) {
  each_mesh(mesh, [&](CBaseMesh* m) { m->SetMaterialTexture(stage, texture, material); });
}
void CModel::SetMaterialTextureRef(uint32_t stage, CTexture* texture, int32_t mesh, int32_t material) {
  each_mesh(mesh, [&](CBaseMesh* m) { m->SetMaterialTextureRef(stage, texture, material); });
}
void CModel::SetMaterialAlpha(float alpha, int32_t mesh, int32_t material) {
  each_mesh(mesh, [&](CBaseMesh* m) { m->SetMaterialAlpha(alpha, material); });
}
void CModel::SetMaterialDiffuse(float r, float g, float b, float a, int32_t mesh, int32_t material) {
  each_mesh(mesh, [&](CBaseMesh* m) { m->SetMaterialDiffuse(r, g, b, a, material); });
}
void CModel::SetMaterialDrawEdit(const float colour[4], const float uv_para[4], uint32_t value, int32_t mesh,
                                 int32_t material) {
  each_mesh(mesh, [&](CBaseMesh* m) { m->SetMaterialDrawEdit(colour, uv_para, value, material); });
}
void CModel::SetVertexExtrusion(float v, int32_t mesh) {
  each_mesh(mesh, [&](CBaseMesh* m) { m->SetVertexExtrusion(v); });
}
void CModel::SetSlideTextureU(float v, int32_t mesh) {
  each_mesh(mesh, [&](CBaseMesh* m) { m->SetSlideTextureU(v); });
}
void CModel::SetSlideTextureV(float v, int32_t mesh) {
  each_mesh(mesh, [&](CBaseMesh* m) { m->SetSlideTextureV(v); });
}
void CModel::SetAddPos(const float v[4], int32_t mesh) {
  each_mesh(mesh, [&](CBaseMesh* m) { m->SetAddPos(v); });
}
void CModel::SetDrawEdit(const float add_pos[4], const float uv_para[4], uint32_t a, uint32_t b, int32_t mesh) {
  each_mesh(mesh, [&](CBaseMesh* m) { m->SetDrawEdit(add_pos, uv_para, a, b); });
}
void CModel::SetSubsetMaterial(uint32_t range, uint32_t material, int32_t mesh) {
  each_mesh(mesh, [&](CBaseMesh* m) { m->SetSubsetMaterial(range, material); });
}
void CModel::SetMorphWeight(float v, int32_t mesh) {
  each_mesh(mesh, [&](CBaseMesh* m) { m->SetMorphWeight(v); });
}

void CModel::SetMatrixEdit(const CMatrix* m) {
  // The meshes are lent the address of matrix_, not of the caller's matrix, so the caller's may go
  // away after the call. Later changes to it need another call.
  if (m) matrix_ = *m;
  for (uint32_t i = 0; i < mesh_count_; ++i) meshes_[i]->SetMatrixEdit(m ? &matrix_ : nullptr);
}

void CModel::CopyMorphTarget(uint32_t mesh, CModel* other, uint32_t other_mesh) {
  // Each index is checked against its own model, as the two may have different mesh counts.
  if (!other || mesh >= mesh_count_ || other_mesh >= other->mesh_count_) return;
  meshes_[mesh]->CopyMorphTarget(other->meshes_[other_mesh]);
}

void CModel::Update(CMatrix* m) {
  if (CFrame* root = GetRootFrame()) root->Update(m, m);
}

void CModel::Animate(float time_a, float time_b, uint32_t kind) {
  if (CFrame* root = GetRootFrame()) root->Animate(time_a, time_b, kind);
}

uint32_t CModel::Draw() {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < mesh_count_; ++i) sum += meshes_[i]->Draw();
  // Adds to a running total shared by the models drawn; it is not reset here.
  g_frame_clock.polys3d_this_second += sum;
  return sum;
}

void CModel::SetDrawFlags(uint8_t bits, uint8_t mask, int32_t mesh) {
  // each_mesh would take an index past the end to mean all meshes, so that case has to leave
  // first. With 3 meshes, 3 changes nothing and -1 changes all three.
  if (mesh >= 0 && uint32_t(mesh) >= mesh_count_) return;
  each_mesh(mesh, [&](CBaseMesh* m) { m->SetDrawFlags(bits, mask); });
}

uint8_t CModel::GetDrawFlags(int32_t mesh) {
  return mesh >= 0 && uint32_t(mesh) < mesh_count_ ? meshes_[mesh]->GetDrawFlags() : 0;
}

bool CModel::GetObject(uint32_t index, const char* tag, CBaseObject** out) {
  CBaseObject* o = nullptr;
  // Tags are compared by address, so an equal string stored elsewhere matches nothing. The index
  // is checked against the array belonging to the tag.
  if (tag == g_tag_base_mesh && index < mesh_count_) o = meshes_[index];
  if (tag == g_tag_frame && index < frame_count_) o = frames_[index];
  if (!o || !out) return false;
  // The caller receives a counted reference and must release it; on failure *out is left
  // untouched.
  o->AddRef();
  *out = o;
  return true;
}

bool CModel::GetObjectByName(const char* name, const char* tag, CBaseObject** out) {
  // An unknown tag gives -1 and fails before GetObject is called.
  const int32_t i = tag == g_tag_base_mesh ? FindMesh(name) : tag == g_tag_frame ? FindFrame(name) : -1;
  return i >= 0 && GetObject(uint32_t(i), tag, out);
}

template <class F>
void CModel::each_material(int32_t mesh, int32_t material, F f) {
  each_mesh(mesh, [&](CBaseMesh* m) {
    const uint32_t count = m->GetMaterialCount();
    // With 3 materials, 2 visits just material 2, while 0, 3 or -1 visits 0, 1 and 2. The sign is
    // tested before the cast, which would turn -1 into a huge number.
    const bool one = material >= 1 && uint32_t(material) < count;
    for (uint32_t i = one ? uint32_t(material) : 0; i < (one ? uint32_t(material) + 1 : count); ++i) {
      CMaterial* x = nullptr;
      // GetMaterial hands over a reference that is released after f, so f must not keep the
      // pointer without adding its own. A slot that yields no material is skipped.
      if (!m->GetMaterial(i, kMaterialTypeTag, &x)) continue;
      f(x);
      x->Release();
    }
  });
}

void CModel::SetMaterialUseStates(bool use, int32_t mesh, int32_t material) {
  each_material(mesh, material, [&](CMaterial* m) { m->SetUseStates(use); });
}
void CModel::SetMaterialStageState(uint32_t stage, uint32_t type, uint32_t value, int32_t mesh, int32_t material) {
  each_material(mesh, material, [&](CMaterial* m) { m->SetStageState(stage, type, value); });
}
void CModel::SetMaterialSamplerState(uint32_t stage, uint32_t type, uint32_t value, int32_t mesh, int32_t material) {
  each_material(mesh, material, [&](CMaterial* m) { m->SetSamplerState(stage, type, value); });
}
void CModel::SetMaterialBlendMode(uint32_t mode, int32_t mesh, int32_t material) {
  each_material(mesh, material, [&](CMaterial* m) { m->SetBlendMode(mode); });
}
void CModel::SetMaterialTextureFilter(bool linear, int32_t mesh, int32_t material) {
  each_material(mesh, material, [&](CMaterial* m) { m->SetTextureFilter(linear); });
}
void CModel::SetMaterialAlphaTest(bool on, int32_t mesh, int32_t material) {
  each_material(mesh, material, [&](CMaterial* m) { m->SetAlphaTest(on); });
}
void CModel::SetMaterialZEnable(bool on, int32_t mesh, int32_t material) {
  each_material(mesh, material, [&](CMaterial* m) { m->SetZEnable(on); });
}
void CModel::SetMaterialZWrite(bool on, int32_t mesh, int32_t material) {
  each_material(mesh, material, [&](CMaterial* m) { m->SetZWrite(on); });
}

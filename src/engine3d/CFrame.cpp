/*
 * Poses a tree of frames and passes calls down to the child frames and the mesh of each. Animate
 * writes a frame's local pose to animated_, and Update then multiplies it by the parent's matrix
 * into combined_, so Animate has to come first for a new pose to show. SetBase splits the rest
 * transform into the parts that track sampling receives. Tracks are filled by AllocAnimations
 * followed by BindAnimation, and SetAnimationBlend chooses which two are mixed.
 */
#include "engine3d/CFrame.h"

#include <cstring>

#include "engine3d/CAnimation.h"
#include "engine3d/CBaseMesh.h"
#include "framework/GameLog.h"

char g_tag_animation_set[32] = "LibModel::AnimasionSet";
char g_tag_base_mesh[32] = "LibModel::CBaseMesh";
char g_tag_frame[32] = "LibModel::CFrame";

int CBaseFrame::dump_depth = 0;

namespace {

D3DXMATRIX& d3dx(CMatrix* m) { return *reinterpret_cast<D3DXMATRIX*>(m->m()); }

}  // namespace

CBaseFrame::CBaseFrame() { SetBase(base_.m()); }

void CBaseFrame::SetBase(const float m[16]) {
  // The constructor passes base_ itself, so source and target may be the same memory, which
  // memmove allows.
  std::memmove(base_.m(), m, 64);
  float inverse_scale[3];
  // For an axis scaled by 2 the split returns 0.5, and the loop below turns it back into 2.
  base_.Decompose(base_translation_, inverse_scale, &base_rotation_);
  // The split gives the inverse row lengths; the frame keeps the lengths.
  for (int k = 0; k < 3; ++k) base_scale_[k] = 1.0f / inverse_scale[k];
}

CFrame::~CFrame() {
  for (uint32_t i = 0; i < track_count_; ++i)
    if (tracks_[i]) tracks_[i]->Release(), tracks_[i] = nullptr;
  MemFree(tracks_);
  while (CBaseObject* child = children_.Head()) {
    // The child is unlinked before its release, so the list never holds a pointer to a destroyed
    // frame.
    children_.Remove(child);
    child->Release();
  }
  if (mesh_) mesh_->Release();
}

void CFrame::Update(CMatrix* parent, CMatrix* pass) {
  // combined_ has to be finished first, because the children and the mesh take it as their parent
  // matrix.
  animated_.Multiply(&combined_, parent);
  for (CBaseObject* c = children_.Head(); c; c = c->Next()) static_cast<CFrame*>(c)->Update(&combined_, pass);
  if (mesh_) mesh_->Update(&combined_, pass);
}

void CFrame::Animate(float time_a, float time_b, uint32_t kind) {
  // A frame without a track table stops the walk here, so AllocAnimations must have run on it for
  // the frames and mesh below to be animated.
  if (!tracks_) return;
  CAnimation* a = Track(set_a_);
  CAnimation* b = set_b_ >= 0 ? Track(uint32_t(set_b_)) : nullptr;
  const float w = weight_;
  // The rest pose is used when the weight rests wholly on a missing track, or when both are
  // missing. At weight 0.3 with one track present, the lone-track case below applies instead.
  if ((w <= 0.0f && !a) || (w >= 1.0f && !b) || (!a && !b)) {
    animated_ = base_;
  } else if (!a || !b) {
    // A lone track: set B's at time A, set A's at time B.
    (a ? a : b)->SampleMatrix(&animated_, a ? time_b : time_a, kind, base_translation_, base_scale_, &base_rotation_);
  } else if (w <= 0.0f) {
    a->SampleMatrix(&animated_, time_a, kind, base_translation_, base_scale_, &base_rotation_);
  } else if (w >= 1.0f) {
    b->SampleMatrix(&animated_, time_b, kind, base_translation_, base_scale_, &base_rotation_);
  } else {
    float ta[3], sa[3], tb[3], sb[3];
    D3DXQUATERNION qa, qb, q;
    // The poses are mixed as separate parts, since averaging whole matrices would distort the
    // rotation. At weight 0.25, scales of 1 and 3 give 1.5.
    a->SampleParts(ta, sa, &qa, time_a, kind, base_translation_, base_scale_, &base_rotation_);
    b->SampleParts(tb, sb, &qb, time_b, kind, base_translation_, base_scale_, &base_rotation_);
    D3DXQuaternionSlerp(&q, &qa, &qb, w);
    CMatrix scale;
    scale.Scaling(sa[0] + (sb[0] - sa[0]) * w, sa[1] + (sb[1] - sa[1]) * w, sa[2] + (sb[2] - sa[2]) * w);
    D3DXMATRIX r;
    D3DXMatrixRotationQuaternion(&r, &q);
    D3DXMatrixMultiply(&d3dx(&animated_), &d3dx(&scale), &r);
    // The translation goes into the last row after the multiplication, which overwrites the whole
    // matrix.
    for (int k = 0; k < 3; ++k) animated_.at(3, k) = ta[k] + (tb[k] - ta[k]) * w;
  }
  for (CBaseObject* c = children_.Head(); c; c = c->Next()) static_cast<CFrame*>(c)->Animate(time_a, time_b, kind);
  if (mesh_) mesh_->Animate(time_a, time_b, kind);
}

uint32_t CFrame::Draw() {
  uint32_t sum = 0;
  for (CBaseObject* c = children_.Head(); c; c = c->Next()) sum += static_cast<CFrame*>(c)->Draw();
  if (mesh_) sum += mesh_->Draw();
  return sum;
}

void CFrame::Dump() {
  // dump_depth is shared by all frames and meshes; each nested call raises it and lowers it again,
  // so the indent follows the tree.
  for (int i = 0; i < dump_depth; ++i) GameLog::Print("\x81\x40");
  GameLog::Print("[ %s ]", Name());
  GameLog::NewLine();
  if (mesh_) {
    ++dump_depth;
    mesh_->Dump();
    --dump_depth;
  }
  for (CBaseObject* c = children_.Head(); c; c = c->Next()) {
    ++dump_depth;
    static_cast<CFrame*>(c)->Dump();
    --dump_depth;
  }
}

// Stores a parent before its children. count is both input and output, so the first caller has to
// initialise it, and frames beyond the capacity are left out.
void CFrame::CollectFrames(CFrame** frames, uint32_t* count, uint32_t capacity) {
  if (*count >= capacity) return;
  frames[(*count)++] = this;
  for (CBaseObject* c = children_.Head(); c; c = c->Next())
    static_cast<CFrame*>(c)->CollectFrames(frames, count, capacity);
}

void CFrame::CollectMeshes(CBaseMesh** meshes, uint32_t* count, uint32_t capacity) {
  if (mesh_ && *count < capacity) meshes[(*count)++] = mesh_;
  for (CBaseObject* c = children_.Head(); c; c = c->Next())
    static_cast<CFrame*>(c)->CollectMeshes(meshes, count, capacity);
}

bool CFrame::GetAnimation(uint32_t set, const char* tag, CAnimation** out) {
  // The tag is compared by address, so a copy with the same text is refused. On success the caller
  // owns a reference to release.
  if (tag != g_tag_animation_set || set >= track_count_ || !tracks_[set] || !out) return false;
  tracks_[set]->AddRef();
  *out = tracks_[set];
  return true;
}

bool CFrame::GetAnimationByName(const char* name, const char* tag, CAnimation** out) {
  const int32_t i = FindAnimation(name);
  return i >= 0 && GetAnimation(uint32_t(i), tag, out);
}

// Unlike the material lookup of a mesh, this one is case-sensitive. Empty slots are skipped.
int32_t CFrame::FindAnimation(const char* name) {
  for (uint32_t i = 0; i < track_count_; ++i)
    if (tracks_[i] && std::strcmp(tracks_[i]->Name(), name) == 0) return int32_t(i);
  return -1;
}

// Weight 0 means set_a alone and 1 means set_b alone; a negative set_b means no second set. The
// tracks are looked up in Animate, so they may be bound later.
void CFrame::SetAnimationBlend(uint32_t set_a, int32_t set_b, float weight) {
  set_a_ = set_a;
  set_b_ = set_b;
  weight_ = weight;
}

void CFrame::AddChild(CFrame* frame) { children_.Add(frame); }

void CFrame::SetMesh(CBaseMesh* mesh) {
  // The first mesh stays and later ones are ignored. No reference is added, yet the destructor
  // releases one, so the caller hands over its own.
  if (!mesh_) mesh_ = mesh;
}

void CFrame::SetTransform(const float m[16]) {
  // The current pose is set along with the rest pose, so a frame without tracks, which Animate
  // leaves alone, still uses the new matrix.
  std::memmove(animated_.m(), m, 64);
  SetBase(m);
}

void CFrame::AllocAnimations(uint32_t count) {
  if (count == 0) return;
  // The new table is allocated before the old one is touched, so a failure keeps the existing
  // tracks. Its slots stay null until BindAnimation fills them.
  auto* tracks = static_cast<CAnimation**>(MemAllocZero(sizeof(CAnimation*) * count));
  if (!tracks) return;
  for (uint32_t i = 0; i < track_count_; ++i)
    if (tracks_[i]) tracks_[i]->Release();
  MemFree(tracks_);
  tracks_ = tracks;
  track_count_ = count;
}

void CFrame::BindAnimation(uint32_t set, CAnimationSet* animation_set) {
  if (set >= track_count_ || !animation_set) return;
  // The first animation named exactly like the frame is taken; without a match the slot keeps what
  // it had.
  for (CBaseObject* c = animation_set->FirstChild(); c; c = c->NextSibling())
    if (std::strcmp(c->Name(), Name()) == 0) {
      if (tracks_[set]) tracks_[set]->Release();
      tracks_[set] = static_cast<CAnimation*>(c);
      c->AddRef();
      return;
    }
}

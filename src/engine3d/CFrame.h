// The nodes of a model's transform hierarchy. CBaseFrame holds a node's base
// transform (from the file) split into translation, scale and rotation, the
// local matrix the last animation step produced and the combined (world)
// matrix of the last update. CFrame owns its child frames, at most one mesh
// and one animation track per animation set of its model.
#pragma once
#include <cstdint>

#include "framework/CBaseObject.h"
#include "framework/CMatrix.h"

class CAnimation;
class CAnimationSet;
class CBaseMesh;

// The type tags of look-ups: a look-up compares a tag's address.
extern char g_tag_animation_set[32];
extern char g_tag_base_mesh[32];
extern char g_tag_frame[32];
// (The material tag is kMaterialTypeTag, with the materials.)

class CBaseFrame : public CBaseObject {
 public:
  CBaseFrame();
  ~CBaseFrame() override = default;
  virtual CMatrix* GetCombinedMatrix() { return &combined_; }
  // Recomputes the combined matrices of the subtree; the pass-through holder
  // goes unchanged to every node below.
  virtual void Update(CMatrix* parent, CMatrix* pass) = 0;
  virtual void Animate(float time_a, float time_b, uint32_t kind) = 0;
  // The primitives the subtree's meshes draw.
  virtual uint32_t Draw() = 0;
  virtual void Dump() = 0;

  const CMatrix& Base() const { return base_; }
  const float* BaseTranslation() const { return base_translation_; }
  const float* BaseScale() const { return base_scale_; }
  const CMatrix& BaseRotation() const { return base_rotation_; }
  CMatrix& Animated() { return animated_; }

  // The indentation of the hierarchy dump, shared by frames and meshes.
  static int dump_depth;

 protected:
  // Takes the matrix as base and splits it.
  void SetBase(const float m[16]);

  CMatrix base_;
  float base_translation_[3] = {0, 0, 0};
  float base_scale_[3] = {1, 1, 1};
  CMatrix base_rotation_;
  CMatrix animated_;
  CMatrix combined_;
};

class CFrame : public CBaseFrame {
 public:
  CFrame() = default;
  ~CFrame() override;
  void Update(CMatrix* parent, CMatrix* pass) override;
  void Animate(float time_a, float time_b, uint32_t kind) override;
  uint32_t Draw() override;
  void Dump() override;

  // Pre-order: this frame, then its subtree; never more than `capacity`.
  virtual void CollectFrames(CFrame** frames, uint32_t* count, uint32_t capacity);
  virtual void CollectMeshes(CBaseMesh** meshes, uint32_t* count, uint32_t capacity);
  // With the animation-set tag, a bound index: the track with a reference
  // added; false and `out` untouched otherwise.
  virtual bool GetAnimation(uint32_t set, const char* tag, CAnimation** out);
  virtual bool GetAnimationByName(const char* name, const char* tag, CAnimation** out);
  // The first bound track of that name (case-sensitive), or -1.
  virtual int32_t FindAnimation(const char* name);
  virtual void SetAnimationBlend(uint32_t set_a, int32_t set_b, float weight);
  // The child's reference passes to this frame.
  virtual void AddChild(CFrame* frame);
  // Keeps the first mesh only; the mesh's reference passes to the frame.
  virtual void SetMesh(CBaseMesh* mesh);
  virtual void SetTransform(const float m[16]);
  virtual void AllocAnimations(uint32_t count);
  // Binds the set's first track named after this frame.
  virtual void BindAnimation(uint32_t set, CAnimationSet* animation_set);

  CBaseMesh* Mesh() const { return mesh_; }
  uint32_t TrackCount() const { return track_count_; }
  CAnimation* Track(uint32_t set) const { return set < track_count_ ? tracks_[set] : nullptr; }
  const CBaseList& Children() const { return children_; }

 private:
  CBaseMesh* mesh_ = nullptr;
  uint32_t track_count_ = 0;
  CAnimation** tracks_ = nullptr;
  CBaseList children_;
  uint32_t set_a_ = 0;
  int32_t set_b_ = 0;
  float weight_ = 0.0f;
};

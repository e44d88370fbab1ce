// The meshes' materials, effect parameters and draws.
#include <cmath>
#include <cstring>

#include "engine3d/CBaseMesh.h"
#include "engine3d/CMaterial.h"
#include "engine3d/CVertexBuffer.h"
#include "engine3d/Camera.h"
#include "engine3d/Light.h"
#include "framework/CShader.h"
#include "framework/Game3D.h"

namespace {

// Begin's flag: the effect leaves the device's shader state as it finds it.
constexpr uint32_t kDoNotSaveShaderState = 0x2;

// The result refers to the argument's own storage rather than a copy, so the CMatrix must outlive
// it. The cast relies on m() pointing at sixteen floats in D3DXMATRIX's row order.
const D3DXMATRIX& d3dx(const CMatrix& m) { return *reinterpret_cast<const D3DXMATRIX*>(m.m()); }

// The palette every skinned mesh writes before it draws a combination.
D3DXMATRIX g_palette[32];

using namespace ShaderParam;

// "FogParameter" and "FogTransform" (the third column of the world-view
// matrix, so a point dotted with it gives its view depth).
void set_fog(CShader* e, ShaderParamMask mask, const D3DXMATRIX& world_view) {
  if (!(mask & kFog)) return;
  const float start = Game3D::FogStart(), end = Game3D::FogEnd();
  // Equal distances make no fog rather than a division by zero.
  const float fog[2] = {end != start ? -1.0f / (end - start) : 0.0f, end != start ? end / (end - start) : 1.0f};
  // With start 10 and end 110 the pair is (-0.01, 1.1), so depth times the first plus the second
  // gives 1 at depth 10 and 0 at depth 110.
  e->SetFloatArray("FogParameter", fog, 2);
  const D3DXVECTOR4 column{world_view.m[0][2], world_view.m[1][2], world_view.m[2][2], world_view.m[3][2]};
  e->SetVector("FogTransform", &column);
}

// The per-mesh values both meshes send alike.
void set_values(CShader* e, ShaderParamMask mask, float slide_u, float slide_v, float extrusion, float morph) {
  if (mask & kSlide) {
    e->SetFloat("SlideTextureU", slide_u);
    e->SetFloat("SlideTextureV", slide_v);
  }
  if (mask & kExtrusion) e->SetFloat("VertexExtrusion", extrusion);
  if (mask & kMorphWeight) e->SetFloat("MorphWeight", morph);
}

// The caller has already merged positions and directions into `parameter`, so the block's own two
// arrays are not sent. A light that is off arrives as zeros because GetShaderConstants cleared the
// block.
void set_lights(CShader* e, const LightConstants& c, const D3DXVECTOR4 parameter[4]) {
  const D3DXVECTOR4 ambient{c.ambient[0], c.ambient[1], c.ambient[2], c.ambient[3]};
  const D3DXVECTOR4 specular{c.specular[0], c.specular[1], c.specular[2], c.specular[3]};
  e->SetVector("LightAmbient", &ambient);
  e->SetVector("LightSpecular", &specular);
  BOOL use[4], directional[4];
  D3DXVECTOR4 colour[4];
  for (int i = 0; i < 4; ++i) {
    use[i] = c.use[i];
    directional[i] = c.directional[i];
    colour[i] = {c.colour[i][0], c.colour[i][1], c.colour[i][2], c.colour[i][3]};
  }
  e->SetBoolArray("LightIsUse", use, 4);
  e->SetBoolArray("LightIsDirectional", directional, 4);
  e->SetFloatArray("LightAttenuation", c.attenuation, 4);
  e->SetVectorArray("LightColor", colour, 4);
  e->SetVectorArray("LightParameter", parameter, 4);
}

// The matrices and the lights. `wi` and `ri` (the inverse world matrix and
// that of its rotation and scale) bring the camera-independent light
// vectors into a mesh's space; null leaves them in world space.
void set_space(CShader* e, ShaderParamMask mask, const D3DXMATRIX& wvp, const D3DXMATRIX& w, const D3DXMATRIX& wv,
               const D3DXMATRIX* wi, const D3DXMATRIX* ri) {
  if (mask & kTransform) e->SetMatrix("mTransform", &wvp);
  if (mask & kWorld) e->SetMatrix("mWorld", &w);
  if (mask & kWorldView) e->SetMatrix("mWorldView", &wv);
  if (!(mask & kLights)) return;
  LightConstants c;
  Light::GetShaderConstants(&c);
  D3DXVECTOR4 parameter[4] = {};
  for (int i = 0; i < 4; ++i) {
    if (!c.use[i]) continue;
    const float* v = c.directional[i] ? c.direction[i] : c.position[i];
    D3DXVECTOR3 x{v[0], v[1], v[2]};
    if (wi && c.directional[i]) {
      // Directions go through `ri` and are normalised afterwards because an inverse scale changes
      // their length: under a world scale of 2 a unit vector comes out 0.5 long.
      D3DXVec3TransformNormal(&x, &x, ri);
      D3DXVec3Normalize(&x, &x);
    } else if (wi) {
      // A position needs the full inverse, translation included: for a mesh moved to x = 10, a
      // light at x = 12 lands at x = 2.
      D3DXVec3TransformCoord(&x, &x, wi);
    }
    parameter[i] = {x.x, x.y, x.z, 0};
  }
  set_lights(e, c, parameter);
}

}  // namespace

// While set, the override wins over the mesh's own effect. With neither, the result is null, so
// callers must test it.
CShader* CBaseMesh::target_effect() const { return CShader::OverrideEffect ? CShader::OverrideEffect : effect_; }

// each_material decides from the index which materials the lambda runs on, so a change to the
// index rules belongs there and not in these five setters.
void CBaseMesh::SetMaterialTexture(uint32_t stage, CTexture* texture, int32_t material) {
  each_material(material, [&](CMaterial* m) { m->SetTexture(stage, texture); });
}
void CBaseMesh::SetMaterialTextureRef(uint32_t stage, CTexture* texture, int32_t material) {
  each_material(material, [&](CMaterial* m) { m->SetTextureRef(stage, texture); });
}
void CBaseMesh::SetMaterialAlpha(float alpha, int32_t material) {
  each_material(material, [&](CMaterial* m) { m->SetAlpha(alpha); });
}
void CBaseMesh::SetMaterialDiffuse(float r, float g, float b, float a, int32_t material) {
  each_material(material, [&](CMaterial* m) { m->SetDiffuse(r, g, b, a); });
}
void CBaseMesh::SetMaterialDrawEdit(const float colour[4], const float uv_para[4], uint32_t value, int32_t material) {
  each_material(material, [&](CMaterial* m) { m->SetDrawEdit(colour, uv_para, value); });
}

// Brings the eye and the lights into the mesh's own space through the inverse world matrix, where
// its stored vertices lie, while the skinned version below leaves both in world space.
void CMesh::SetEffectParameters(CMatrix* world) {
  CShader* e = target_effect();
  if (!e) return;
  // These matrices are shared by all CMesh objects and refilled as each call needs them, so two
  // calls must not overlap.
  static CMatrix wvp, wv, wi, ri, edit, scratch;
  const D3DXMATRIX& w = d3dx(*world);
  D3DXMatrixMultiply(reinterpret_cast<D3DXMATRIX*>(wvp.m()), &w, &d3dx(Camera::ViewProjection));
  D3DXMatrixMultiply(reinterpret_cast<D3DXMATRIX*>(wv.m()), &w, &d3dx(Camera::View));
  // D3DXMatrixInverse returns null for a singular matrix, such as a world scale of 0 on one axis.
  // Identity then leaves the eye and the lights where they are in world space.
  if (!D3DXMatrixInverse(reinterpret_cast<D3DXMATRIX*>(wi.m()), nullptr, &w)) wi.Identity();
  scratch = *world;
  // Clearing the translation row leaves only rotation and scale, which is what `ri` has to undo
  // for a direction.
  scratch.at(3, 0) = scratch.at(3, 1) = scratch.at(3, 2) = 0.0f;
  if (!D3DXMatrixInverse(reinterpret_cast<D3DXMATRIX*>(ri.m()), nullptr, &d3dx(scratch))) ri.Identity();
  set_fog(e, mask_, d3dx(wv));
  if (mask_ & kDrawEdit) {
    const D3DXVECTOR4 add{add_pos_[0], add_pos_[1], add_pos_[2], add_pos_[3]};
    const D3DXVECTOR4 uv{uv_para_[0], uv_para_[1], uv_para_[2], uv_para_[3]};
    e->SetVector("AddPos", &add);
    e->SetVector("UvPara", &uv);
    if (matrix_edit_) {
      edit = *matrix_edit_;
    } else {
      edit.Identity();
    }
    e->SetMatrix("MatrixEdit", &d3dx(edit));
  }
  set_values(e, mask_, slide_u_, slide_v_, extrusion_, morph_weight_);
  if (mask_ & kCameraPos) {
    const D3DXVECTOR3 eye{Camera::EyePosition[0], Camera::EyePosition[1], Camera::EyePosition[2]};
    D3DXVECTOR3 local;
    D3DXVec3TransformCoord(&local, &eye, &d3dx(wi));
    const D3DXVECTOR4 v{local.x, local.y, local.z, 0};
    e->SetVector("vCameraPos", &v);
  }
  set_space(e, mask_, d3dx(wvp), w, d3dx(wv), &d3dx(wi), &d3dx(ri));
}

// The bone matrices already carry the vertices into world space, so the world matrix sent is
// identity, the view matrix serves as world-view, and the null inverses leave the lights
// untransformed.
void CBoneMesh::SetEffectParameters() {
  CShader* e = target_effect();
  if (!e) return;
  set_fog(e, mask_, d3dx(Camera::View));
  set_values(e, mask_, slide_u_, slide_v_, extrusion_, morph_weight_);
  if (mask_ & kCameraPos) {
    const D3DXVECTOR4 v{Camera::EyePosition[0], Camera::EyePosition[1], Camera::EyePosition[2], 0};
    e->SetVector("vCameraPos", &v);
  }
  static CMatrix identity;
  identity.Identity();
  set_space(e, mask_, d3dx(Camera::ViewProjection), d3dx(identity), d3dx(Camera::View), nullptr, nullptr);
}

// Returns the sum of what the materials' DrawSubset calls return, plus the result of the next
// sibling frame. A box outside the frustum skips only this mesh's own drawing and the walk still
// goes on, whereas a non-zero draw_flags_ returns at once and so also stops the walk to the
// siblings.
uint32_t CMesh::Draw() {
  if (draw_flags_) return 0;
  uint32_t count = 0;
  CShader* e = target_effect();
  uint32_t passes = 0;
  if (Collision::BoxInFrustum(world_box_) && vertices_ && indices_) {
    vertices_->Set();
    indices_->Set();
    Game3D::SetSoftwareVertexProcessing(major_, minor_);
    SetEffectParameters(&combined_);
    if (e && e->Begin(&passes, kDoNotSaveShaderState)) {
      for (uint32_t p = 0; p < passes; ++p) {
        e->BeginPass(p);
        for (uint32_t r = 0; r < range_count_; ++r) {
          // Ranges whose attribute id has no material are skipped. The loop runs once per pass, so
          // two passes over three valid ranges add up six DrawSubset results.
          const int32_t id = int32_t(ranges_[r].AttribId);
          if (id >= 0 && uint32_t(id) < material_count_) count += materials_[id]->DrawSubset(mask_, effect_, &ranges_[r]);
        }
        e->EndPass();
      }
      e->End();
    }
  }
  for (CBaseObject* o = NextSibling(); o; o = o->NextSibling())
    if (auto* f = dynamic_cast<CBaseFrame*>(o)) {
      // Only the first frame among the later siblings is drawn from here; the break leaves any
      // frames after it to that frame's own Draw.
      count += f->Draw();
      break;
    }
  return count;
}

// Draws one bone combination at a time, since each needs its own palette. There is no frustum test
// and no walk to siblings here, unlike in CMesh::Draw.
uint32_t CBoneMesh::Draw() {
  // A skin with a bone that found no frame has no matrix to blend with.
  if (draw_flags_ || !bones_bound_ || !bone_matrices_ || !vertices_ || !indices_) return 0;
  vertices_->Set();
  indices_->Set();
  Game3D::SetSoftwareVertexProcessing(major_, minor_);
  SetEffectParameters();
  CShader* e = target_effect();
  uint32_t passes = 0;
  if (!e || !e->Begin(&passes, kDoNotSaveShaderState)) return 0;
  uint32_t count = 0;
  const D3DXBONECOMBINATION* combos = Combinations();
  for (uint32_t c = 0; c < combination_count_; ++c) {
    const D3DXBONECOMBINATION& combo = combos[c];
    if (mask_ & kBones) {
      for (uint32_t i = 0; i < palette_size_; ++i) {
        const DWORD b = combo.BoneId[i];
        // An unused palette entry, or one naming a bone out of range, is skipped and keeps
        // whatever an earlier combination or mesh wrote there. The loop starts at entry 0 of
        // g_palette, so palette_size_ may be at most 32.
        if (b == 0xFFFFFFFF || b >= bone_count_) continue;
        // The offset matrix comes first: it takes a vertex from mesh space to the bone's space,
        // and the bone's matrix then places it in the world.
        D3DXMatrixMultiply(&g_palette[i], &d3dx(offsets_[b]), reinterpret_cast<const D3DXMATRIX*>(bone_matrices_[b]));
      }
      e->SetMatrixArray("mBoneMatrixArray", g_palette, palette_size_);
      // The count sent is one less than the number of influences, so a mesh with 4 influences
      // sends 3.
      e->SetInt("BoneWeightCount", int32_t(max_influences_) - 1);
    }
    const D3DXATTRIBUTERANGE range{combo.AttribId, combo.FaceStart, combo.FaceCount, combo.VertexStart,
                                   combo.VertexCount};
    // The passes are opened inside the combination loop, after the palette is written, so that
    // each pass begins with the matrices of the combination it draws.
    for (uint32_t p = 0; p < passes; ++p) {
      e->BeginPass(p);
      if (combo.AttribId < material_count_) count += materials_[combo.AttribId]->DrawSubset(mask_, effect_, &range);
      e->EndPass();
    }
  }
  e->End();
  return count;
}

/*
 * Builds effects from source text, keeps their parameter values, and feeds those values to GL
 * programs. D3DXCreateEffect parses the text and compiles every pass at once, so errors surface
 * there. Setters only change floats stored in the Effect; nothing reaches GL until
 * d3dx_effect_set_uniforms runs between BeginPass and EndPass. BeginPass publishes the effect and
 * its pass through two globals, which the free functions at the end read, with no locking. The
 * expected order is Begin, BeginPass, uniforms and draws, EndPass, End, and the uniform functions
 * need a current GL context.
 */
#define GL_GLEXT_PROTOTYPES
#include "platform/d3dx_effect.h"

#include <GL/glcorearb.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "platform/d3d9_api.h"
#include "platform/d3dx_effect_compile.h"
#include "platform/d3dx_effect_parse.h"

namespace {

constexpr HRESULT kInvalidCall = HRESULT(0x8876086Cu);
constexpr HRESULT kInvalidData = HRESULT(0x88760B55u);  // D3DXERR_INVALIDDATA

// Handles are pointers to the names inside the effect, so equal pointers settle it quickly.
// Comparing the text as well lets callers pass a plain name where a handle is expected. Null
// matches nothing, not even another null.
bool same(const char* a, const char* b) { return a && b && (a == b || std::strcmp(a, b) == 0); }

bool same_folded(const std::string& a, const char* b) {
  if (!b || a.size() != std::strlen(b)) return false;
  // The cast to uint8_t matters: std::tolower is undefined for a negative char.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  return true;
}

// ---- Pass states ----

struct StateName {
  const char* name;
  DWORD state;
};

// These are the only states a pass may set. Any other name makes the creation of the whole effect
// fail.
const StateName kRenderStates[] = {
    {"ZEnable", D3DRS_ZENABLE},
    {"ZWriteEnable", D3DRS_ZWRITEENABLE},
    {"ZFunc", D3DRS_ZFUNC},
    {"AlphaTestEnable", D3DRS_ALPHATESTENABLE},
    {"AlphaRef", D3DRS_ALPHAREF},
    {"AlphaFunc", D3DRS_ALPHAFUNC},
    {"AlphaBlendEnable", D3DRS_ALPHABLENDENABLE},
    {"SrcBlend", D3DRS_SRCBLEND},
    {"DestBlend", D3DRS_DESTBLEND},
    {"BlendOp", D3DRS_BLENDOP},
    {"CullMode", D3DRS_CULLMODE},
    {"FogEnable", D3DRS_FOGENABLE},
    {"Lighting", D3DRS_LIGHTING},
    {"ColorWriteEnable", D3DRS_COLORWRITEENABLE},
    {"TextureFactor", D3DRS_TEXTUREFACTOR},
};

// One table serves all states, and nothing checks that a word suits its state. A word therefore
// can have only one value here: the first match wins, so a second entry with the same name would
// have no effect.
const StateName kStateValues[] = {
    {"TRUE", 1},         {"FALSE", 0},        {"ZERO", D3DBLEND_ZERO},
    {"ONE", D3DBLEND_ONE}, {"SRCCOLOR", D3DBLEND_SRCCOLOR}, {"INVSRCCOLOR", D3DBLEND_INVSRCCOLOR},
    {"SRCALPHA", D3DBLEND_SRCALPHA}, {"INVSRCALPHA", D3DBLEND_INVSRCALPHA}, {"DESTALPHA", D3DBLEND_DESTALPHA},
    {"INVDESTALPHA", D3DBLEND_INVDESTALPHA}, {"DESTCOLOR", D3DBLEND_DESTCOLOR},
    {"INVDESTCOLOR", D3DBLEND_INVDESTCOLOR}, {"NONE", D3DCULL_NONE}, {"CW", D3DCULL_CW}, {"CCW", D3DCULL_CCW},
    {"ADD", D3DBLENDOP_ADD}, {"SUBTRACT", D3DBLENDOP_SUBTRACT}, {"REVSUBTRACT", D3DBLENDOP_REVSUBTRACT},
    {"MIN", D3DBLENDOP_MIN}, {"MAX", D3DBLENDOP_MAX}, {"NEVER", 1}, {"LESS", 2}, {"EQUAL", 3},
    {"LESSEQUAL", 4}, {"GREATER", 5}, {"NOTEQUAL", 6}, {"GREATEREQUAL", 7}, {"ALWAYS", 8},
};

struct AppliedState {
  DWORD state, value;
};

bool read_state(const EffectState& s, AppliedState* out, std::string* error) {
  const StateName* name = nullptr;
  for (const StateName& n : kRenderStates)
    if (same_folded(n.name, s.name.c_str())) name = &n;
  if (!name) {
    *error = "memory: error X3000: unknown state '" + s.name + "'";
    return false;
  }
  out->state = name->state;
  if (!s.value.empty() && (std::isdigit(uint8_t(s.value[0])) || s.value[0] == '-')) {
    // Base 0 lets the prefix choose the number system: "0x10" gives 16 and "010" gives 8. "-1"
    // becomes 0xFFFFFFFF through the cast.
    out->value = DWORD(std::strtoll(s.value.c_str(), nullptr, 0));
    return true;
  }
  for (const StateName& v : kStateValues)
    if (same_folded(v.name, s.value.c_str())) return out->value = v.state, true;
  *error = "memory: error X3000: unknown value '" + s.value + "' of state '" + s.name + "'";
  return false;
}

// ---- The effect ----

struct CompiledPass {
  EffectPass desc;
  std::vector<AppliedState> states;
  // A stage the pass does not name stays null, and the null is passed on in program.
  std::unique_ptr<EffectShaderCode> vertex, pixel;
  std::vector<std::string> vertex_inputs, vertex_outputs, pixel_inputs;
  // This holds plain pointers to the members above, so a CompiledPass must not be moved or copied
  // once it is filled.
  EffectPassProgram program{};
};

struct ParamValue {
  std::vector<float> values;  // row-major per element
  // The effect holds one reference, taken in SetTexture and given back when the texture is
  // replaced or the effect is destroyed.
  IDirect3DBaseTexture9* texture = nullptr;
};

class Effect;
// The effect whose pass is open. No reference is held, so Release has to clear it before the
// object goes.
Effect* g_active = nullptr;
// This points into the active effect's passes_ and is set and cleared together with g_active.
const EffectPassProgram* g_active_pass = nullptr;
// The counter is shared by all effects, so two passes do not get the same id until it wraps.
unsigned g_next_pass_id = 1;

// The semantics of a function's stage variables by location: the compiler
// places them in declaration order.
std::vector<std::string> by_location(const std::vector<std::string>& semantics,
                                     const std::vector<EffectShaderVar>& vars) {
  std::vector<std::string> out;
  for (const EffectShaderVar& v : vars) {
    // Locations may have gaps. With semantics {A, B, C} and variables at 0 and 2 the result is {A,
    // "", C}, so the index remains the location.
    if (out.size() <= v.location) out.resize(v.location + 1);
    out[v.location] = v.location < semantics.size() ? semantics[v.location] : std::string();
  }
  return out;
}

bool compile_stage(const EffectDesc& d, const EffectShaderRef& ref, bool vertex, std::unique_ptr<EffectShaderCode>* out,
                   std::vector<std::string>* inputs, std::vector<std::string>* outputs, std::string* error) {
  // A missing shader is not an error: the outputs stay untouched and the caller keeps its null
  // pointer.
  if (!ref.present) return true;
  // Only the prefix is compared, so the version after "vs_" or "ps_" makes no difference here.
  const bool right_stage = vertex ? ref.profile.compare(0, 3, "vs_") == 0 : ref.profile.compare(0, 3, "ps_") == 0;
  if (!right_stage) {
    *error = "memory: error X3000: profile '" + ref.profile + "' does not fit the " + (vertex ? "vertex" : "pixel") +
             " shader";
    return false;
  }
  auto f = d.functions.find(ref.entry);
  if (f == d.functions.end()) {
    *error = "memory: error X3004: undeclared identifier '" + ref.entry + "'";
    return false;
  }
  *out = std::make_unique<EffectShaderCode>();
  if (!effect_compile_function(d.hlsl, ref.entry, vertex, out->get(), error)) return false;
  *inputs = by_location(f->second.inputs, (*out)->inputs);
  if (outputs) *outputs = by_location(f->second.outputs, (*out)->outputs);
  return true;
}

// The destructor is private and the count starts at 1, so an Effect lives on the heap and ends
// through Release. The handles it gives out point into desc_ and are valid only as long as the
// effect is.
class Effect final : public ID3DXEffect {
 public:
  Effect(IDirect3DDevice9* device, EffectDesc desc) : device_(device), desc_(std::move(desc)) {
    values_.resize(desc_.params.size());
    for (size_t i = 0; i < desc_.params.size(); ++i) {
      const EffectParam& p = desc_.params[i];
      // The array gets its full size here and keeps it, and the setters rely on that for their
      // bounds. A parameter of 4 floats with 2 initial values ends up as those 2 followed by two
      // zeros.
      values_[i].values.assign(size_t(p.elements()) * p.element_values(), 0.0f);
      std::copy_n(p.initial.begin(), std::min(p.initial.size(), values_[i].values.size()), values_[i].values.begin());
    }
  }

  // Call this once, right after construction. After a failure the passes are incomplete and the
  // object is fit only for Release.
  bool compile(std::string* error) {
    for (const EffectTechnique& t : desc_.techniques) {
      std::vector<CompiledPass> passes;
      for (const EffectPass& p : t.passes) {
        CompiledPass c;
        c.desc = p;
        for (const EffectState& s : p.states) {
          AppliedState a{};
          if (!read_state(s, &a, error)) return false;
          c.states.push_back(a);
        }
        if (!compile_stage(desc_, p.vertex, true, &c.vertex, &c.vertex_inputs, &c.vertex_outputs, error) ||
            !compile_stage(desc_, p.pixel, false, &c.pixel, &c.pixel_inputs, nullptr, error))
          return false;
        passes.push_back(std::move(c));
      }
      passes_.push_back(std::move(passes));
    }
    // The programs are filled in a second step because they point at members of each CompiledPass.
    // Growing a vector in the loop above moves its elements, which would leave such pointers
    // dangling.
    for (auto& list : passes_)
      for (CompiledPass& c : list)
        c.program = EffectPassProgram{g_next_pass_id++, c.vertex.get(), c.pixel.get(), &c.vertex_inputs,
                                      &c.vertex_outputs, &c.pixel_inputs};
    // GetCurrentTechnique, Begin and BeginPass index with technique_, which starts at 0, without a
    // check. This test guarantees that the entry exists.
    if (desc_.techniques.empty()) {
      *error = "memory: error X3000: the effect has no technique";
      return false;
    }
    return true;
  }

  uint32_t AddRef() override { return uint32_t(++refs_); }
  uint32_t Release() override {
    if (--refs_ > 0) return uint32_t(refs_);
    // Destroying an effect with an open pass must also close the pass, or the free functions would
    // follow a dead pointer.
    if (g_active == this) g_active = nullptr, g_active_pass = nullptr;
    for (ParamValue& v : values_)
      if (v.texture) v.texture->Release();
    delete this;
    return 0;
  }

  D3DXHANDLE GetTechniqueByName(const char* name) override {
    for (const EffectTechnique& t : desc_.techniques)
      if (same(t.name.c_str(), name)) return t.name.c_str();
    return nullptr;
  }
  D3DXHANDLE GetTechnique(UINT index) override {
    return index < desc_.techniques.size() ? desc_.techniques[index].name.c_str() : nullptr;
  }
  D3DXHANDLE GetCurrentTechnique() override { return desc_.techniques[technique_].name.c_str(); }
  // An already open pass stays active; the new technique counts from the next Begin or BeginPass.
  HRESULT SetTechnique(D3DXHANDLE t) override {
    for (size_t i = 0; i < desc_.techniques.size(); ++i)
      if (same(desc_.techniques[i].name.c_str(), t)) return technique_ = i, 0;
    return kInvalidCall;
  }

  // Members of a parent are not supported, so any non-null parent gives null.
  D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) override {
    if (parent) return nullptr;
    const int i = find(name);
    return i < 0 ? nullptr : desc_.params[size_t(i)].name.c_str();
  }
  // Semantics are compared without regard to case, unlike parameter names, and the first match
  // wins.
  D3DXHANDLE GetParameterBySemantic(D3DXHANDLE parent, const char* semantic) override {
    if (parent || !semantic) return nullptr;
    for (const EffectParam& p : desc_.params)
      if (same_folded(p.semantic, semantic)) return p.name.c_str();
    return nullptr;
  }
  D3DXHANDLE GetAnnotationByName(D3DXHANDLE object, const char* name) override {
    const EffectAnnotation* a = annotation(object, name);
    return a ? a->name.c_str() : nullptr;
  }

  HRESULT SetBool(D3DXHANDLE p, BOOL v) override { return set_scalars(p, [&](UINT) { return v ? 1.0f : 0.0f; }, 1); }
  HRESULT SetBoolArray(D3DXHANDLE p, const BOOL* v, UINT n) override {
    return v ? set_scalars(p, [&](UINT i) { return v[i] ? 1.0f : 0.0f; }, n) : kInvalidCall;
  }
  // Integers are stored as floats, which are exact only up to 2^24: 16777217 comes back as
  // 16777216.
  HRESULT SetInt(D3DXHANDLE p, INT v) override { return set_scalars(p, [&](UINT) { return float(v); }, 1); }
  HRESULT SetIntArray(D3DXHANDLE p, const INT* v, UINT n) override {
    return v ? set_scalars(p, [&](UINT i) { return float(v[i]); }, n) : kInvalidCall;
  }
  HRESULT SetFloat(D3DXHANDLE p, float v) override { return set_scalars(p, [&](UINT) { return v; }, 1); }
  HRESULT SetFloatArray(D3DXHANDLE p, const float* v, UINT n) override {
    return v ? set_scalars(p, [&](UINT i) { return v[i]; }, n) : kInvalidCall;
  }
  HRESULT SetVector(D3DXHANDLE p, const D3DXVECTOR4* v) override { return SetVectorArray(p, v, 1); }
  // Only the first cols components of each vector are used, so a float3 drops w. Vectors beyond
  // the parameter's rows are ignored and the call still succeeds.
  HRESULT SetVectorArray(D3DXHANDLE p, const D3DXVECTOR4* v, UINT n) override {
    const int i = numeric(p);
    if (i < 0 || !v) return kInvalidCall;
    const EffectParam& d = desc_.params[size_t(i)];
    std::vector<float>& out = values_[size_t(i)].values;
    // Each vector fills one row of an element.
    for (UINT k = 0; k < n && k < d.elements() * d.rows; ++k)
      for (unsigned c = 0; c < d.cols; ++c) out[size_t(k) * d.cols + c] = (&v[k].x)[c];
    return 0;
  }
  HRESULT SetMatrix(D3DXHANDLE p, const D3DXMATRIX* m) override { return set_matrices(p, m, 1, false); }
  HRESULT SetMatrixArray(D3DXHANDLE p, const D3DXMATRIX* m, UINT n) override { return set_matrices(p, m, n, false); }
  HRESULT SetMatrixTranspose(D3DXHANDLE p, const D3DXMATRIX* m) override { return set_matrices(p, m, 1, true); }
  HRESULT SetMatrixTransposeArray(D3DXHANDLE p, const D3DXMATRIX* m, UINT n) override {
    return set_matrices(p, m, n, true);
  }
  HRESULT SetString(D3DXHANDLE p, const char* s) override {
    const int i = find(p);
    if (i < 0 || !s || desc_.params[size_t(i)].kind != EffectParamKind::String) return kInvalidCall;
    desc_.params[size_t(i)].text = s;
    return 0;
  }
  HRESULT SetTexture(D3DXHANDLE p, IDirect3DBaseTexture9* t) override {
    const int i = find(p);
    if (i < 0) return kInvalidCall;
    const EffectParamKind k = desc_.params[size_t(i)].kind;
    if (k != EffectParamKind::Texture && k != EffectParamKind::Sampler) return kInvalidCall;
    ParamValue& v = values_[size_t(i)];
    // The new reference is taken before the old one is dropped. If both are the same texture,
    // releasing first could destroy it.
    if (t) t->AddRef();
    if (v.texture) v.texture->Release();
    v.texture = t;
    return 0;
  }
  HRESULT GetVector(D3DXHANDLE p, D3DXVECTOR4* v) override {
    const int i = numeric(p);
    if (i < 0 || !v) return kInvalidCall;
    *v = D3DXVECTOR4{0, 0, 0, 0};
    const std::vector<float>& in = values_[size_t(i)].values;
    // Components the parameter does not have keep the zero set above: a float2 of (3, 4) reads as
    // (3, 4, 0, 0).
    for (unsigned c = 0; c < 4 && c < in.size() && c < desc_.params[size_t(i)].cols; ++c) (&v->x)[c] = in[c];
    return 0;
  }
  HRESULT GetFloatArray(D3DXHANDLE p, float* out, UINT n) override {
    const int i = numeric(p);
    if (i < 0 || !out) return kInvalidCall;
    const std::vector<float>& in = values_[size_t(i)].values;
    // The caller's array is filled to its full length, with zeros past the stored values.
    for (UINT k = 0; k < n; ++k) out[k] = k < in.size() ? in[k] : 0.0f;
    return 0;
  }
  HRESULT GetString(D3DXHANDLE p, const char** out) override {
    if (!out) return kInvalidCall;
    const int i = find(p);
    // The pointer leads into the stored text, so a later SetString on this parameter can
    // invalidate it.
    if (i >= 0 && desc_.params[size_t(i)].kind == EffectParamKind::String) return *out = desc_.params[size_t(i)].text.c_str(), 0;
    // Annotations are matched by pointer alone, since different objects may have annotations of
    // the same name. The handle must come from GetAnnotationByName.
    for (const auto& list : all_annotations())
      for (const EffectAnnotation& a : *list)
        if (p == a.name.c_str()) return *out = a.value.c_str(), 0;
    return kInvalidCall;
  }

  HRESULT Begin(UINT* passes, DWORD) override {
    if (passes) *passes = UINT(passes_[technique_].size());
    begun_ = true;
    return 0;
  }
  // Begin must have been called and the index must lie within the current technique. The pass's
  // render states go to the device, if there is one, and neither EndPass nor End restores the
  // former values.
  HRESULT BeginPass(UINT pass) override {
    if (!begun_ || pass >= passes_[technique_].size()) return kInvalidCall;
    const CompiledPass& c = passes_[technique_][pass];
    if (device_)
      for (const AppliedState& s : c.states) device_->SetRenderState(D3DRENDERSTATETYPE(s.state), s.value);
    g_active = this;
    g_active_pass = &c.program;
    return 0;
  }
  // There is nothing to flush: d3dx_effect_set_uniforms reads the stored values at the time it is
  // called. This only reports whether this effect has the open pass.
  HRESULT CommitChanges() override { return g_active == this ? 0 : kInvalidCall; }
  HRESULT EndPass() override {
    if (g_active != this) return kInvalidCall;
    g_active = nullptr;
    g_active_pass = nullptr;
    return 0;
  }
  HRESULT End() override {
    begun_ = false;
    // A pass left open is closed here as well, but another effect's pass is left alone.
    if (g_active == this) g_active = nullptr, g_active_pass = nullptr;
    return 0;
  }
  // Programs belong to the device and its GL context, which a reset keeps.
  HRESULT OnLostDevice() override { return 0; }
  HRESULT OnResetDevice() override { return 0; }

  void set_uniforms(const std::vector<EffectUniform>& uniforms) const;

 private:
  ~Effect() override = default;

  // Accepts a handle or a plain name and returns the index shared by desc_.params and values_, or
  // -1.
  int find(const char* name) const {
    for (size_t i = 0; i < desc_.params.size(); ++i)
      if (same(desc_.params[i].name.c_str(), name)) return int(i);
    return -1;
  }
  // Textures, samplers and strings give -1, so the numeric setters and getters reject them.
  int numeric(const char* name) const {
    const int i = find(name);
    if (i < 0) return -1;
    const EffectParamKind k = desc_.params[size_t(i)].kind;
    return k == EffectParamKind::Float || k == EffectParamKind::Int || k == EffectParamKind::Bool ? i : -1;
  }
  // Values fill the parameter as one flat row-major list. Excess values are dropped, and with too
  // few the rest keep their old contents; both cases return success.
  template <class F>
  HRESULT set_scalars(const char* p, F value, UINT n) {
    const int i = numeric(p);
    if (i < 0) return kInvalidCall;
    std::vector<float>& out = values_[size_t(i)].values;
    for (UINT k = 0; k < n && k < out.size(); ++k) out[k] = value(k);
    return 0;
  }
  // Only the top left rows by cols part of each matrix is stored, tightly packed. With 4 rows and
  // 3 columns, row 2, column 1 of matrix 1 lands at (1 * 4 + 2) * 3 + 1 = 19.
  HRESULT set_matrices(const char* p, const D3DXMATRIX* m, UINT n, bool transpose) {
    const int i = numeric(p);
    if (i < 0 || !m) return kInvalidCall;
    const EffectParam& d = desc_.params[size_t(i)];
    std::vector<float>& out = values_[size_t(i)].values;
    for (UINT k = 0; k < n && k < d.elements(); ++k)
      for (unsigned r = 0; r < d.rows; ++r)
        for (unsigned c = 0; c < d.cols; ++c)
          out[(size_t(k) * d.rows + r) * d.cols + c] = transpose ? m[k].m[c][r] : m[k].m[r][c];
    return 0;
  }
  std::vector<const std::vector<EffectAnnotation>*> all_annotations() const {
    std::vector<const std::vector<EffectAnnotation>*> out;
    for (const EffectParam& p : desc_.params) out.push_back(&p.annotations);
    for (const EffectTechnique& t : desc_.techniques) {
      out.push_back(&t.annotations);
      for (const EffectPass& p : t.passes) out.push_back(&p.annotations);
    }
    return out;
  }
  // The object may be a parameter, a technique, or a pass written as "technique.pass". A technique
  // or pass whose name also fits replaces an earlier match.
  const EffectAnnotation* annotation(const char* object, const char* name) const {
    if (!object || !name) return nullptr;
    const std::vector<EffectAnnotation>* list = nullptr;
    const int i = find(object);
    if (i >= 0) list = &desc_.params[size_t(i)].annotations;
    for (const EffectTechnique& t : desc_.techniques) {
      if (same(t.name.c_str(), object)) list = &t.annotations;
      for (const EffectPass& p : t.passes)
        if (std::string(object) == t.name + "." + p.name) list = &p.annotations;
    }
    if (!list) return nullptr;
    for (const EffectAnnotation& a : *list)
      if (a.name == name) return &a;
    return nullptr;
  }

  int refs_ = 1;
  // No reference is taken, so the device must outlive any BeginPass call. It may be null.
  IDirect3DDevice9* device_;
  EffectDesc desc_;
  // Runs parallel to desc_.params, with the same index for both.
  std::vector<ParamValue> values_;
  // Indexed by technique, then by pass, in the order of desc_.techniques.
  std::vector<std::vector<CompiledPass>> passes_;
  size_t technique_ = 0;
  bool begun_ = false;
};

// The parameter a reflected uniform stands for: "<instance>.<name>[i]".
std::string uniform_param(const char* reflected) {
  // "inst.World[0]" gives "World". A name without a dot gives an empty string, which set_uniforms
  // takes as no parameter.
  const char* dot = std::strchr(reflected, '.');
  if (!dot) return {};
  std::string name(dot + 1);
  const size_t bracket = name.find('[');
  if (bracket != std::string::npos) name.resize(bracket);
  return name;
}

// The parameter's values onto a uniform of the reflected type and array
// size; values it lacks are zero. Only the kind of copy the type needs is
// made, and none when the floats are all there.
void upload(GLint at, GLenum type, GLint size, const std::vector<float>& v) {
  const GLsizei n = size;
  // This is declared outside the lambda because f returns a pointer into it that must last until
  // the GL call.
  std::vector<float> padded;
  auto f = [&](size_t count) -> const float* {
    if (v.size() >= count) return v.data();
    padded.assign(v.begin(), v.end());
    padded.resize(count, 0.0f);
    return padded.data();
  };
  auto i = [&](size_t count) {
    // The conversion cuts off fractions, so 2.7 becomes 2, and a stored TRUE of 1.0 becomes 1.
    std::vector<GLint> out(v.begin(), v.end());
    if (out.size() < count) out.resize(count, 0);
    return out;
  };
  // Negative values wrap, as a signed conversion does.
  auto u = [&](size_t count) {
    std::vector<GLuint> out;
    out.reserve(std::max(count, v.size()));
    for (float x : v) out.push_back(GLuint(int64_t(x)));
    if (out.size() < count) out.resize(count, 0);
    return out;
  };
  const size_t c = size_t(n);
  switch (type) {
    case GL_FLOAT: glUniform1fv(at, n, f(c)); break;
    case GL_FLOAT_VEC2: glUniform2fv(at, n, f(c * 2)); break;
    case GL_FLOAT_VEC3: glUniform3fv(at, n, f(c * 3)); break;
    case GL_FLOAT_VEC4: glUniform4fv(at, n, f(c * 4)); break;
    case GL_FLOAT_MAT2: glUniformMatrix2fv(at, n, GL_FALSE, f(c * 4)); break;
    case GL_FLOAT_MAT3: glUniformMatrix3fv(at, n, GL_FALSE, f(c * 9)); break;
    // With GL_FALSE, GL reads the floats column by column, so each stored row becomes a GL column.
    // That is why a parameter of 3 rows and 4 columns matches GL_FLOAT_MAT3x4, which has 3 columns
    // of 4.
    case GL_FLOAT_MAT4: glUniformMatrix4fv(at, n, GL_FALSE, f(c * 16)); break;
    case GL_FLOAT_MAT3x4: glUniformMatrix3x4fv(at, n, GL_FALSE, f(c * 12)); break;
    case GL_FLOAT_MAT4x3: glUniformMatrix4x3fv(at, n, GL_FALSE, f(c * 12)); break;
    case GL_FLOAT_MAT2x4: glUniformMatrix2x4fv(at, n, GL_FALSE, f(c * 8)); break;
    case GL_FLOAT_MAT4x2: glUniformMatrix4x2fv(at, n, GL_FALSE, f(c * 8)); break;
    case GL_FLOAT_MAT2x3: glUniformMatrix2x3fv(at, n, GL_FALSE, f(c * 6)); break;
    case GL_FLOAT_MAT3x2: glUniformMatrix3x2fv(at, n, GL_FALSE, f(c * 6)); break;
    case GL_INT: case GL_BOOL: glUniform1iv(at, n, i(c).data()); break;
    case GL_INT_VEC2: case GL_BOOL_VEC2: glUniform2iv(at, n, i(c * 2).data()); break;
    case GL_INT_VEC3: case GL_BOOL_VEC3: glUniform3iv(at, n, i(c * 3).data()); break;
    case GL_INT_VEC4: case GL_BOOL_VEC4: glUniform4iv(at, n, i(c * 4).data()); break;
    case GL_UNSIGNED_INT: glUniform1uiv(at, n, u(c).data()); break;
    case GL_UNSIGNED_INT_VEC2: glUniform2uiv(at, n, u(c * 2).data()); break;
    case GL_UNSIGNED_INT_VEC3: glUniform3uiv(at, n, u(c * 3).data()); break;
    case GL_UNSIGNED_INT_VEC4: glUniform4uiv(at, n, u(c * 4).data()); break;
    // Other types are left alone, so their uniforms keep their present value.
    default: break;
  }
}

// glUniform calls write to the program in use, so the one these uniforms were reflected from must
// be bound. A uniform that matches no parameter is skipped.
void Effect::set_uniforms(const std::vector<EffectUniform>& uniforms) const {
  for (const EffectUniform& u : uniforms) {
    if (u.sampler >= 0) {
      glUniform1i(u.location, u.sampler);
      continue;
    }
    const int i = u.param.empty() ? -1 : find(u.param.c_str());
    if (i >= 0) upload(u.location, GLenum(u.type), u.size, values_[size_t(i)].values);
  }
}

}  // namespace

// Buffers are not counted: the first Release destroys the object.
uint32_t ID3DXBuffer::Release() {
  delete this;
  return 0;
}

// Both outputs are cleared before any work, so a failed call leaves no stale pointers. On success
// the caller owns one reference to the effect; on a parse or compile error it owns the message
// buffer, if it asked for one.
HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* data, UINT size, const void*, void*, DWORD, void*,
                         ID3DXEffect** effect, ID3DXBuffer** errors) {
  if (errors) *errors = nullptr;
  if (!effect) return kInvalidCall;
  *effect = nullptr;
  if (!data || size == 0) return kInvalidCall;
  std::string text(static_cast<const char*>(data), size);
  // The data may include its terminating zero or more after it, so the text ends at the first zero
  // byte.
  if (text.find('\0') != std::string::npos) text.resize(text.find('\0'));
  std::string error;
  EffectDesc desc;
  Effect* e = nullptr;
  if (effect_parse(text, &desc, &error)) {
    e = new Effect(device, std::move(desc));
    if (!e->compile(&error)) {
      // The count is still 1, so this destroys the half-built effect.
      e->Release();
      e = nullptr;
    }
  }
  if (!e) {
    if (errors) *errors = new ID3DXBuffer(error);
    return kInvalidData;
  }
  *effect = e;
  return 0;
}

const EffectPassProgram* d3dx_effect_active_pass() { return g_active ? g_active_pass : nullptr; }

// The program must already be linked. The list depends only on the program, not on the active
// effect, so it can be kept and used for later draws.
std::vector<EffectUniform> d3dx_effect_uniforms(unsigned program) {
  std::vector<EffectUniform> out;
  GLint count = 0;
  glGetProgramiv(GLuint(program), GL_ACTIVE_UNIFORMS, &count);
  for (GLint k = 0; k < count; ++k) {
    char name[256];
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(GLuint(program), GLuint(k), sizeof name, nullptr, &size, &type, name);
    const GLint at = glGetUniformLocation(GLuint(program), name);
    // Uniforms inside a block and built-in ones have no location and cannot be set with glUniform.
    if (at < 0) continue;
    // A sampler's register is its unit.
    const bool sampler = std::strncmp(name, "qm_s", 4) == 0;
    // "qm_s3" gives unit 3 and no parameter name. Other uniforms get -1 and the name they look up.
    out.push_back(EffectUniform{at, unsigned(type), size, sampler ? std::atoi(name + 4) : -1,
                                sampler ? std::string() : uniform_param(name)});
  }
  return out;
}

// Outside an open pass this does nothing.
void d3dx_effect_set_uniforms(const std::vector<EffectUniform>& uniforms) {
  if (g_active) g_active->set_uniforms(uniforms);
}

// Catmull-Rom weights for the four samples around a point, with t from 0 to 1 between the middle
// two. They add up to 1: t = 0 gives 0, 1, 0, 0 and t = 0.5 gives -0.0625, 0.5625, 0.5625,
// -0.0625. The outer weights can be negative, so a result may leave the range of its samples.
void d3dx_bicubic_weights(float t, float w[4]) {
  float t2 = t * t, t3 = t2 * t;
  w[0] = 0.5f * (-t3 + 2 * t2 - t);
  w[1] = 0.5f * (3 * t3 - 5 * t2 + 2);
  w[2] = 0.5f * (-3 * t3 + 4 * t2 + t);
  w[3] = 0.5f * (t3 - t2);
}

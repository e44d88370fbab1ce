#define GL_GLEXT_PROTOTYPES
#include "platform/d3dx_effect.h"

#include <GL/glcorearb.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/gfx_internal.h"

namespace {

constexpr HRESULT kInvalidCall = HRESULT(0x8876086Cu);
constexpr HRESULT kInvalidData = HRESULT(0x88760B55u);  // D3DXERR_INVALIDDATA
constexpr HRESULT kFail = HRESULT(0x80004005u);

// ---- Recognising an effect text ----

struct Token {
  std::string text;
  int line, column;
};

// Identifiers, numbers and single punctuation characters; comments dropped.
std::vector<Token> tokenize(const std::string& s) {
  std::vector<Token> out;
  int line = 1, col = 1;
  for (size_t i = 0; i < s.size();) {
    auto step = [&](size_t n) {
      for (size_t k = 0; k < n && i < s.size(); ++k, ++i) {
        if (s[i] == '\n') ++line, col = 1;
        else ++col;
      }
    };
    unsigned char c = uint8_t(s[i]);
    if (std::isspace(c)) step(1);
    else if (s.compare(i, 2, "//") == 0) step(s.find('\n', i) == std::string::npos ? s.size() - i : s.find('\n', i) - i);
    else if (s.compare(i, 2, "/*") == 0) {
      size_t e = s.find("*/", i + 2);
      step(e == std::string::npos ? s.size() - i : e + 2 - i);
    } else if (std::isalnum(c) || c == '_') {
      size_t j = i;
      while (j < s.size() && (std::isalnum(uint8_t(s[j])) || s[j] == '_' || s[j] == '.')) ++j;
      out.push_back({s.substr(i, j - i), line, col});
      step(j - i);
    } else {
      out.push_back({std::string(1, char(c)), line, col});
      step(1);
    }
  }
  return out;
}

struct Interface {
  bool technique = false, pass = false, vsize = false, d2u = false;
};

// Finds the declarations and the technique at brace depth 0; fails with a
// compiler-style message on unbalanced braces.
bool scan(const std::vector<Token>& t, Interface* f, std::string* error) {
  int depth = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const std::string& w = t[i].text;
    if (w == "{") ++depth;
    else if (w == "}" && --depth < 0) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "memory(%d,%d): error X3000: syntax error: unexpected token '}'", t[i].line,
                    t[i].column);
      *error = buf;
      return false;
    } else if (depth == 0 && w == "float4" && i + 1 < t.size()) {
      f->vsize |= t[i + 1].text == "vSize";
      f->d2u |= t[i + 1].text == "d2u";
    } else if (depth == 0 && (w == "technique" || w == "technique10") && i + 1 < t.size()) {
      f->technique |= t[i + 1].text == "TShader";
    } else if (depth == 1 && w == "pass") {
      f->pass |= f->technique;
    }
  }
  if (depth != 0) {
    *error = "memory: error X3000: syntax error: unexpected end of file";
    return false;
  }
  return true;
}

bool recognise(const std::string& text, std::string* error) {
  Interface f;
  if (!scan(tokenize(text), &f, error)) return false;
  const char* missing = !f.technique ? "technique 'TShader'"
                        : !f.pass    ? "a pass in technique 'TShader'"
                        : !f.vsize   ? "parameter 'float4 vSize'"
                        : !f.d2u     ? "parameter 'float4 d2u'"
                                     : nullptr;
  if (!missing) return true;
  *error = std::string("memory: error X3501: the effect does not declare ") + missing;
  return false;
}

// ---- The bicubic program ----

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec4 a_pos;
layout(location = 3) in vec2 a_tc[8];
uniform vec2 u_target;
out vec2 v_tc[8];
void main() {
  vec2 p = (a_pos.xy + 0.5) / u_target * 2.0 - 1.0;
  gl_Position = vec4(p, 0.0, 1.0);
  for (int i = 0; i < 8; ++i) v_tc[i] = a_tc[i];
}
)";

// Sets 0-3 hold column 0 and sets 4-7 column 1 of the 4x4 neighbourhood,
// rows by set mod 4; columns 2 and 3 lie d2u further along u.
const char* kFragment = R"(#version 330 core
in vec2 v_tc[8];
uniform sampler2D u_tex0;
uniform vec4 vSize;
uniform vec4 d2u;
out vec4 o_color;
vec4 weights(float t) {
  float t2 = t * t, t3 = t2 * t;
  return vec4(-t3 + 2.0 * t2 - t, 3.0 * t3 - 5.0 * t2 + 2.0, -3.0 * t3 + 4.0 * t2 + t, t3 - t2) * 0.5;
}
// The texel holding tc, read at its centre so the stage's filter does not
// matter. The working size is the texture's (its sides are powers of two).
vec4 texel(vec2 tc) {
  vec2 size = vSize.xy;
  vec2 i = clamp(floor(tc * size), vec2(0.0), size - 1.0);
  return texture(u_tex0, (i + 0.5) / size);
}
void main() {
  vec2 pos = vec2(v_tc[4].x + 0.5 / vSize.x, v_tc[1].y + 0.5 / vSize.y);
  vec2 f = fract(pos * vSize.xy - 0.5);
  vec4 wx = weights(f.x), wy = weights(f.y);
  vec4 sum = vec4(0.0);
  for (int r = 0; r < 4; ++r) {
    vec4 row = texel(v_tc[r]) * wx.x + texel(v_tc[4 + r]) * wx.y +
               texel(v_tc[r] + vec2(d2u.x, 0.0)) * wx.z + texel(v_tc[4 + r] + vec2(d2u.x, 0.0)) * wx.w;
    sum += row * wy[r];
  }
  o_color = clamp(sum, 0.0, 1.0);
}
)";

class BicubicEffect;
BicubicEffect* g_active = nullptr;

class BicubicEffect final : public ID3DXEffect {
 public:
  uint32_t AddRef() override { return uint32_t(++refs_); }
  uint32_t Release() override {
    if (--refs_ > 0) return uint32_t(refs_);
    if (g_active == this) g_active = nullptr;
    delete this;
    return 0;
  }
  D3DXHANDLE GetTechniqueByName(const char* name) override {
    return name && std::strcmp(name, "TShader") == 0 ? "TShader" : nullptr;
  }
  D3DXHANDLE GetParameterByName(D3DXHANDLE, const char* name) override {
    if (!name) return nullptr;
    return std::strcmp(name, "vSize") == 0 ? "vSize" : std::strcmp(name, "d2u") == 0 ? "d2u" : nullptr;
  }
  HRESULT SetTechnique(D3DXHANDLE t) override { return t && std::strcmp(t, "TShader") == 0 ? 0 : kInvalidCall; }
  HRESULT SetVector(D3DXHANDLE p, const D3DXVECTOR4* v) override {
    D3DXVECTOR4* slot = param(p);
    if (!slot || !v) return kInvalidCall;
    *slot = *v;
    return 0;
  }
  HRESULT GetVector(D3DXHANDLE p, D3DXVECTOR4* v) override {
    D3DXVECTOR4* slot = param(p);
    if (!slot || !v) return kInvalidCall;
    *v = *slot;
    return 0;
  }
  HRESULT Begin(UINT* passes, DWORD) override {
    if (passes) *passes = 1;
    begun_ = true;
    return 0;
  }
  HRESULT BeginPass(UINT pass) override {
    if (!begun_ || pass != 0) return kInvalidCall;
    if (!program_) program_ = gfx_gl_link_program(kVertex, kFragment);
    if (!program_) return kFail;
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "u_tex0"), 0);
    glUniform4f(glGetUniformLocation(program_, "vSize"), vsize_.x, vsize_.y, vsize_.z, vsize_.w);
    glUniform4f(glGetUniformLocation(program_, "d2u"), d2u_.x, d2u_.y, d2u_.z, d2u_.w);
    g_active = this;
    return 0;
  }
  HRESULT EndPass() override {
    if (g_active != this) return kInvalidCall;
    g_active = nullptr;
    return 0;
  }
  HRESULT End() override {
    begun_ = false;
    if (g_active == this) g_active = nullptr;
    return 0;
  }
  HRESULT OnLostDevice() override { return 0; }
  HRESULT OnResetDevice() override { return 0; }

  unsigned program() const { return program_; }

 private:
  ~BicubicEffect() override = default;
  D3DXVECTOR4* param(D3DXHANDLE p) {
    if (!p) return nullptr;
    return std::strcmp(p, "vSize") == 0 ? &vsize_ : std::strcmp(p, "d2u") == 0 ? &d2u_ : nullptr;
  }
  int refs_ = 1;
  bool begun_ = false;
  GLuint program_ = 0;
  D3DXVECTOR4 vsize_{1, 1, 0, 0}, d2u_{1, 0, 0, 0};
};

}  // namespace

uint32_t ID3DXBuffer::Release() {
  delete this;
  return 0;
}

HRESULT D3DXCreateEffect(IDirect3DDevice9*, const void* data, UINT size, const void*, void*, DWORD, void*,
                         ID3DXEffect** effect, ID3DXBuffer** errors) {
  if (errors) *errors = nullptr;
  if (!effect) return kInvalidCall;
  *effect = nullptr;
  if (!data || size == 0) return kInvalidCall;
  std::string text(static_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos) text.resize(text.find('\0'));
  std::string error;
  if (!recognise(text, &error)) {
    if (errors) *errors = new ID3DXBuffer(error);
    return kInvalidData;
  }
  *effect = new BicubicEffect;
  return 0;
}

unsigned d3dx_effect_pass_program() { return g_active ? g_active->program() : 0; }

void d3dx_bicubic_weights(float t, float w[4]) {
  float t2 = t * t, t3 = t2 * t;
  w[0] = 0.5f * (-t3 + 2 * t2 - t);
  w[1] = 0.5f * (3 * t3 - 5 * t2 + 2);
  w[2] = 0.5f * (-3 * t3 + 4 * t2 + t);
  w[3] = 0.5f * (t3 - t2);
}

// The effect facility recognises the bicubic stretch by its interface and
// refuses other texts with an error, as the effect compiler would.
#include <gtest/gtest.h>

#include <string>

#include "mkdata/effect_build.h"
#include "platform/d3dx_effect.h"

namespace {

struct Compiled {
  HRESULT hr;
  ID3DXEffect* effect;
  std::string error;
};

Compiled compile(const std::string& text) {
  Compiled c{0, nullptr, {}};
  ID3DXBuffer* err = nullptr;
  c.hr = D3DXCreateEffect(nullptr, text.data(), UINT(text.size()), nullptr, nullptr, 1, nullptr, &c.effect, &err);
  if (err) {
    c.error = static_cast<const char*>(err->GetBufferPointer());
    err->Release();
  }
  return c;
}

}  // namespace

TEST(D3dxEffect, TheBuiltEntryIsTheBicubicStretch) {
  std::vector<uint8_t> fx = qmtool::build_bicubic_fx();
  Compiled c = compile(std::string(fx.begin(), fx.end()));
  ASSERT_EQ(c.hr, 0) << c.error;
  ASSERT_NE(c.effect, nullptr);
  D3DXHANDLE t = c.effect->GetTechniqueByName("TShader");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(c.effect->SetTechnique(t), 0);
  EXPECT_EQ(c.effect->GetTechniqueByName("Other"), nullptr);
  D3DXVECTOR4 v{1280.0f, 720.0f, 0, 0}, back{};
  EXPECT_EQ(c.effect->SetVector("vSize", &v), 0);
  EXPECT_EQ(c.effect->GetVector("vSize", &back), 0);
  EXPECT_EQ(back.x, 1280.0f);
  EXPECT_NE(c.effect->SetVector("nothing", &v), 0);
  UINT passes = 0;
  EXPECT_EQ(c.effect->Begin(&passes, 0), 0);
  EXPECT_EQ(passes, 1u);
  EXPECT_NE(c.effect->BeginPass(1), 0);
  EXPECT_EQ(c.effect->End(), 0);
  EXPECT_EQ(d3dx_effect_pass_program(), 0u);
  c.effect->Release();
}

TEST(D3dxEffect, OtherTextsFailWithAnErrorText) {
  const std::string params = "float4 vSize; float4 d2u;\n";
  struct Case {
    const char* what;
    std::string text;
    const char* in_error;
  } cases[] = {
      {"no technique", params, "TShader"},
      {"another technique", params + "technique TBlur { pass P0 {} }", "TShader"},
      {"no pass", params + "technique TShader { }", "pass"},
      {"no vSize", "float4 d2u; technique TShader { pass P0 {} }", "vSize"},
      {"d2u of another type", "float4 vSize; float d2u; technique TShader { pass P0 {} }", "d2u"},
      {"only in a comment", "// float4 vSize; float4 d2u; technique TShader { pass P0 {} }", "TShader"},
      {"unbalanced", params + "technique TShader { pass P0 {} ", "end of file"},
      {"stray brace", params + "} technique TShader { pass P0 {} }", "(2,1)"},
  };
  for (const Case& c : cases) {
    Compiled r = compile(c.text);
    EXPECT_LT(r.hr, 0) << c.what;
    EXPECT_EQ(r.effect, nullptr) << c.what;
    EXPECT_NE(r.error.find(c.in_error), std::string::npos) << c.what << ": " << r.error;
  }
  ID3DXEffect* e = reinterpret_cast<ID3DXEffect*>(1);
  ID3DXBuffer* err = reinterpret_cast<ID3DXBuffer*>(1);
  EXPECT_LT(D3DXCreateEffect(nullptr, nullptr, 0, nullptr, nullptr, 1, nullptr, &e, &err), 0);  // no data
  EXPECT_EQ(e, nullptr);
  EXPECT_EQ(err, nullptr);
}

TEST(D3dxEffect, KernelWeightsSumToOne) {
  for (float t : {0.0f, 0.25f, 0.5f, 0.99f}) {
    float w[4];
    d3dx_bicubic_weights(t, w);
    EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0f, 1e-6f) << t;
  }
  float w[4];
  d3dx_bicubic_weights(0.0f, w);
  EXPECT_FLOAT_EQ(w[1], 1.0f);  // on a texel centre the texel itself
}

// The effect framework read from the text and its functions compiled: the
// game's stretch effect, parameters with semantics, annotations and initial
// values, pass states, and the errors of texts that do not compile.
#include <gtest/gtest.h>

#include <string>

#include "mkdata/effect_build.h"
#include "platform/d3dx_effect.h"
#include "platform/d3dx_effect_compile.h"
#include "platform/d3dx_effect_parse.h"

namespace {

// The effect belongs to the caller, who releases it. After a failed compile it is null and error
// holds the compiler's text.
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
    // The message lives in the buffer, so it is copied into the string before the buffer is
    // released.
    c.error = static_cast<const char*>(err->GetBufferPointer());
    err->Release();
  }
  return c;
}

// A vertex and a pixel function with the effect form's other parts around them.
const char* kSample = R"(// sample
float4x4 mWVP : WORLDVIEWPROJECTION < string UIName = "transform; of the world"; >;
float4 Tint = { 0.5, 0.25, 1, 1 };
float Weights[3] = { 1, -2.5, 3 };
bool Lit = true;
string Title = "tinted";
texture BaseTex < string file = "base.png"; >;
sampler2D Base = sampler_state { Texture = <BaseTex>; MinFilter = LINEAR; };
static float Hidden = 2;

struct VS_IN {
	float4 Position : POSITION;
	float2 UV[2] : TEXCOORD0;
	float4 Color : COLOR0;
};
struct VS_OUT {
	float4 Position : POSITION;
	float4 Color : COLOR0;
	float2 UV : TEXCOORD1;
};

VS_OUT vs_main(VS_IN i)
{
	VS_OUT o = (VS_OUT)0;
	o.Position = mul(i.Position, mWVP);
	o.Color = i.Color * Tint * Weights[0] * Hidden;
	o.UV = i.UV[1];
	return o;
}

float4 ps_main(float4 c : COLOR0, float2 uv : TEXCOORD1) : COLOR
{
	return tex2D(Base, uv) * c;
}

technique Plain < int order = 2; >
{
	pass First < string note = "one"; >
	{
		AlphaBlendEnable = TRUE;
		SrcBlend = SRCALPHA;
		CullMode = NONE;
		VertexShader = compile vs_2_0 vs_main();
		PixelShader = compile ps_2_0 ps_main();
	}
	pass Second
	{
		VertexShader = compile vs_2_0 vs_main();
		PixelShader = NULL;
	}
}
technique Other { pass { VertexShader = compile vs_1_1 vs_main(); } }
)";

}  // namespace

TEST(D3dxEffect, TheFrameworkIsReadAroundTheFunctions) {
  EffectDesc d;
  std::string error;
  ASSERT_TRUE(effect_parse(kSample, &d, &error)) << error;
  ASSERT_EQ(d.params.size(), 7u);  // the static variable is no parameter
  EXPECT_EQ(d.params[0].name, "mWVP");
  EXPECT_EQ(d.params[0].semantic, "WORLDVIEWPROJECTION");
  EXPECT_EQ(d.params[0].rows * d.params[0].cols, 16u);
  ASSERT_EQ(d.params[0].annotations.size(), 1u);
  // The semicolon inside the quoted text must not end the annotation, so the parser has to respect
  // strings when it looks for the end of a declaration.
  EXPECT_EQ(d.params[0].annotations[0].value, "transform; of the world");
  EXPECT_EQ(d.params[2].count, 3u);
  EXPECT_EQ(d.params[2].initial, (std::vector<float>{1, -2.5f, 3}));
  EXPECT_EQ(d.params[3].kind, EffectParamKind::Bool);
  EXPECT_EQ(d.params[4].text, "tinted");
  EXPECT_EQ(d.params[5].kind, EffectParamKind::Texture);
  EXPECT_EQ(d.params[6].sampler_texture, "BaseTex");
  ASSERT_EQ(d.techniques.size(), 2u);
  ASSERT_EQ(d.techniques[0].passes.size(), 2u);
  const EffectPass& first = d.techniques[0].passes[0];
  // The three are AlphaBlendEnable, SrcBlend and CullMode. The two shader assignments are not
  // counted as states but fill the pass's vertex and pixel members.
  EXPECT_EQ(first.states.size(), 3u);
  EXPECT_EQ(first.vertex.profile, "vs_2_0");
  EXPECT_EQ(first.pixel.entry, "ps_main");
  // PixelShader = NULL reads as no pixel shader at all, not as a shader with an empty name.
  EXPECT_FALSE(d.techniques[0].passes[1].pixel.present);
  // Inputs are flattened to one semantic per register: UV[2] at TEXCOORD0 takes TEXCOORD0 and
  // TEXCOORD1, and a semantic written without a number gets index 0.
  EXPECT_EQ(d.functions["vs_main"].inputs, (std::vector<std::string>{"POSITION0", "TEXCOORD0", "TEXCOORD1", "COLOR0"}));
  EXPECT_EQ(d.functions["ps_main"].outputs, (std::vector<std::string>{"COLOR0"}));
  // What the compiler does not read is blanked, line for line.
  EXPECT_EQ(d.hlsl.find("technique"), std::string::npos);
  EXPECT_EQ(d.hlsl.find("sampler_state"), std::string::npos);
  EXPECT_EQ(d.hlsl.find("UIName"), std::string::npos);
  // Blanking must keep the line ends, or the line numbers in the compiler's messages would no
  // longer match the text the effect was created from.
  EXPECT_EQ(std::count(d.hlsl.begin(), d.hlsl.end(), '\n'), std::count(kSample, kSample + strlen(kSample), '\n'));
}

TEST(D3dxEffect, ParametersAreSetThroughNamesSemanticsAndHandles) {
  Compiled c = compile(kSample);
  ASSERT_EQ(c.hr, 0) << c.error;
  ID3DXEffect* e = c.effect;
  // The first technique of the text is current before any SetTechnique.
  EXPECT_STREQ(e->GetCurrentTechnique(), "Plain");
  EXPECT_EQ(e->SetTechnique("Other"), 0);
  EXPECT_NE(e->SetTechnique("None"), 0);
  // The semantic is declared in capitals and asked for in small letters, so the lookup ignores
  // case. The handle it returns reads as the parameter's name, which is why names and handles can
  // be used alike in the calls below.
  D3DXHANDLE wvp = e->GetParameterBySemantic(nullptr, "worldviewprojection");
  ASSERT_NE(wvp, nullptr);
  EXPECT_STREQ(wvp, "mWVP");
  EXPECT_EQ(e->GetParameterByName("mWVP", "Tint"), nullptr);  // no nested parameters

  D3DXVECTOR4 v{};
  ASSERT_EQ(e->GetVector("Tint", &v), 0);  // the initial value
  EXPECT_EQ(v.y, 0.25f);
  D3DXMATRIX m;
  // Each cell holds its row-major index, so m[0][1] is 1 and m[1][0] is 4. Element 1 read back
  // therefore tells the two setters apart: 4 after SetMatrixTranspose, 1 after SetMatrix.
  for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = float(i);
  float back[16];
  ASSERT_EQ(e->SetMatrixTranspose(wvp, &m), 0);
  e->GetFloatArray(wvp, back, 16);
  EXPECT_EQ(back[1], 4.0f);
  ASSERT_EQ(e->SetMatrix("mWVP", &m), 0);
  e->GetFloatArray(wvp, back, 16);
  EXPECT_EQ(back[1], 1.0f);
  const float w[5] = {7, 8, 9, 10, 11};
  EXPECT_EQ(e->SetFloatArray("Weights", w, 5), 0);  // the rest is dropped
  // Four values are asked of an array of three. back[3] still held 3 from the matrix read above,
  // so the 0 expected there proves that the read fills what lies past the end with zero instead of
  // leaving it alone.
  e->GetFloatArray("Weights", back, 4);
  EXPECT_EQ(back[2], 9.0f);
  EXPECT_EQ(back[3], 0.0f);
  // A setter whose type does not fit the parameter fails, in both directions: a number into a
  // string and a string into a vector.
  EXPECT_NE(e->SetFloat("Title", 1), 0);
  EXPECT_NE(e->SetString("Tint", "x"), 0);
  EXPECT_EQ(e->SetString("Title", "plain"), 0);
  const char* text = nullptr;
  ASSERT_EQ(e->GetString("Title", &text), 0);
  EXPECT_STREQ(text, "plain");
  // A pass is addressed as technique, dot, pass name when it is the owner of an annotation.
  D3DXHANDLE note = e->GetAnnotationByName("Plain.First", "note");
  ASSERT_NE(note, nullptr);
  ASSERT_EQ(e->GetString(note, &text), 0);
  EXPECT_STREQ(text, "one");
  EXPECT_NE(e->GetAnnotationByName("Plain", "order"), nullptr);

  UINT passes = 0;
  // The current technique was switched to Other above, which has a single pass, so Plain has to be
  // chosen again to get the two passes counted here.
  e->SetTechnique("Plain");
  ASSERT_EQ(e->Begin(&passes, 0), 0);
  EXPECT_EQ(passes, 2u);
  ASSERT_EQ(e->BeginPass(0), 0);
  const EffectPassProgram* pass = d3dx_effect_active_pass();
  ASSERT_NE(pass, nullptr);
  ASSERT_TRUE(pass->vertex && pass->pixel);
  EXPECT_EQ(e->CommitChanges(), 0);
  EXPECT_EQ(e->EndPass(), 0);
  // Plain has passes 0 and 1, so 2 is the first index out of range.
  EXPECT_NE(e->BeginPass(2), 0);
  ASSERT_EQ(e->BeginPass(1), 0);
  EXPECT_EQ(d3dx_effect_active_pass()->pixel, nullptr);
  // Pass 1 is still open here, with no EndPass before. End alone must clear the active pass, which
  // the next line checks.
  e->End();
  EXPECT_EQ(d3dx_effect_active_pass(), nullptr);
  e->Release();
}

TEST(D3dxEffect, TheStretchEffectCompiles) {
  // The effect text comes from the data builder itself, so a change there that the compiler cannot
  // take shows up in this test.
  std::vector<uint8_t> fx = qmtool::build_bicubic_fx();
  Compiled c = compile(std::string(fx.begin(), fx.end()));
  ASSERT_EQ(c.hr, 0) << c.error;
  ASSERT_NE(c.effect->GetTechniqueByName("TShader"), nullptr);
  ASSERT_NE(c.effect->GetParameterByName(nullptr, "d2u"), nullptr);
  c.effect->Begin(nullptr, 0);
  c.effect->BeginPass(0);
  const EffectPassProgram* pass = d3dx_effect_active_pass();
  ASSERT_NE(pass, nullptr);
  // The pass sets no vertex shader, so only the pixel program exists. It takes eight inputs, the
  // last of them TEXCOORD7, and samples from register 0 alone.
  EXPECT_EQ(pass->vertex, nullptr);
  ASSERT_NE(pass->pixel, nullptr);
  EXPECT_EQ(pass->pixel->inputs.size(), 8u);
  EXPECT_EQ((*pass->pixel_inputs)[7], "TEXCOORD7");
  EXPECT_EQ(pass->pixel->sampler_registers, (std::vector<unsigned>{0}));
  c.effect->End();
  c.effect->Release();
}

TEST(D3dxEffect, TextsThatDoNotCompileFailWithTheCompilersMessage) {
  const std::string body = "float4 f(float4 p : POSITION) : POSITION { return p; }\n";
  // Each text fails at a different stage, from brace matching to the function body, and in_error
  // is a piece the message must contain. "(1,1)" is the line and column, counted from 1, of the
  // stray brace that opens its text.
  struct Case {
    const char* what;
    std::string text;
    const char* in_error;
  } cases[] = {
      {"no technique", body, "no technique"},
      {"unbalanced", body + "technique T { pass P0 { VertexShader = compile vs_2_0 f(); } ", "end of file"},
      {"a parameter list cut short", "float4 f(float4 p : POSITION = 1", "end of file"},
      {"a stray brace", "}\n" + body, "(1,1)"},
      {"an unknown function", body + "technique T { pass { VertexShader = compile vs_2_0 g(); } }", "'g'"},
      {"a pixel profile for a vertex shader", body + "technique T { pass { VertexShader = compile ps_2_0 f(); } }",
       "ps_2_0"},
      {"an unknown state", body + "technique T { pass { Shininess = 3; } }", "Shininess"},
      {"an undeclared name in the function",
       "float4 f(float4 p : POSITION) : POSITION {\n  return p * Missing;\n}\n"
       "technique T { pass { VertexShader = compile vs_2_0 f(); } }",
       "Missing"},
  };
  for (const Case& c : cases) {
    Compiled r = compile(c.text);
    EXPECT_LT(r.hr, 0) << c.what;
    EXPECT_EQ(r.effect, nullptr) << c.what;
    EXPECT_NE(r.error.find(c.in_error), std::string::npos) << c.what << ": " << r.error;
  }
  // The compiler's message names the line of the fault.
  Compiled r = compile(cases[7].text);
  EXPECT_NE(r.error.find(":2:"), std::string::npos) << r.error;
  // Both pointers start as non-null junk that is never followed, so the null checks below prove
  // that a failed call writes its outputs rather than leaving them untouched.
  ID3DXEffect* e = reinterpret_cast<ID3DXEffect*>(1);
  ID3DXBuffer* err = reinterpret_cast<ID3DXBuffer*>(1);
  EXPECT_LT(D3DXCreateEffect(nullptr, nullptr, 0, nullptr, nullptr, 1, nullptr, &e, &err), 0);  // no data
  EXPECT_EQ(e, nullptr);
  EXPECT_EQ(err, nullptr);
}

TEST(D3dxEffect, KernelWeightsSumToOne) {
  // t is the position between two texels. Weights that did not sum to one would brighten or darken
  // even a picture of a single colour.
  for (float t : {0.0f, 0.25f, 0.5f, 0.99f}) {
    float w[4];
    d3dx_bicubic_weights(t, w);
    EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0f, 1e-6f) << t;
  }
  float w[4];
  d3dx_bicubic_weights(0.0f, w);
  EXPECT_FLOAT_EQ(w[1], 1.0f);  // on a texel centre the texel itself
}

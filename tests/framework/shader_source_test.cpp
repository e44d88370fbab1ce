// The generated effects: the text of each flag combination against its
// golden file, the parameters its mask reports against those the compiled
// effect declares, and the wrapper's failure lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/CShader.h"
#include "framework/GameLog.h"
#include "platform/codepage.h"
#include "platform/d3dx_effect.h"

namespace {

// The buffer is cut down to the length BuildShaderSource returns. A refused build returns 0, so
// the caller gets an empty string instead of an error, although the mask is still written.
std::string Generate(uint32_t flags, uint32_t weights, uint32_t bones, ShaderParamMask* mask) {
  std::string text(kShaderSourceBytes, '\0');
  const size_t n = BuildShaderSource(flags, weights, bones, text.data(), text.size(), mask);
  text.resize(n);
  return text;
}

std::string Golden(const std::string& name) { return std::string(QM_FIXTURES) + "/shaders/" + name + ".fx"; }

// The golden files hold the text as UTF-8; QM_UPDATE_REFERENCE=1 writes them.
void ExpectGolden(const std::string& name, const std::string& text) {
  const std::string utf8 = cp932_to_utf8(text);
  // The ofstream is a temporary that closes at the end of this statement, so the ifstream below
  // reads the finished file. In a run that updates the files, the text is therefore compared with
  // itself.
  if (std::getenv("QM_UPDATE_REFERENCE")) std::ofstream(Golden(name), std::ios::binary) << utf8;
  std::ifstream in(Golden(name), std::ios::binary);
  ASSERT_TRUE(in) << "no golden file " << Golden(name);
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(utf8, want.str()) << name;
}

// One parameter of each mask bit that the generator can declare.
const std::pair<ShaderParamMask, const char*> kParamOfBit[] = {
    {0x1, "mTransform"},    {0x4, "mWorldView"},      {0x8, "mBoneMatrixArray"}, {0x10, "LightParameter"},
    {0x20, "MaterialAmbient"}, {0x40, "SlideTextureV"}, {0x80, "VertexExtrusion"}, {0x100, "MorphWeight"},
    {0x800, "FogTransform"},
};

struct Combination {
  const char* golden;
  uint32_t flags, weights, bones;
  ShaderParamMask mask;
};

// Each mask is 0x8E1, the bits for mTransform, MaterialAmbient, SlideTextureV, VertexExtrusion and
// FogTransform, plus what the flags add: 0x100 for a morph, 0x8 for bones, 0x10 for light and 0x4
// for screen or reflection. A skinned, lit screen effect thus gives 0x8E1 + 0x8 + 0x10 + 0x4 =
// 0x8FD.
const Combination kCombinations[] = {
    {"static_unlit_copy", 0x0, 0, 0, 0x8E1},
    {"morph_unlit_copy", 0x6, 0, 0, 0x9E1},
    {"skinned1_unlit_copy", 0x4, 1, 24, 0x8E9},
    {"skinned2_light2_copy", 0x24, 2, 24, 0x8F9},
    {"skinned3_light1_screen", 0x1014, 3, 16, 0x8FD},
    {"skinned4_light4_reflection", 0x884, 4, 32, 0x8FD},
    {"static_light1_copy", 0x11, 0, 0, 0x8F1},
    {"static_light3_screen", 0x1041, 0, 0, 0x8F5},
    {"static_light1_reflection", 0x811, 0, 0, 0x8F5},
    {"static_toon", 0x481, 0, 0, 0x8F1},
    {"morph_light2_screen", 0x1022, 0, 0, 0x9F5},
};

// Flags that normalise to one of the combinations above.
struct SameAs {
  uint32_t flags, weights, bones;
  const char* golden;
};

// Where several bits of a group are set, the lowest one decides in these rows: 0xF1 acts as 0x11
// and 0x1811 as 0x811. Bit 0x4 needs both weights and bones, so with either at 0 the text falls
// back to the static one.
const SameAs kSameAs[] = {
    {0x209, 0, 0, "static_unlit_copy"},       {0x7, 4, 8, "static_unlit_copy"},
    {0x4, 0, 8, "static_unlit_copy"},         {0x4, 2, 0, "static_unlit_copy"},
    {0x39, 0, 0, "static_unlit_copy"},        {0x100, 0, 0, "static_unlit_copy"},
    {0x1811, 0, 0, "static_light1_reflection"}, {0x4A1, 0, 0, "static_toon"},
    {0xF1, 0, 0, "static_light1_copy"},       {0x1E11, 0, 0, "static_light1_copy"},
};

}  // namespace

TEST(ShaderSource, EachCombinationMatchesItsGoldenTextAndCompiles) {
  for (const Combination& c : kCombinations) {
    SCOPED_TRACE(c.golden);
    ShaderParamMask mask = 0;
    const std::string text = Generate(c.flags, c.weights, c.bones, &mask);
    ASSERT_GT(text.size(), 0u);
    EXPECT_LT(text.size(), 7500u);
    ExpectGolden(c.golden, text);
    EXPECT_EQ(mask, c.mask);

    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    const HRESULT hr =
        D3DXCreateEffect(nullptr, text.c_str(), UINT(text.size() + 1), nullptr, nullptr, 0, nullptr, &effect, &errors);
    ASSERT_GE(hr, 0) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
    // The mask says exactly which engine parameters the effect declares.
    for (const auto& [bit, name] : kParamOfBit)
      EXPECT_EQ(effect->GetParameterByName(nullptr, name) != nullptr, (mask & bit) != 0) << name;
    // LightColor has no bit in the table above, so its presence is worked out from the flags: a
    // light bit in 0xF0 calls for it unless 0x400 is set as well. The toon row 0x481 has 0x80 but
    // also 0x400, so it declares none.
    EXPECT_EQ(effect->GetParameterByName(nullptr, "LightColor") != nullptr, (c.flags & 0xF0) && !(c.flags & 0x400));
    EXPECT_STREQ(effect->GetCurrentTechnique(), "Technique00");
    effect->Release();
  }
}

TEST(ShaderSource, FlagsNormaliseToOneChoicePerGroup) {
  for (const SameAs& s : kSameAs) {
    SCOPED_TRACE(testing::Message() << std::hex << s.flags);
    const Combination* target = nullptr;
    for (const Combination& c : kCombinations)
      if (std::string(c.golden) == s.golden) target = &c;
    ASSERT_NE(target, nullptr);
    ShaderParamMask a = 0, b = 0;
    // Two generated texts are compared here, not a file. The golden test ties the target's own
    // text to its file, so equality is enough.
    EXPECT_EQ(Generate(s.flags, s.weights, s.bones, &a), Generate(target->flags, target->weights, target->bones, &b));
    EXPECT_EQ(a, b);
  }
}

TEST(ShaderSource, ATextThatDoesNotFitIsRefused) {
  char small[256];
  ShaderParamMask mask = 0;
  EXPECT_EQ(BuildShaderSource(0, 0, 0, small, sizeof small, &mask), 0u);
  EXPECT_EQ(mask, 0x8E1u);  // the mask is written all the same
}

TEST(ShaderSource, AFailedCompileLogsTheCompilersMessageAndHoldsNoEffect) {
  std::string log;
  const std::string file = testing::TempDir() + "qm_shader_log.html";
  GameLog::SetFileName(file.c_str());
  GameLog::SetConsoleEcho(true);
  GameLog::SetConsoleSink(&log);
  GameLog::Open();
  CShader* s = new CShader;
  const char bad[] = "float4 f() : POSITION { return Missing; }\ntechnique T { pass { VertexShader = compile vs_2_0 f(); } }";
  EXPECT_FALSE(s->Compile(bad, sizeof bad));
  EXPECT_EQ(s->effect, nullptr);
  EXPECT_NE(log.find("エフェクトの読み込みに失敗しました。"), std::string::npos);
  EXPECT_NE(log.find("  -> Shader Compile Error [ "), std::string::npos);
  EXPECT_NE(log.find("Missing"), std::string::npos);
  // 7 is a marker: Begin on a wrapper without an effect returns false and leaves the count alone.
  uint32_t passes = 7;
  EXPECT_FALSE(s->Begin(&passes, 0));
  EXPECT_EQ(passes, 7u);
  EXPECT_EQ(s->GetParameterByName("mTransform"), nullptr);
  s->SetFloat("VertexExtrusion", 1.0f);  // nothing to forward to
  EXPECT_FALSE(s->CreateFromFile("NO_SUCH_EFFECT.fx"));
  EXPECT_NE(log.find("エフェクトファイルの読み込みに失敗しました [ NO_SUCH_EFFECT.fx ]"), std::string::npos);
  ShaderParamMask mask = 0;
  // The same wrapper takes a new effect after the failures, and 0x2 alone gives the mask 0x9E1
  // that 0x6 gives in the table.
  EXPECT_TRUE(s->Create(0x2, 0, 0, &mask));
  EXPECT_EQ(mask, 0x9E1u);
  EXPECT_TRUE(s->Begin(&passes, 0));
  EXPECT_EQ(passes, 1u);
  s->End();
  s->Release();
  GameLog::Close();
  GameLog::SetFileName(nullptr);
  // The sink points at the local string log, so it is cleared before that string goes out of
  // scope; a line echoed later would otherwise be appended to a dead object.
  GameLog::SetConsoleSink(nullptr);
  GameLog::SetConsoleEcho(false);
  std::remove(file.c_str());
}

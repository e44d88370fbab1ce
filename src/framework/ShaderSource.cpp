// The fragments of the generated effects and their assembly. Comments in
// the fragments are part of the text the effect compiler reads.
#include "framework/ShaderSource.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

#define QM_RULE "//-------------------------------------------------------------\n"
// Joins the pieces as adjacent literals at compile time, so text has to be a string literal.
#define QM_TITLE(text) QM_RULE "// " text "\n" QM_RULE

const char kHeader[] = QM_TITLE("VARIABLE");

// The declarations from here to kDeclMaterialAmbient go into each generated source; those after
// them depend on the flags.
const char kDeclTransform[] = "float4x4 mTransform;\t\t\t\t\t// 透視変換用行列\n";
const char kDeclExtrusion[] = "float VertexExtrusion;\t\t\t\t\t// 頂点押し出し値\n";
const char kDeclFogParameter[] = "float FogParameter[2];\t\t\t\t\t// フォグ：パラメーター\n";
const char kDeclFogTransform[] = "float4 FogTransform;\t\t\t\t\t// フォグ：Ｚ値算出用\n";
const char kDeclSlideU[] = "float SlideTextureU;\t\t\t\t\t// テクスチャＵスライド値\n";
const char kDeclSlideV[] = "float SlideTextureV;\t\t\t\t\t// テクスチャＶスライド値\n";
const char kDeclMaterialDiffuse[] = "float4 MaterialDiffuse;\t\t\t\t\t// マテリアル：ディフーズ\n";
const char kDeclMaterialAmbient[] = "float4 MaterialAmbient;\t\t\t\t\t// マテリアル：アンビエント\n";
const char kDeclMorphWeight[] = "float MorphWeight;\t\t\t\t\t\t// モーフィングウェイト\n";
// A format line: with 20 bones it declares mBoneMatrixArray[20].
const char kDeclBoneMatrices[] = "float4x4 mBoneMatrixArray[%d];\t\t\t// ボーン用行列\n";
const char kDeclLightAmbient[] = "float4 LightAmbient;\t\t\t\t\t// ライト：環境光\n";
const char kDeclLightSpecular[] = "float4 LightSpecular;\t\t\t\t\t// ライト：反射光\n";
// The light arrays keep four entries however many lights are in use; a source with two lights
// reads entries 0 and 1.
const char kDeclLightIsUse[] = "bool LightIsUse[4];\t\t\t\t\t\t// ライト：使用有無フラグ\n";
const char kDeclLightIsDirectional[] = "bool LightIsDirectional[4];\t\t\t\t// ライト：平行光源フラグ（true:平行光源/false:点光源）\n";
const char kDeclLightAttenuation[] = "float LightAttenuation[4];\t\t\t\t// ライト：スポットライト減衰率\n";
// The toon texture step reads entry 0 of this array, so a toon source declares it without the
// other light values.
const char kDeclLightParameter[] = "float4 LightParameter[4];\t\t\t\t// ライト：方向or位置（方向か位置かはLightIsDirectionalに依存）\n";
const char kDeclLightColor[] = "float4 LightColor[4];\t\t\t\t\t// ライト：色\n";
const char kDeclWorldView[] = "float4x4 mWorldView;\t\t\t\t\t// カメラ空間への変換行列\n";

const char kInputStatic[] = QM_TITLE("VERTEX_SHADER INPUT")
    "struct VS_INPUT\n"
    "{\n"
    "\tfloat4 Position\t\t\t: POSITION;\n"
    "\tfloat3 Normal\t\t\t: NORMAL;\n"
    "\tfloat4 Color\t\t\t: COLOR0;\n"
    "\tfloat2 TexUV\t\t\t: TEXCOORD0;\n"
    "};\n\n";

// TPosition and TNormal are the shape reached at MorphWeight 1. The vertex data has to supply them
// under usage index 1.
const char kInputMorph[] = QM_TITLE("VERTEX_SHADER INPUT")
    "struct VS_INPUT\n"
    "{\n"
    "\tfloat4 Position\t\t\t: POSITION;\n"
    "\tfloat3 Normal\t\t\t: NORMAL;\n"
    "\tfloat4 TPosition\t\t: POSITION1;\n"
    "\tfloat3 TNormal\t\t\t: NORMAL1;\n"
    "\tfloat4 Color\t\t\t: COLOR0;\n"
    "\tfloat2 TexUV\t\t\t: TEXCOORD0;\n"
    "};\n\n";

// BlendIndices arrives as a four-part colour and becomes integers only in kBodySkinned.
const char kInputSkinned[] = QM_TITLE("VERTEX_SHADER INPUT")
    "struct VS_INPUT\n"
    "{\n"
    "\tfloat4 Position\t\t\t: POSITION;\n"
    "\tfloat3 Normal\t\t\t: NORMAL;\n"
    "\tfloat4 BlendWeights\t\t: BLENDWEIGHT;\n"
    "\tfloat4 BlendIndices\t\t: BLENDINDICES;\n"
    "\tfloat4 Color\t\t\t: COLOR0;\n"
    "\tfloat2 TexUV\t\t\t: TEXCOORD0;\n"
    "};\n\n";

// Every texture fragment writes into this one structure. Parts a fragment leaves out, such as the
// third part of TexUV1 in the copy case, stay zero because the bodies clear Output first.
const char kOutput[] = QM_TITLE("VERTEX_SHADER OUTPUT")
    "struct VS_OUTPUT\n"
    "{\n"
    "\tfloat4 Position\t\t\t: POSITION;\n"
    "\tfloat4 Color\t\t\t: COLOR0;\n"
    "\tfloat2 TexUV0\t\t\t: TEXCOORD0;\n"
    "\tfloat3 TexUV1\t\t\t: TEXCOORD1;\n"
    "\tfloat Fog\t\t\t\t: FOG;\n"
    "};\n\n";

// The light vector runs from the light towards the surface, so a lit face has a negative dot
// product, and the minus sign makes it positive: directly opposed unit vectors give -(-1) = 1, the
// full colour. A face turned away gives a negative colour, which max raises to black. A point
// light differs only in taking its vector from the vertex position.
const char kLightFunction[] = QM_TITLE("ライトの計算")
    "float4 ComputeLight( int no, float3 norm, float4 pos )\n"
    "{\n"
    "\tfloat Pow, vLen;\n"
    "\tfloat4 Color = { 0, 0, 0, 0 };\n"
    "\n"
    "\tif ( LightIsUse[no] )\n"
    "\t{\n"
    "\t\tif ( LightIsDirectional[no] )\n"
    "\t\t{\n"
    "\t\t\t// 平行光源\n"
    "\t\t\tPow = -dot( LightParameter[no], norm );\n"
    "\t\t\tColor = max( float4(0,0,0,1), LightColor[no] * Pow );\n"
    "\t\t}\n"
    "\t\telse\n"
    "\t\t{\n"
    "\t\t\t// 点光源\n"
    "\t\t\tfloat4 vLgt = pos - LightParameter[no];\n"
    "\t\t\tvLgt = normalize( vLgt );\n"
    "\t\t\tPow = -dot( vLgt, norm );\n"
    "\t\t\tColor = max( float4(0,0,0,1), LightColor[no] * Pow );\n"
    "\t\t}\n"
    "\t}\n"
    "\n"
    "\treturn Color;\n"
    "}\n\n";

// The name has to match the one that kTechnique compiles; the skinned head reaches the same name
// by formatting 0 as 00.
const char kShaderHead[] = QM_TITLE("VERTEX SHADER")
    "VS_OUTPUT VertexShader_00( const VS_INPUT Input )\n"
    "{\n";

// The skinned head is a format line, filled with 0.
const char kShaderHeadSkinned[] = QM_TITLE("VERTEX SHADER")
    "VS_OUTPUT VertexShader_%02d( const VS_INPUT Input )\n"
    "{\n";

// vPosLocal, vNormWorld and vPosProj are read again by the fog, light and texture fragments, so
// each body has to declare and fill them. The normal is extended with w = 0, so the extrusion
// moves the point along it and leaves w alone.
const char kBodyStatic[] =
    "\tfloat4 vLightColor = { 0, 0, 0, 0 };\t\t// 頂点色\n"
    "\tfloat4 vPosLocal, vPosProj;\t\t\t\t// ローカル座標、透視変換後の座標\n"
    "\tfloat3 vNormWorld;\t\t\t\t\t\t// 法線\n"
    "\tVS_OUTPUT Output = (VS_OUTPUT)0;\n"
    "\n"
    "\tvNormWorld = Input.Normal;\n"
    "\tvPosLocal = Input.Position + (float4(vNormWorld.x,vNormWorld.y,vNormWorld.z,0) * VertexExtrusion);\n"
    "\tvPosProj = mul( vPosLocal, mTransform );\t// 透視変換\n"
    "\tOutput.Position = vPosProj;\n";

// Moves from the first shape to the second by weight: 0 gives Position and 1 gives TPosition. From
// 10 to 20 at 0.25 it is 10 - (10 - 20) * 0.25 = 12.5. The extrusion comes after, so that it
// follows the blended normal.
const char kBodyMorph[] =
    "\tfloat4 vLightColor = { 0, 0, 0, 0 };\t\t// 頂点色\n"
    "\tfloat4 vPosLocal, vPosProj;\t\t\t\t// ローカル座標、透視変換後の座標\n"
    "\tfloat3 vNormWorld;\t\t\t\t\t\t// 法線\n"
    "\tVS_OUTPUT Output = (VS_OUTPUT)0;\n"
    "\n"
    "\t// モーフィング\n"
    "\tvPosLocal = Input.Position - ((Input.Position - Input.TPosition) * MorphWeight);\n"
    "\tvNormWorld = Input.Normal - ((Input.Normal - Input.TNormal) * MorphWeight);\n"
    "\tvPosLocal = vPosLocal + (float4(vNormWorld.x,vNormWorld.y,vNormWorld.z,0) * VertexExtrusion);\n"
    "\tvPosProj = mul( vPosLocal, mTransform );\t// 透視変換\n"
    "\tOutput.Position = vPosProj;\n";

// Position and normal start at zero because kBlend2 to kBlend4 add to them. LastWeight starts at 1
// and loses each weight that was read, which leaves the share of the last bone. The source is
// still open here: one blend fragment and kSkinnedTransform must follow.
const char kBodySkinned[] =
    "\tfloat4 vLightColor = { 0, 0, 0, 0 };\t\t// 頂点色\n"
    "\tfloat4 vPosProj;\t\t\t\t\t\t\t// 透視変換後の座標\n"
    "\tfloat LastWeight = 1.0;\t\t\t\t\t// 最後のボーンのウェイト\n"
    "\tfloat4 vPosLocal = { 0, 0, 0, 0 };\t\t\t// ローカル座標\n"
    "\tfloat3 vNormWorld = { 0, 0, 0 };\t\t\t// 法線\n"
    "\tVS_OUTPUT Output = (VS_OUTPUT)0;\n"
    "\n"
    "\t// UBYTE4 の入力は GeForce3 で使えないので、インデックスは D3DCOLOR で受け取る\n"
    "\tint4 IndexVector = D3DCOLORtoUBYTE4( Input.BlendIndices );\n"
    "\n";

// A single bone carries the whole vertex, so no weight is read and the sums are simply assigned.
const char kBlend1[] =
    "\tvPosLocal = mul( Input.Position, mBoneMatrixArray[IndexVector.x]);\n"
    "\tvNormWorld = mul( Input.Normal, mBoneMatrixArray[IndexVector.x]);\n";

// The second bone takes what the first leaves: with x = 0.7 it gets 1 - 0.7 = 0.3. The shares add
// up to 1 without a stored second weight.
const char kBlend2[] =
    "\tvPosLocal += mul( Input.Position, mBoneMatrixArray[IndexVector.x]) * Input.BlendWeights.x;\n"
    "\tvNormWorld += mul( Input.Normal, mBoneMatrixArray[IndexVector.x]) * Input.BlendWeights.x;\n"
    "\tLastWeight -= Input.BlendWeights.x;\n"
    "\tvPosLocal += mul( Input.Position, mBoneMatrixArray[IndexVector.y]) * LastWeight;\n"
    "\tvNormWorld += mul( Input.Normal, mBoneMatrixArray[IndexVector.y]) * LastWeight;\n";

// Same scheme with two weights read: 0.5 and 0.3 leave 0.2 for the third bone.
const char kBlend3[] =
    "\tvPosLocal += mul( Input.Position, mBoneMatrixArray[IndexVector.x]) * Input.BlendWeights.x;\n"
    "\tvNormWorld += mul( Input.Normal, mBoneMatrixArray[IndexVector.x]) * Input.BlendWeights.x;\n"
    "\tvPosLocal += mul( Input.Position, mBoneMatrixArray[IndexVector.y]) * Input.BlendWeights.y;\n"
    "\tvNormWorld += mul( Input.Normal, mBoneMatrixArray[IndexVector.y]) * Input.BlendWeights.y;\n"
    "\tLastWeight -= Input.BlendWeights.x + Input.BlendWeights.y;\n"
    "\tvPosLocal += mul( Input.Position, mBoneMatrixArray[IndexVector.z]) * LastWeight;\n"
    "\tvNormWorld += mul( Input.Normal, mBoneMatrixArray[IndexVector.z]) * LastWeight;\n";

// Three weights are read and the fourth bone gets the rest: 0.4, 0.3 and 0.2 leave 0.1.
// BlendWeights.w is not used.
const char kBlend4[] =
    "\tvPosLocal += mul( Input.Position, mBoneMatrixArray[IndexVector.x]) * Input.BlendWeights.x;\n"
    "\tvNormWorld += mul( Input.Normal, mBoneMatrixArray[IndexVector.x]) * Input.BlendWeights.x;\n"
    "\tvPosLocal += mul( Input.Position, mBoneMatrixArray[IndexVector.y]) * Input.BlendWeights.y;\n"
    "\tvNormWorld += mul( Input.Normal, mBoneMatrixArray[IndexVector.y]) * Input.BlendWeights.y;\n"
    "\tvPosLocal += mul( Input.Position, mBoneMatrixArray[IndexVector.z]) * Input.BlendWeights.z;\n"
    "\tvNormWorld += mul( Input.Normal, mBoneMatrixArray[IndexVector.z]) * Input.BlendWeights.z;\n"
    "\tLastWeight -= Input.BlendWeights.x + Input.BlendWeights.y + Input.BlendWeights.z;\n"
    "\tvPosLocal += mul( Input.Position, mBoneMatrixArray[IndexVector.w]) * LastWeight;\n"
    "\tvNormWorld += mul( Input.Normal, mBoneMatrixArray[IndexVector.w]) * LastWeight;\n";

// Runs after the blend, so the extrusion follows the blended normal. Only xyz of the sum goes into
// the projection, with w set to 1.
const char kSkinnedTransform[] =
    "\n"
    "\tvPosLocal += (float4( vNormWorld.xyz, 0.0) * VertexExtrusion);\n"
    "\tvPosProj = mul( float4( vPosLocal.xyz, 1.0), mTransform );\t// 透視変換\n"
    "\tOutput.Position = vPosProj;\n";

// The product of two vectors is their dot product, one depth value. It is scaled, shifted and held
// in 0..1: with parameters -0.01 and 1.5, a depth of 100 gives 0.5, 20 gives 1.3 and is cut to 1,
// and 200 gives -0.5 and is raised to 0.
const char kFog[] =
    "\n"
    "\t// フォグ\n"
    "\tfloat FogZ = mul( vPosLocal, FogTransform );\n"
    "\tOutput.Fog = max( 0, min( 1, FogZ * FogParameter[0] + FogParameter[1] ) );\n";

const char kColourUnlit[] =
    "\n"
    "\t// 頂点色\n"
    "\tvLightColor = MaterialDiffuse;\n";

const char kColourLightsHead[] =
    "\n"
    "\t// ライティング\n";

// Filled with the light number, one line for each light, so the colours add up.
const char kColourLight[] = "\tvLightColor += ComputeLight( %d, vNormWorld, vPosLocal );\n";

const char kColourLightsTail[] =
    "\tvLightColor = max(vLightColor, LightAmbient);\n"
    "\tvLightColor = min(vLightColor * MaterialDiffuse, float4(1,1,1,1));\n";

// Alpha is written last from the material, since the light sum carries an alpha of its own that
// would otherwise reach the output.
const char kColourOutput[] =
    "\tOutput.Color = vLightColor;\n"
    "\tOutput.Color.a = MaterialDiffuse.a;\n";

// Both coordinate sets get the same scrolled values.
const char kTexCopy[] =
    "\n"
    "\t// テクスチャ座標\n"
    "\tOutput.TexUV0.xy = Input.TexUV.xy + float2(SlideTextureU,SlideTextureV);\n"
    "\tOutput.TexUV1.xy = Input.TexUV.xy + float2(SlideTextureU,SlideTextureV);\n";

// Maps the dot product from -1..1 to 0..1, so -1 gives 0, 0 gives 0.5 and 1 gives 1. The single
// value fills all three parts of TexUV1, while TexUV0 stays the ordinary scrolled coordinate.
const char kTexToon[] =
    "\n"
    "\t// テクスチャ座標（トゥーン）\n"
    "\tOutput.TexUV0.xy = Input.TexUV.xy + float2(SlideTextureU,SlideTextureV);\n"
    "\tfloat fPowToon = dot( LightParameter[0], vNormWorld );\n"
    "\tOutput.TexUV1 = (fPowToon * 0.5) + 0.5;\n";

// Position and normal are taken into camera space, and the direction reflected there is mapped
// from -1..1 to 0..1. The second texture thus shifts with the view, while the first only scrolls.
const char kTexReflection[] =
    "\n"
    "\t// テクスチャ座標（反射）\n"
    "\tOutput.TexUV0.xy = Input.TexUV.xy + float2(SlideTextureU,SlideTextureV);\n"
    "\tfloat4 vEyeReflect = mul( vPosLocal, mWorldView );\n"
    "\tfloat3 vNormReflect = mul( vNormWorld, mWorldView );\n"
    "\tOutput.TexUV1.xy = (reflect( normalize( -vEyeReflect ), vNormReflect ) * 0.5) + 0.5;\n";

// Dividing by w brings the projected point to -1..1, then to 0..1, with y turned over because v
// grows downwards: x = 0.5 gives u = 0.75 and y = 0.5 gives v = 0.25. Here the slide values are no
// scroll; they scale how far the camera-space normal pushes the coordinate.
const char kTexScreen[] =
    "\n"
    "\t// テクスチャ座標（スクリーン）\n"
    "\tfloat3 vNormView = mul( Input.Normal, mWorldView );\n"
    "\tfloat w = 1.0 / vPosProj.w;\n"
    "\tfloat u = (((vPosProj.x * w) *  0.5f) + 0.5);\n"
    "\tfloat v = (((vPosProj.y * w) * -0.5f) + 0.5);\n"
    "\tOutput.TexUV0.x = u + vNormView.x * SlideTextureU;\n"
    "\tOutput.TexUV0.y = v + vNormView.y * SlideTextureV;\n";

const char kShaderEnd[] = "\n\treturn Output;\n}\n\n";

// The pass sets a vertex shader only and leaves the pixel stage to the caller.
const char kTechnique[] = QM_TITLE("TECHNIQUE")
    "technique Technique00\n"
    "{\n"
    "\tpass Pass00\n"
    "\t{\n"
    "\t\tVertexShader = compile vs_2_0 VertexShader_00();\n"
    "\t}\n"
    "}\n";

#undef QM_TITLE
#undef QM_RULE

// Appends into the fixed buffer; a text that would not fit marks the
// writer failed instead of running past the end.
class Writer {
 public:
  // The buffer stays the caller's and has to outlive the writer.
  Writer(char* buffer, size_t size) : buffer_(buffer), size_(size) {}
  void put(const char* text) { put(text, std::strlen(text)); }
  void put(const char* text, size_t n) {
    // The extra 1 is for the closing zero: with size 10 and length 6, three characters fit and
    // four do not. length_ stays below size_ once anything is written, so the subtraction cannot
    // wrap, and a size of 0 fails on the first put. After one failure nothing more is added, so no
    // fragment can follow a gap.
    if (failed_ || n + 1 > size_ - length_) {
      failed_ = true;
      return;
    }
    std::memcpy(buffer_ + length_, text, n);
    length_ += n;
    buffer_[length_] = '\0';
  }
  // A format fragment with one number.
  void put_number(const char* format, unsigned value) {
    // The skinned head comes through here with its whole title block, so this has to hold several
    // lines of text. A longer result fails the writer and is not cut short.
    char line[256];
    const int n = std::snprintf(line, sizeof line, format, value);
    if (n < 0 || size_t(n) >= sizeof line) failed_ = true;
    else put(line, size_t(n));
  }
  // 0 stands for failure; the buffer may then still hold the fragments that did fit.
  size_t length() const { return failed_ ? 0 : length_; }

 private:
  char* buffer_;
  size_t size_, length_ = 0;
  bool failed_ = false;
};

// Keeps the lowest set bit: ~group + 1 is the two's complement negative, so 0110 & 1010 gives
// 0010. Zero stays zero.
uint32_t first_bit(uint32_t group) { return group & (~group + 1); }

}  // namespace

// Reduces each of the three groups to one choice, so that BuildShaderSource can test flags without
// meeting a conflict. Skinned input without weights or bones becomes static, which also keeps a
// weight count of 0 out of the blend table. Lighting is settled last because toon overrides it.
uint32_t NormaliseShaderFlags(uint32_t flags, uint32_t weights, uint32_t bones) {
  using namespace ShaderFlag;
  uint32_t input = flags & kInputs, lighting = flags & kLighting, texture = flags & kTexture;
  // 1. Vertex input: static wins over morph, morph over skinned.
  if (input == 0 || (input & kStatic)) input = kStatic;
  else if (input & kMorph) input = kMorph;
  else if (weights == 0 || bones == 0) input = kStatic;
  // 2. Texture coordinates: copy wins, then toon (which lights nothing),
  // then reflection over screen.
  if (texture == 0 || (texture & kCopy)) texture = kCopy;
  else if (texture & kToon) texture = kToon, lighting = kUnlit;
  else if (texture & kReflection) texture = kReflection;
  // 3. Lighting: the first bit in the order unlit, one .. four lights.
  lighting = lighting == 0 ? kUnlit : first_bit(lighting);
  return input | lighting | texture;
}

size_t BuildShaderSource(uint32_t flags, uint32_t weights, uint32_t bones, char* buffer, size_t size,
                         ShaderParamMask* out_mask) {
  using namespace ShaderFlag;
  const uint32_t f = NormaliseShaderFlags(flags, weights, bones);
  // Normalising has left one lighting bit, so the order of these tests does not matter; unlit
  // gives 0.
  const uint32_t lights = f & kLight1 ? 1 : f & kLight2 ? 2 : f & kLight3 ? 3 : f & kLight4 ? 4 : 0;
  Writer w(buffer, size);
  // Gains a bit beside each optional declaration, so the mask matches the parameters the source
  // declares. Add both together when a new one comes in.
  ShaderParamMask mask = ShaderParam::kBase;
  w.put(kHeader);
  for (const char* d : {kDeclTransform, kDeclExtrusion, kDeclFogParameter, kDeclFogTransform, kDeclSlideU, kDeclSlideV,
                        kDeclMaterialDiffuse, kDeclMaterialAmbient})
    w.put(d);
  if (f & kMorph) {
    mask |= ShaderParam::kMorphWeight;
    w.put(kDeclMorphWeight);
  }
  if (f & kSkinned) {
    mask |= ShaderParam::kBones;
    w.put_number(kDeclBoneMatrices, bones);
  }
  // Toon is always unlit after normalising, so lights is 0 here and LightParameter cannot be
  // declared twice.
  if (f & kToon) {
    mask |= ShaderParam::kLights;
    w.put(kDeclLightParameter);
  } else if (lights) {
    mask |= ShaderParam::kLights;
    for (const char* d : {kDeclLightAmbient, kDeclLightSpecular, kDeclLightIsUse, kDeclLightIsDirectional,
                          kDeclLightAttenuation, kDeclLightParameter, kDeclLightColor})
      w.put(d);
  }
  // These are the texture fragments that read mWorldView.
  if (f & (kReflection | kScreen)) {
    mask |= ShaderParam::kWorldView;
    w.put(kDeclWorldView);
  }
  w.put("\n");
  w.put(f & kMorph ? kInputMorph : f & kSkinned ? kInputSkinned : kInputStatic);
  w.put(kOutput);
  // ComputeLight has to stand before the shader that calls it, and after the light arrays it
  // reads.
  if (lights) w.put(kLightFunction);
  if (f & kSkinned) {
    w.put_number(kShaderHeadSkinned, 0);
    w.put(kBodySkinned);
    const char* blends[] = {kBlend1, kBlend2, kBlend3, kBlend4};
    // Counts 1 to 4 pick entries 0 to 3, and a larger one such as 6 is held at 4 and picks
    // kBlend4. A count of 0 would index before the table, but normalising has already made that
    // case static.
    w.put(blends[(weights > 4 ? 4 : weights) - 1]);
    w.put(kSkinnedTransform);
  } else {
    w.put(kShaderHead);
    w.put(f & kMorph ? kBodyMorph : kBodyStatic);
  }
  // From here the fragments are shared by all inputs. They read the local names the body declared,
  // so they cannot move ahead of it.
  w.put(kFog);
  if (lights == 0) {
    w.put(kColourUnlit);
  } else {
    w.put(kColourLightsHead);
    // With two lights this writes calls for 0 and 1, the entries the caller has to fill.
    for (uint32_t i = 0; i < lights; ++i) w.put_number(kColourLight, i);
    w.put(kColourLightsTail);
  }
  w.put(kColourOutput);
  w.put(f & kCopy ? kTexCopy : f & kToon ? kTexToon : f & kReflection ? kTexReflection : kTexScreen);
  w.put(kShaderEnd);
  w.put(kTechnique);
  // Written even when the text did not fit, so the returned length has to be checked before the
  // mask is used.
  if (out_mask) *out_mask = mask;
  return w.length();
}

// The engine's generated vertex-shader effects: the flag groups that choose
// the vertex input, the lighting and the texture coordinates, the text
// assembled from fixed fragments, and the parameters it declares.
#pragma once
#include <cstddef>
#include <cstdint>

// The engine parameters an effect declares; meshes set only those.
using ShaderParamMask = uint32_t;

namespace ShaderFlag {
inline constexpr uint32_t kStatic = 0x1, kMorph = 0x2, kSkinned = 0x4;
inline constexpr uint32_t kUnlit = 0x8, kLight1 = 0x10, kLight2 = 0x20, kLight3 = 0x40, kLight4 = 0x80;
inline constexpr uint32_t kCopy = 0x200, kToon = 0x400, kReflection = 0x800, kScreen = 0x1000;
inline constexpr uint32_t kInputs = 0x7, kLighting = 0xF8, kTexture = 0x1E00;
}  // namespace ShaderFlag

namespace ShaderParam {
inline constexpr ShaderParamMask kTransform = 0x1, kWorld = 0x2, kWorldView = 0x4, kBones = 0x8, kLights = 0x10,
                                 kMaterial = 0x20, kSlide = 0x40, kExtrusion = 0x80, kMorphWeight = 0x100,
                                 kCameraPos = 0x200, kTextureStages = 0x400, kFog = 0x800, kDrawEdit = 0x1000;
inline constexpr ShaderParamMask kBase = 0x8E1;
}  // namespace ShaderParam

// The flags as the generator reads them: one bit of each group, toon
// forcing unlit, skinned falling back to static without weights or bones.
uint32_t NormaliseShaderFlags(uint32_t flags, uint32_t weights, uint32_t bones);

// Writes the effect text (code page 932, zero-terminated) into `buffer` and
// returns its length without the terminator, or 0 when it would not fit;
// `mask` (when given) receives the declared parameters.
size_t BuildShaderSource(uint32_t flags, uint32_t weights, uint32_t bones, char* buffer, size_t size,
                         ShaderParamMask* mask);

// The buffer the generator writes into; the longest text is about 7.3 KB.
inline constexpr size_t kShaderSourceBytes = 32768;

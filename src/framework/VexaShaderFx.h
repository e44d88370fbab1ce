// Effect objects and the list that carries device loss and reset to them,
// and the one-colour rectangle fill through the game's fade primitive.
#pragma once
#include <cstdint>

#include "framework/CBaseObject.h"
#include "framework/CShader.h"

class CPrimitive2D;

namespace VexaShaderFx {
// A listed effect with one reference, or null.
CShader* Create(uint32_t flags, uint32_t weights, uint32_t bones, void* param_mask);
// Creation with a given fresh object (Create's steps 3 and 4); the object's
// reference passes to the list or is dropped.
CShader* Adopt(CShader* shader, uint32_t flags, uint32_t weights, uint32_t bones, void* param_mask);
void Release(CShader* shader);
void OnLostDevice();
void OnResetDevice();
}  // namespace VexaShaderFx

// The game's fade quad; the fade set-up stores it here, null until then.
extern CPrimitive2D* g_fade_primitive;

// Pushes two triangles covering the rectangle in one colour to the fade quad.
void FillRect2D(const float rect[4], float z, uint32_t colour);

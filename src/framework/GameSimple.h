// Single 2D quads drawn through one dynamic vertex buffer: plain, rotated,
// tilted and four-corner quads, and the bicubic stretch of the final screen
// copy through the effect "DID_BIC_FX".
#pragma once
#include <cstdint>

#include "framework/GameSimpleGeometry.h"
#include "framework/SimpleVertex.h"

class CTexture;
class ID3DXEffect;
struct POINT;

namespace GameSimple {

inline constexpr uint32_t kBufferBytes = 13312;  // 256 vertices

// True when the vertex buffer and the effect exist; called once at start.
bool Initialize();
void Release();
// Device reset: the buffer is released before and made again after it; the
// effect is told of both.
void ReleaseBuffer();
void RestoreBuffer();
void OnLostEffect();
void OnResetEffect();

// Holders are where a texture record keeps its CTexture: null for no
// texture at all, or pointing at null for a record without one.
void DrawQuad(SimpleVertex v[4], CTexture** holder);
void DrawRotatedQuad(const float rect[4], int32_t angle, const float src[4], uint32_t colour, CTexture** holder,
                     int flip, int32_t ax, int32_t ay);
void DrawFreeQuad(const float src[4], uint32_t colour, CTexture** holder, int flip, const POINT corners[4]);
void DrawEffectQuad(const float rect[4], int32_t angle, const float src[4], uint32_t colour, CTexture** holder,
                    int flip, int display_width, int display_height);
void DrawBuffer(CTexture** holder);
void SetTexCoords(SimpleVertex v[4], CTexture** holder);

// The sprite drawer's switch: rotated quads are scaled from 1280x720 to the
// second drawing size of the chosen display mode while it is on.
void SetDisplayScaling(bool on);
bool HasBuffer();
ID3DXEffect* Effect();

}  // namespace GameSimple

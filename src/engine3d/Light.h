// The four scene lights and the block of constants the meshes hand to
// their effects. The lights never reach the fixed-function pipeline.
#pragma once
#include <cstdint>

#include "platform/d3d9_api.h"

struct LightConstants {
  int32_t use[4];          // "LightIsUse": the enable byte widened
  int32_t directional[4];  // "LightIsDirectional"
  float attenuation[4];    // "LightAttenuation": Attenuation1
  float position[4][4];    // (x, y, z, 1)
  float direction[4][4];   // (x, y, z, 1)
  float colour[4][4];      // "LightColor": the diffuse colour
  float specular[4];       // "LightSpecular": light 0's
  float ambient[4];        // "LightAmbient": the scene ambient
};
static_assert(sizeof(LightConstants) == 272);

namespace Light {

extern D3DLIGHT9 Lights[4];
extern uint8_t Enabled[4];
extern float SceneAmbient[4];

bool Initialize();
void GetShaderConstants(LightConstants* out);

}  // namespace Light

/*
 * Holds four lights and a scene ambient in shared globals, and packs them on request into the
 * block that the mesh code sends to its effects.
 */
#include "engine3d/Light.h"

#include <cstring>

namespace Light {

D3DLIGHT9 Lights[4] = {};
uint8_t Enabled[4] = {};
float SceneAmbient[4] = {};

bool Initialize() {
  for (int i = 0; i < 4; ++i) {
    D3DLIGHT9& l = Lights[i];
    l = D3DLIGHT9{};
    l.Ambient = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
    l.Range = 100.0f;
    l.Attenuation0 = l.Attenuation1 = l.Attenuation2 = 0.1f;
    Enabled[i] = 0;
  }
  return true;
}

void GetShaderConstants(LightConstants* out) {
  // The block is cleared first because a disabled light is skipped below and must read as zeros,
  // whatever the caller's memory held.
  std::memset(out, 0, sizeof *out);
  for (int i = 0; i < 4; ++i) {
    out->use[i] = Enabled[i];
    if (!Enabled[i]) continue;
    const D3DLIGHT9& l = Lights[i];
    out->directional[i] = l.Type == D3DLIGHT_DIRECTIONAL ? 1 : 0;
    out->attenuation[i] = l.Attenuation1;
    const float p[4] = {l.Position.x, l.Position.y, l.Position.z, 1.0f};
    const float d[4] = {l.Direction.x, l.Direction.y, l.Direction.z, 1.0f};
    const float c[4] = {l.Diffuse.r, l.Diffuse.g, l.Diffuse.b, l.Diffuse.a};
    std::memcpy(out->position[i], p, sizeof p);
    std::memcpy(out->direction[i], d, sizeof d);
    std::memcpy(out->colour[i], c, sizeof c);
  }
  // Light 0's specular goes out even while light 0 is disabled, since this read lies outside the
  // loop's enable test.
  const D3DCOLORVALUE& s = Lights[0].Specular;
  const float spec[4] = {s.r, s.g, s.b, s.a};
  std::memcpy(out->specular, spec, sizeof spec);
  std::memcpy(out->ambient, SceneAmbient, sizeof SceneAmbient);
}

}  // namespace Light

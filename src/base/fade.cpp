/*
 * Runs a timed fade as a small state machine over one untextured quad. fade_in and fade_out reset
 * the timer and fix the step, fade_ctrl advances the timer and rebuilds the quad with the new
 * alpha, and fade_draw draws what was built. fade_init must come first, as both do nothing without
 * a quad.
 */
#include "base/fade.h"

#include <cstring>

#include "base/frame_step.h"
#include "base/game_main.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "framework/CCriticalSection.h"
#include "framework/Game3D.h"
#include "framework/Managers.h"
#include "framework/VexaShaderFx.h"

CPrimitive2D* fade_quad;
int32_t fade_w, fade_h;
uint8_t fade_state;
int32_t fade_timer;
int32_t fade_duration = kFadeDuration;
int32_t fade_step;
uint8_t fade_color[3];
uint8_t fade_ended;
uint8_t fade_active;

namespace {

uint8_t g_alpha;

void start(uint8_t state) {
  fade_state = state;
  fade_timer = 0;
  fade_duration = kFadeDuration;
  std::memset(fade_color, 0, sizeof fade_color);
  fade_ended = 0;
  fade_step = frame_step();
}

void untextured_states() {
  IDirect3DDevice9* d = Game3D::Device();
  for (int s = 0; s < kTextureStages; ++s) {
    d->SetTexture(DWORD(s), nullptr);
    // The device is called directly here, so the cache is cleared with it; otherwise it would
    // still name textures that are no longer bound.
    g_render_state_cache.bound[s] = nullptr;
  }
  Game3D::SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  Game3D::SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
  Game3D::SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  Game3D::SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  Game3D::SetTextureFilter(false);
}

}  // namespace

void fade_init() {
  {
    ScopedLock lock(&Primitive2DLock);
    fade_quad = g_primitive2d_mgr ? g_primitive2d_mgr->Create(16, 0, false) : nullptr;
  }
  g_fade_primitive = fade_quad;
  fade_w = disp_conf.width;
  fade_h = disp_conf.height;
  fade_ended = fade_active = 0;
  fade_state = FADE_IDLE;
  fade_duration = kFadeDuration;
}

void fade_in() {
  start(FADE_IN);
  // Nothing is drawn until fade_ctrl has built the first quad of the fade-in.
  fade_active = 0;
}

void fade_out() { start(FADE_OUT); }

void fade_end() {
  fade_state = FADE_IDLE;
  fade_active = 0;
  fade_duration = kFadeDuration;
  fade_step = frame_step();
}

void fade_ctrl() {
  if (!fade_quad || fade_state == FADE_IDLE) return;
  fade_quad->Clear();
  fade_timer += fade_step;
  // The end needs the timer to pass the duration, not just reach it. With a step of 16 and a
  // duration of 240, frame 15 reaches 240 and frame 16 sets fade_ended.
  if (fade_timer > fade_duration) {
    fade_timer = fade_duration;
    fade_ended = 1;
  }
  // Maps the timer to 0..255: 16 of 240 gives 17, which a fade-in turns into 238.
  int32_t a = int32_t(int64_t(fade_timer) * 255 / fade_duration);
  fade_active = 1;
  if (fade_state == FADE_IN) {
    a = 255 - a;
    if (a == 0) {
      fade_active = 0;
      g_alpha = 0;
      return;
    }
  } else if (fade_state == FADE_HOLD) {
    a = 255;
  }
  g_alpha = uint8_t(a);
  const float rect[4] = {0.0f, 0.0f, float(fade_w), float(fade_h)};
  uint32_t colour = uint32_t(a) << 24 | uint32_t(fade_color[0]) << 16 | uint32_t(fade_color[1]) << 8 | fade_color[2];
  FillRect2D(rect, 0.0f, colour);
  fade_quad->Flush();
}

void fade_draw() {
  if (!fade_quad || !fade_active || !Game3D::Device()) return;
  // The quad is measured in real display pixels, so the draw size is switched for it and then put
  // back to 1280x720 when scaling is on.
  spr_draw_size_set(disp_conf.width, disp_conf.height);
  untextured_states();
  fade_quad->Draw();
  if (sys_save_i32(SYS_SAVE_SCALED) != 0)
    spr_draw_size_set(1280, 720);
  else
    spr_draw_size_set(disp_conf.width, disp_conf.height);
}

uint8_t fade_alpha() { return g_alpha; }

// The fade to and from black behind every change of screen: one full-screen
// quad of a 2D primitive whose alpha follows a timer in 1/960 s, built by
// fade_ctrl before the frame is drawn and drawn by fade_draw over the sprites.
#pragma once
#include <cstdint>

class CPrimitive2D;

enum FadeState : uint8_t { FADE_IDLE = 0, FADE_IN = 1, FADE_OUT = 2, FADE_HOLD = 3 };
inline constexpr int32_t kFadeDuration = 240;  // a quarter second

// Module globals; the select mode's entering step sets a black hold directly.
extern CPrimitive2D* fade_quad;
extern int32_t fade_w, fade_h;
extern uint8_t fade_state;
extern int32_t fade_timer;
extern int32_t fade_duration;
extern int32_t fade_step;  // fixed when the fade starts
extern uint8_t fade_color[3];
extern uint8_t fade_ended;   // set in the first frame the timer passes the duration
extern uint8_t fade_active;  // the quad is drawn

void fade_init();
void fade_in();
void fade_out();
void fade_end();
void fade_ctrl();
void fade_draw();
// The alpha of the quad built by the last fade_ctrl.
uint8_t fade_alpha();

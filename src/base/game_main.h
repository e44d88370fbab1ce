// The game's side of the spine: the user initialisation that turns the
// chosen display mode into the framework's configuration, and the run
// function. The run function's frame loop runs the pause handling, the
// message pump, Present, the random stir, the input mapping, the sound
// channels, the scene machine, the hit menus, the fade, and the drawing of
// the render layers, the sprites and the fade overlay.
#pragma once
#include <cstdint>

struct disp_conf_rec {
  int32_t width, height;            // the configured display size
  int32_t logical_w, logical_h;     // always 1280x720 for the renderer and input
  int32_t ofs_y, ofs_x;             // letterbox offsets in whole pixels
  int32_t full_switch_count;        // pending switch to full screen
};
extern disp_conf_rec disp_conf;

bool disp_init();
void game_main();
// Display kind 3: the window's client area takes the render size, centred
// on the desktop (at start and on the way back from full screen).
void disp_small_window();
// BeginScene and EndScene through the nesting count: only the outermost pair
// reaches the device. False (count unchanged) when BeginScene fails.
bool scene_begin();
void scene_end();
// Present of the previous frame; after a device reset every layer is drawn again.
void game_present();
// The drawing of one frame: the fade step, Clear, the marked render layers
// and, inside a scene, the sprites and the fade overlay.
void game_draw_frame();

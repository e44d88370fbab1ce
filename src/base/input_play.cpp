// The test switch QM_INPUT=FILE: the file's events are played into the
// scripted input source, frame by frame, in place of the mouse and keyboard.
#include "base/input_play.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "base/input.h"
#include "base/log.h"
#include "framework/AppState.h"
#include "framework/Application.h"
#include "framework/GameInput.h"
#include "platform/dinput.h"
#include "platform/input_file.h"

namespace {

std::vector<input_file_event> g_events;
bool g_on = false;
int g_pad = -1;  // the virtual game controller the script plays, -1 none
input_play_planner g_planner = nullptr;

}  // namespace

void input_play_start() {
  const char* path = std::getenv("QM_INPUT");
  if (!path || !*path) return;
  std::string why;
  if (!input_file_load(path, &g_events, &why)) err_exit(why.c_str());
  input_script_begin();
  // Attached before the framework starts, so that it is found as a
  // controller plugged in at start.
  if (input_file_uses_pad(g_events) && (g_pad = input_virtual_pad_attach(6, 16, 1)) < 0)
    err_exit("QM_INPUT: the script plays a game controller, but none could be attached");
  g_on = true;
}

void input_play_set_planner(input_play_planner planner) { g_planner = planner; }

void input_play_add(const input_file_event& e) { g_events.push_back(e); }

void input_play_frame() {
  if (!g_on) return;
  const int64_t frame = Application::FrameCount() + 1;
  if (g_planner) g_planner(frame);
  for (const input_file_step& s : input_file_steps(g_events, frame)) {
    switch (s.kind) {
      case input_file_step::key_down: input_script_key(uint8_t(s.a), true); break;
      case input_file_step::key_up: input_script_key(uint8_t(s.a), false); break;
      case input_file_step::left: input_script_button(VK_LBUTTON, s.a != 0); break;
      case input_file_step::right: input_script_button(VK_RBUTTON, s.a != 0); break;
      case input_file_step::wheel: game_input_wheel(int16_t(s.a * 120)); break;
      case input_file_step::menu:
        // A grayed item takes no click.
        if (!(GetMenuState(g_app_state.menu, UINT(s.a), MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)))
          PostMessageA(g_app_state.main_window, WM_COMMAND, WPARAM(s.a), 0);
        break;
      case input_file_step::pad_button: input_virtual_pad_button(g_pad, s.a, s.b != 0); break;
      case input_file_step::pad_axis: input_virtual_pad_axis(g_pad, s.a, int16_t(s.b)); break;
      case input_file_step::move: {
        int32_t cx = 0, cy = 0;
        input_client_point(s.a, s.b, &cx, &cy);
        input_script_mouse(cx, cy);
        break;
      }
    }
  }
}

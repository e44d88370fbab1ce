#include "platform/msgbox.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/codepage.h"
#include "platform/dialog_ctl.h"
#include "platform/dialog_ui.h"
#include "platform/gfx_system.h"

namespace {

std::vector<MessageBoxRecord> g_history;
int g_answer = 0;
bool g_forced_auto = false;
std::vector<std::string> g_dialogs;
int g_dialog_answer = IDOK;

struct Dialog {
  bool ended = false;
  INT_PTR result = 0;
};
Dialog* g_dialog = nullptr;

int first_button(UINT type) { return (type & 0xF) == MB_YESNO ? IDYES : IDOK; }

int answer_automatically(const MessageBoxRecord& r) {
  std::fprintf(stderr, "[%s] %s\n", cp932_to_utf8(r.caption).c_str(), cp932_to_utf8(r.text).c_str());
  return g_answer ? g_answer : first_button(r.type);
}

Uint32 sdl_icon(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONHAND: return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
  }
}

// A real box; -1 when none can be shown.
int show_box(HWND owner, const MessageBoxRecord& r) {
  std::string caption = cp932_to_utf8(r.caption), text = cp932_to_utf8(r.text);
  SDL_MessageBoxButtonData buttons[2];
  int count = 1;
  switch (r.type & 0xF) {
    case MB_YESNO:
      buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "はい"};
      buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "いいえ"};
      count = 2;
      break;
    case MB_OKCANCEL:
      buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
      buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "キャンセル"};
      count = 2;
      break;
    default: buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"};
  }
  SDL_MessageBoxData data{sdl_icon(r.type), static_cast<SDL_Window*>(window_sdl(owner)), caption.c_str(), text.c_str(),
                          count, buttons, nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0) return -1;
  return pressed;
}

}  // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  MessageBoxRecord r{caption ? caption : "Error", text ? text : "", type, 0};
  r.answer = g_forced_auto || platform_headless() ? -1 : show_box(owner, r);
  if (r.answer < 0) r.answer = answer_automatically(r);
  g_history.push_back(r);
  return r.answer;
}

const std::vector<MessageBoxRecord>& msgbox_history() { return g_history; }
void msgbox_history_clear() { g_history.clear(); }
void msgbox_set_answer(int answer) { g_answer = answer; }
void msgbox_set_automatic(bool on) { g_forced_auto = on; }

namespace {

// The nested modal loop: the dialog is drawn over the game window's last
// frame (a window of its own stands on black) until one of its buttons, or
// Enter (OK) or Escape (Cancel), ends it. Closing the window presses Cancel
// and leaves the close for the game's own pump.
void dialog_loop(SDL_Window* w, const char* name, HWND self, DLGPROC proc, const Dialog& d) {
  int game_target = dialog_ui_target_window();
  while (!d.ended) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
        proc(self, WM_COMMAND, WPARAM(IDCANCEL), 0);
        if (d.ended) {
          SDL_PushEvent(&e);
          break;
        }
      }
      // As in a dialog box of the desktop: Enter presses OK, Escape Cancel.
      if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        const SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_ESCAPE) {
          proc(self, WM_COMMAND, WPARAM(k == SDLK_ESCAPE ? IDCANCEL : IDOK), 0);
          if (d.ended) break;
          continue;
        }
      }
      dialog_ui_event(&e);
    }
    if (d.ended) break;
    dialog_ui_clear();
    gfx_window_repaint(w);
    int pressed = dialog_ui_frame(w, name);
    SDL_GL_SwapWindow(w);
    if (pressed) proc(self, WM_COMMAND, WPARAM(pressed), 0);
    SDL_Delay(16);
  }
  dialog_ui_target_restore(game_target);
}

bool g_own_window = false;

// A window and context of the dialog's own, for a dialog that has no owner;
// false when none can be made (the dialog is then answered).
struct OwnWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool open(const char* caption) {
    if (!platform_video_init()) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    DesktopInfo desk = desktop_info();
    int h = std::min(980, std::max(480, desk.height - 80));
    window = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1000, h,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (window) context = SDL_GL_CreateContext(window);
    if (context && SDL_GL_MakeCurrent(window, context) == 0) return true;
    close();
    return false;
  }
  void close() {
    dialog_ui_shutdown();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    context = nullptr;
    window = nullptr;
  }
};

}  // namespace

void dialog_own_window(bool on) { g_own_window = on; }

INT_PTR DialogBoxParamA(HINSTANCE, const char* template_name, HWND owner, DLGPROC proc, LPARAM param) {
  if (!proc) return -1;
  g_dialogs.push_back(template_name ? template_name : "");
  Dialog d;
  Dialog* outer = g_dialog;
  g_dialog = &d;
  HWND self = reinterpret_cast<HWND>(&d);
  dialog_controls_push();
  proc(self, WM_INITDIALOG, 0, param);
  SDL_Window* w = owner ? static_cast<SDL_Window*>(window_sdl(owner)) : nullptr;
  bool askable = !d.ended && !g_forced_auto && !platform_headless() && dialog_ui_has(template_name);
  OwnWindow own;
  if (askable && !w && g_own_window && own.open(dialog_ui_caption(template_name).c_str())) w = own.window;
  if (askable && w) {
    dialog_loop(w, template_name, self, proc, d);
    own.close();
  } else {
    dialog_script_apply();
    if (!d.ended) proc(self, WM_COMMAND, WPARAM(g_dialog_answer), 0);
  }
  dialog_controls_pop();
  g_dialog = outer;
  return d.ended ? d.result : 0;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  if (!g_dialog || reinterpret_cast<HWND>(g_dialog) != dialog) return FALSE;
  g_dialog->ended = true;
  g_dialog->result = result;
  return TRUE;
}

void dialog_set_answer(int button) { g_dialog_answer = button; }
const std::vector<std::string>& dialog_history() { return g_dialogs; }
void dialog_history_clear() { g_dialogs.clear(); }

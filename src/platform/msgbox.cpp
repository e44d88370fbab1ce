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

// A window and GL context of the dialog layer's own, for a dialog without an
// owner and for every message box; false when none can be made. The context
// that was current before is current again after close.
struct OwnWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  SDL_Window* was_window = nullptr;
  SDL_GLContext was_context = nullptr;
  bool open(const char* caption, int width, int height, Uint32 flags) {
    if (!platform_video_init()) return false;
    was_window = SDL_GL_GetCurrentWindow();
    was_context = SDL_GL_GetCurrentContext();
    // The interface is bound to one window at a time: let it go from the
    // window it drew in while that window's context is still current.
    dialog_ui_shutdown();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // Titled once its context is made: a window that cannot draw is not
    // there for long, but may be found by its title meanwhile.
    window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_OPENGL | flags);
    if (window) context = SDL_GL_CreateContext(window);
    if (context && SDL_GL_MakeCurrent(window, context) == 0) {
      SDL_SetWindowTitle(window, caption);
      return true;
    }
    close();
    return false;
  }
  void close() {
    if (context) dialog_ui_shutdown();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    context = nullptr;
    window = nullptr;
    if (was_context) SDL_GL_MakeCurrent(was_window, was_context);
    was_context = nullptr;
    was_window = nullptr;
  }
};

// The window of a message box: drawn with a GL 3.3 context where one can be
// made, else through SDL's software renderer, so the box is drawn with the
// game's font wherever a window can be made at all. Made hidden.
struct BoxWindow {
  OwnWindow gl;
  SDL_Window* soft = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool open(const char* caption, int width, int height) {
    if (gl.open(caption, width, height, SDL_WINDOW_HIDDEN)) return true;
    soft = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_HIDDEN);
    if (soft) renderer = SDL_CreateRenderer(soft, -1, SDL_RENDERER_SOFTWARE);
    if (renderer) return true;
    close();
    return false;
  }
  SDL_Window* window() const { return soft ? soft : gl.window; }
  void present() {
    if (renderer) SDL_RenderPresent(renderer);
    else SDL_GL_SwapWindow(gl.window);
  }
  void close() {
    if (renderer) {
      dialog_ui_shutdown();
      SDL_DestroyRenderer(renderer);
    }
    if (soft) SDL_DestroyWindow(soft);
    renderer = nullptr;
    soft = nullptr;
    gl.close();
  }
};

struct BoxButtons {
  DialogUiButton list[2];
  int count;
  int enter;   // pressed by Enter
  int escape;  // pressed by Escape and by closing the box's window
};

BoxButtons box_buttons(UINT type) {
  switch (type & 0xF) {
    case MB_YESNO: return {{{IDYES, "はい"}, {IDNO, "いいえ"}}, 2, IDYES, IDNO};
    case MB_OKCANCEL: return {{{IDOK, "OK"}, {IDCANCEL, "キャンセル"}}, 2, IDOK, IDCANCEL};
    default: return {{{IDOK, "OK"}, {0, nullptr}}, 1, IDOK, IDOK};
  }
}

DialogUiIcon box_icon(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONHAND: return DialogUiIcon::error;
    case MB_ICONQUESTION: return DialogUiIcon::question;
    case MB_ICONEXCLAMATION: return DialogUiIcon::warning;
    case MB_ICONASTERISK: return DialogUiIcon::information;
    default: return DialogUiIcon::none;
  }
}

// The window an event is for; 0 for one of no window (a quit, a device).
Uint32 event_window(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTEDITING: return e.edit.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    default: return 0;
  }
}

// The events of a box's window, taken off SDL's queue; everything else stays
// queued in its order for the game's own pump (a key or button released, a
// window's close), except the presses on the owner's window, which a modal
// box's owner does not take, and the focus going from the program's windows
// to the box and back, which is no change of the program's activation.
struct BoxEvents {
  Uint32 box = 0, owner = 0;
  bool quit = false;
  std::vector<SDL_Event> taken;
  static int SDLCALL filter(void* self, SDL_Event* e) {
    auto* b = static_cast<BoxEvents*>(self);
    const Uint32 id = event_window(*e);
    if (e->type == SDL_QUIT) b->quit = true;
    if (id && id == b->box) {
      b->taken.push_back(*e);
      return 0;
    }
    const bool focus = e->type == SDL_WINDOWEVENT &&
                       (e->window.event == SDL_WINDOWEVENT_FOCUS_LOST || e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
    const bool press = e->type == SDL_MOUSEBUTTONDOWN || e->type == SDL_MOUSEWHEEL;
    return focus || (id && id == b->owner && press) ? 0 : 1;
  }
  void take() {
    taken.clear();
    SDL_PumpEvents();
    SDL_FilterEvents(filter, this);
  }
};

// The answer an event of the box's window gives, 0 for none (the interface
// takes it).
int box_answer(const SDL_Event& e, const BoxButtons& b) {
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) return b.escape;
  if (e.type != SDL_KEYDOWN || e.key.repeat) return 0;
  const SDL_Keycode k = e.key.keysym.sym;
  if (k == SDLK_RETURN || k == SDLK_KP_ENTER) return b.enter;
  return k == SDLK_ESCAPE ? b.escape : 0;
}

// The box drawn by the dialog layer in a window of its own, modal for the
// owner's window: nothing reaches the game until a button, Enter, Escape or
// the box's close ends it. A quit request (SIGTERM, the session ending)
// presses the Escape button and is left for the game's own pump. -1 when
// the box's window cannot be made.
int draw_box(HWND owner, const MessageBoxRecord& r) {
  const BoxButtons b = box_buttons(r.type);
  const DialogUiBox box{cp932_to_utf8(r.text), b.list, b.count, box_icon(r.type)};
  BoxWindow own;
  // The box measures itself in its first frames, in a hidden window larger
  // than any box (the interface fits a box into its window), and shows at
  // that size.
  if (!own.open(cp932_to_utf8(r.caption).c_str(), 1024, 768)) return -1;
  SDL_Window* w = own.window();
  int width = 0, height = 0;
  for (int i = 0; i < 2; ++i) dialog_ui_box_frame(w, own.renderer, box, &width, &height);
  SDL_SetWindowSize(w, std::max(width, 240), std::max(height, 80));
  SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  auto* parent = static_cast<SDL_Window*>(window_sdl(owner));
  SDL_Window* had_focus = SDL_GetKeyboardFocus();
  if (parent) SDL_SetWindowModalFor(w, parent);
  SDL_ShowWindow(w);
  SDL_RaiseWindow(w);
  BoxEvents events;
  events.box = SDL_GetWindowID(w);
  events.owner = parent ? SDL_GetWindowID(parent) : 0;
  int answer = 0;
  while (!answer) {
    events.take();
    for (const SDL_Event& e : events.taken) {
      answer = box_answer(e, b);
      if (answer) break;
      dialog_ui_event(&e);
    }
    if (!answer && events.quit) answer = b.escape;
    if (answer) break;
    answer = dialog_ui_box_frame(w, own.renderer, box, nullptr, nullptr);
    own.present();
    SDL_Delay(16);
  }
  own.close();
  // The owner, or else the window that had the focus before, has it again,
  // as after any modal box (without a window manager nobody else gives it).
  if (SDL_Window* back = parent ? parent : had_focus) {
    SDL_RaiseWindow(back);
    SDL_SetWindowInputFocus(back);
  }
  return answer;
}

// SDL's own box, where the dialog layer cannot draw one; -1 when none can be
// shown either.
Uint32 sdl_icon(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONHAND: return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
  }
}

int sdl_box(HWND owner, const MessageBoxRecord& r) {
  const std::string caption = cp932_to_utf8(r.caption), text = cp932_to_utf8(r.text);
  const BoxButtons b = box_buttons(r.type);
  SDL_MessageBoxButtonData buttons[2];
  for (int i = 0; i < b.count; ++i) {
    Uint32 flags = (b.list[i].id == b.enter ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0) |
                   (b.list[i].id == b.escape ? SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT : 0);
    buttons[i] = {flags, b.list[i].id, b.list[i].label};
  }
  SDL_MessageBoxData data{sdl_icon(r.type), static_cast<SDL_Window*>(window_sdl(owner)), caption.c_str(), text.c_str(),
                          b.count, buttons, nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0) return -1;
  return pressed;
}

void write_box(const MessageBoxRecord& r) {
  std::fprintf(stderr, "[%s] %s\n", cp932_to_utf8(r.caption).c_str(), cp932_to_utf8(r.text).c_str());
}

}  // namespace

// Headless, or where no box can be shown at all, the box goes to stderr and
// is answered at once; where the box's own window cannot be made, SDL's box
// asks, and the text also goes to stderr, where it can be read whatever
// fonts that box has.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  MessageBoxRecord r{caption ? caption : "Error", text ? text : "", type, -1};
  const bool automatic = g_forced_auto || platform_headless();
  if (!automatic) r.answer = draw_box(owner, r);
  if (r.answer < 0) write_box(r);
  if (!automatic && r.answer < 0) r.answer = sdl_box(owner, r);
  if (r.answer < 0) r.answer = g_answer ? g_answer : first_button(r.type);
  g_history.push_back(r);
  return r.answer;
}

const std::vector<MessageBoxRecord>& msgbox_history() { return g_history; }
void msgbox_history_clear() { g_history.clear(); }
void msgbox_set_answer(int answer) { g_answer = answer; }
void msgbox_set_automatic(bool on) { g_forced_auto = on; }

namespace {

// The nested modal loop: the dialog is drawn over the game window's last
// frame, with the window's menu bar behind it as it stands (a window of its
// own stands on black), until one of its buttons, or Enter (OK) or Escape
// (Cancel), ends it. Closing the window presses Cancel and leaves the close
// for the game's own pump.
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
    MenuBand band{};
    int pressed = dialog_ui_frame(w, name, window_menu_band(w, &band) ? &band : nullptr);
    SDL_GL_SwapWindow(w);
    if (pressed) proc(self, WM_COMMAND, WPARAM(pressed), 0);
    SDL_Delay(16);
  }
  dialog_ui_target_restore(game_target);
}

bool g_own_window = false;

bool open_dialog_window(OwnWindow& own, const char* name) {
  DesktopInfo desk = desktop_info();
  int h = std::min(980, std::max(480, desk.height - 80));
  return own.open(dialog_ui_caption(name).c_str(), 1000, h, SDL_WINDOW_SHOWN);
}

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
  if (askable && !w && g_own_window && open_dialog_window(own, template_name)) w = own.window;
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

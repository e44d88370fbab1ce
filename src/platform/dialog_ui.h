// Drawing of the open modal dialog in the game window from its template
// (resources/dialogs.txt) with the immediate-mode interface library.
#pragma once
#include <string>

struct MenuBand;

// Reads the templates from the file; false when it cannot be read.
bool dialog_ui_templates_load(const char* path);
// Whether a template of that name is known (after loading).
bool dialog_ui_has(const char* name);
// The template's caption (UTF-8), empty for an unknown one.
std::string dialog_ui_caption(const char* name);
// One frame of the open dialog over the current framebuffer of the SDL
// window's GL context, with the window's menu bar behind it when a band is
// given (drawn as it stands, taking no input while the dialog is up); the
// identifier of a pressed button, else 0.
int dialog_ui_frame(void* sdl_window, const char* name, const MenuBand* band);
// One frame of a message box that fills the SDL window: the type's icon,
// beside it the text (UTF-8, wrapped when long) and under both the buttons
// in a row. It draws through the SDL renderer when one is given, else with
// the window's current GL context. The size the box needs, in window points,
// goes to width and height (a new box knows it from its second frame); the
// identifier of a pressed button, else 0.
struct DialogUiButton {
  int id;
  const char* label;  // UTF-8
};
enum class DialogUiIcon { none, error, warning, information, question };
struct DialogUiBox {
  std::string text;
  const DialogUiButton* buttons;
  int count;
  DialogUiIcon icon;
};
int dialog_ui_box_frame(void* sdl_window, void* sdl_renderer, const DialogUiBox& box, int* width, int* height);
// Draws to the window itself; the framebuffer bound before, to restore.
int dialog_ui_target_window();
void dialog_ui_target_restore(int framebuffer);
// Clears the bound framebuffer to black.
void dialog_ui_clear();
// Feeds one SDL event to the interface (true when it took it).
bool dialog_ui_event(const void* sdl_event);
// One frame of a window's menu bar over its band of the window's own
// framebuffer; the identifier of a clicked enabled item, else 0. Grayed items
// show and take no click; the item the keyboard is on shows highlighted.
int dialog_ui_menu_bar(void* sdl_window, const MenuBand& band);
void dialog_ui_shutdown();
// The SDL window is about to go: the interface gives up what it made for
// it (its objects live in the window's context, which must be current).
void dialog_ui_window_closing(void* sdl_window);
// The folder of the templates: QM_RESOURCES when set, else the built-in one.
std::string dialog_ui_default_path();

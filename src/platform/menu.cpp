// Menus loaded from the program's menu resources (resources/menus.txt):
// one bar of command items, each with its enabled or grayed state.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dialog_ui.h"
#include "platform/kernel.h"
#include "platform/window.h"

struct HMENU__ {
  std::vector<MenuItemInfo> items;
  bool destroyed = false;
};

namespace {

// Every menu ever made; destroyed ones stay so a stale handle is refused.
std::vector<HMENU>* const g_all_menus = new std::vector<HMENU>;

std::string menus_path() {
  std::string p = dialog_ui_default_path();
  // Swaps the file name and keeps the folder: "res/a.txt" gives "res/menus.txt". Without a slash,
  // rfind's npos + 1 wraps to 0 and the bare name remains.
  return p.substr(0, p.rfind('/') + 1) + "menus.txt";
}

bool menu_alive(HMENU m) { return m && !m->destroyed; }

MenuItemInfo* item_of(HMENU m, UINT id) {
  if (!menu_alive(m)) return nullptr;
  for (MenuItemInfo& it : m->items)
    if (it.id == id) return &it;
  return nullptr;
}

}  // namespace

// Reads the file anew on each call, so every load gives a separate menu with its own item states.
HMENU LoadMenuA(HINSTANCE, const char* name) {
  std::ifstream in(menus_path());
  std::string line, wanted = name ? name : "";
  HMENU found = nullptr;
  bool inside = false;
  while (in && std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    std::string kind;
    ls >> kind;
    if (kind == "menu") {
      std::string n;
      ls >> n;
      // The first menu of that name wins; later ones are skipped. A new menu line also closes the
      // one before it, even without an end line.
      inside = n == wanted && !found;
      if (inside) found = new HMENU__;
    } else if (kind == "end") {
      inside = false;
    } else if (inside && kind == "item") {
      MenuItemInfo it{};
      // A line without a numeric id is skipped. The rest of the line is the label, inner spaces
      // included: "item 101 Save As" gives id 101 and "Save As".
      if (!(ls >> it.id)) continue;
      ls >> std::ws;
      std::getline(ls, it.label);
      found->items.push_back(it);
    }
  }
  if (!found) {
    SetLastError(1814);  // ERROR_RESOURCE_NAME_NOT_FOUND
    return nullptr;
  }
  g_all_menus->push_back(found);
  return found;
}

BOOL DestroyMenu(HMENU menu) {
  if (!menu_alive(menu)) return FALSE;
  menu->destroyed = true;
  return TRUE;
}

// The id is taken as a command id whatever the flags say. Both state bits are replaced together,
// so flags without either one enable the item. An unknown id or a destroyed menu gives -1, which
// no stored state equals.
DWORD EnableMenuItem(HMENU menu, UINT id, UINT flags) {
  MenuItemInfo* it = item_of(menu, id);
  if (!it) return DWORD(-1);
  DWORD old = it->state;
  it->state = flags & (MF_GRAYED | MF_DISABLED);
  return old;
}

UINT GetMenuState(HMENU menu, UINT id, UINT) {
  const MenuItemInfo* it = item_of(menu, id);
  return it ? it->state : UINT(-1);
}

// The pointer leads into the menu's own list, so later EnableMenuItem calls show through it. For a
// dead menu it is left unset, so check the count first.
int menu_items(HMENU menu, const MenuItemInfo** items) {
  if (!menu_alive(menu)) return 0;
  if (items) *items = menu->items.data();
  return int(menu->items.size());
}

bool menu_is_alive(HMENU menu) { return menu_alive(menu); }

/*
 * Keeps dialog controls in memory by identifier and answers the Win32-style calls from that state,
 * ignoring the window handle. Open dialogs form a stack, and the calls that get or set a control
 * work on its top. A dialog pushes a set, fills it, has the queued script edits applied and pops
 * it; the popped set stays readable until the next pop.
 */
#include "platform/dialog_ctl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

using Controls = std::map<int, DialogControl>;
std::vector<Controls> g_open;
Controls g_last;

struct Edit {
  int id;
  int kind;  // 0 check, 1 position, 2 text
  int value;
  std::string text;
};
std::vector<Edit> g_script;

// The lookup creates a missing control with default values, so even a read such as
// IsDlgButtonChecked adds it to the set.
DialogControl* ctl(int id) {
  if (g_open.empty()) return nullptr;
  return &g_open.back()[id];
}

}  // namespace

BOOL CheckDlgButton(HWND, int id, UINT check) {
  DialogControl* c = ctl(id);
  if (!c) return FALSE;
  c->checked = check ? BST_CHECKED : BST_UNCHECKED;
  return TRUE;
}

UINT IsDlgButtonChecked(HWND, int id) {
  DialogControl* c = ctl(id);
  return c ? c->checked : BST_UNCHECKED;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
  // The longest result, "-2147483648", needs 12 bytes with its terminator.
  char text[16];
  std::snprintf(text, sizeof text, is_signed ? "%d" : "%u", is_signed ? int(value) : value);
  return SetDlgItemTextA(dialog, id, text);
}

UINT GetDlgItemInt(HWND, int id, BOOL* ok, BOOL is_signed) {
  if (ok) *ok = FALSE;
  DialogControl* c = ctl(id);
  if (!c) return 0;
  const char* s = c->text.c_str();
  while (*s == ' ') ++s;
  bool neg = is_signed && *s == '-';
  if (neg) ++s;
  if (*s < '0' || *s > '9') return 0;
  unsigned long long v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    v = v * 10 + unsigned(*s - '0');
    // Tested after each digit, so v cannot overflow its 64 bits however long the text is.
    // "4294967296" returns 0 with *ok still FALSE.
    if (v > 0xFFFFFFFFull) return 0;  // overflow does not read as a number
  }
  while (*s == ' ') ++s;
  if (*s) return 0;
  if (ok) *ok = TRUE;
  // A negative number comes back as its two's complement bits: "-5" gives 0xFFFFFFFB.
  return neg ? UINT(-int64_t(v)) : UINT(v);
}

BOOL SetDlgItemTextA(HWND, int id, const char* text) {
  DialogControl* c = ctl(id);
  if (!c) return FALSE;
  c->text = text ? text : "";
  return TRUE;
}

UINT GetDlgItemTextA(HWND, int id, char* out, int size) {
  if (!out || size <= 0) return 0;
  out[0] = 0;
  DialogControl* c = ctl(id);
  if (!c) return 0;
  size_t n = c->text.size() < size_t(size - 1) ? c->text.size() : size_t(size - 1);
  std::memcpy(out, c->text.data(), n);
  out[n] = 0;
  return UINT(n);
}

LRESULT SendDlgItemMessageA(HWND, int id, UINT message, WPARAM wparam, LPARAM lparam) {
  DialogControl* c = ctl(id);
  if (!c) return 0;
  switch (message) {
    case TBM_GETPOS: return c->pos;
    case TBM_SETPOS: c->pos = int(lparam); break;
    case TBM_SETRANGE:
    case UDM_SETRANGE:
      // The low word goes to lo and the high word to hi, both as signed 16-bit values. An up-down
      // range puts its upper end in the low word, so lo may exceed hi: 0x00010063 gives lo 99 and
      // hi 1.
      c->lo = int(int16_t(lparam & 0xFFFF));
      c->hi = int(int16_t((uintptr_t(lparam) >> 16) & 0xFFFF));
      break;
    default: break;
  }
  (void)wparam;
  return 0;
}

BOOL EnableDlgItem(HWND, int id, BOOL enable) {
  DialogControl* c = ctl(id);
  if (!c) return FALSE;
  c->enabled = enable != FALSE;
  return TRUE;
}

void dialog_script_check(int id, bool on) { g_script.push_back({id, 0, on ? 1 : 0, {}}); }
void dialog_script_pos(int id, int pos) { g_script.push_back({id, 1, pos, {}}); }
void dialog_script_text(int id, const char* text) { g_script.push_back({id, 2, 0, text ? text : ""}); }
void dialog_script_clear() { g_script.clear(); }

const DialogControl* dialog_last_control(int id) {
  // Uses find so that asking does not create the control. The pointer returned leads into g_last
  // and ends with the next pop.
  auto it = g_last.find(id);
  return it == g_last.end() ? nullptr : &it->second;
}

void dialog_controls_push() { g_open.emplace_back(); }

// A user cannot change a disabled control; a radio press clears nothing
// here, so a script sets both buttons of a group when it moves one.
void dialog_script_apply() {
  // Edits run in the order they were queued, so the last one of a kind for a control wins.
  for (const Edit& e : g_script) {
    DialogControl* c = ctl(e.id);
    if (!c || !c->enabled) continue;
    if (e.kind == 0) c->checked = e.value ? BST_CHECKED : BST_UNCHECKED;
    if (e.kind == 1) c->pos = e.value;
    if (e.kind == 2) c->text = e.text;
  }
  g_script.clear();
}

void dialog_controls_pop() {
  if (g_open.empty()) return;
  g_last = std::move(g_open.back());
  g_open.pop_back();
}

DialogControl* dialog_open_control(int id) { return ctl(id); }

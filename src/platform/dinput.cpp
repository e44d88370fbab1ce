/*
 * Answers DirectInput 8 and Win32 keyboard, mouse and cursor calls from SDL 2 state. Key queries
 * meet in read_keys, which takes either the scripted source or the live SDL keyboard and yields
 * 256 bytes indexed by DirectInput code; the Win32 calls then translate those codes to virtual
 * keys. Pads bypass the script and are read from SDL joysticks, real or virtual. A caller
 * initializes the system object, creates a device, sets its data format, acquires it and then
 * reads. The script, the client scale and the key snapshot behind buffered events are file-wide
 * state shared by all devices.
 */
#include "platform/dinput.h"

#include "platform/window.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// One pair of the table that read_keys walks to fill its array and input_dik_from_scancode
// searches for a single key. A key absent from the table can't be seen by the live keyboard path.
struct ScancodeDik {
  SDL_Scancode sc;
  uint8_t dik;
};

// SDL scancodes are USB usages; DirectInput codes are PC set-1 scan codes.
constexpr ScancodeDik kScanDik[] = {
    {SDL_SCANCODE_ESCAPE, DIK_ESCAPE}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, DIK_0}, {SDL_SCANCODE_MINUS, DIK_MINUS},
    {SDL_SCANCODE_EQUALS, DIK_EQUALS}, {SDL_SCANCODE_BACKSPACE, DIK_BACK}, {SDL_SCANCODE_TAB, DIK_TAB},
    {SDL_SCANCODE_Q, DIK_Q}, {SDL_SCANCODE_W, DIK_W}, {SDL_SCANCODE_E, DIK_E}, {SDL_SCANCODE_R, DIK_R},
    {SDL_SCANCODE_T, DIK_T}, {SDL_SCANCODE_Y, DIK_Y}, {SDL_SCANCODE_U, DIK_U}, {SDL_SCANCODE_I, DIK_I},
    {SDL_SCANCODE_O, DIK_O}, {SDL_SCANCODE_P, DIK_P}, {SDL_SCANCODE_LEFTBRACKET, DIK_LBRACKET},
    {SDL_SCANCODE_RIGHTBRACKET, DIK_RBRACKET}, {SDL_SCANCODE_RETURN, DIK_RETURN}, {SDL_SCANCODE_LCTRL, DIK_LCONTROL},
    {SDL_SCANCODE_A, DIK_A}, {SDL_SCANCODE_S, DIK_S}, {SDL_SCANCODE_D, DIK_D}, {SDL_SCANCODE_F, DIK_F},
    {SDL_SCANCODE_G, DIK_G}, {SDL_SCANCODE_H, DIK_H}, {SDL_SCANCODE_J, DIK_J}, {SDL_SCANCODE_K, DIK_K},
    {SDL_SCANCODE_L, DIK_L}, {SDL_SCANCODE_SEMICOLON, DIK_SEMICOLON}, {SDL_SCANCODE_APOSTROPHE, DIK_APOSTROPHE},
    {SDL_SCANCODE_GRAVE, DIK_GRAVE}, {SDL_SCANCODE_LSHIFT, DIK_LSHIFT}, {SDL_SCANCODE_BACKSLASH, DIK_BACKSLASH},
    {SDL_SCANCODE_Z, DIK_Z}, {SDL_SCANCODE_X, DIK_X}, {SDL_SCANCODE_C, DIK_C}, {SDL_SCANCODE_V, DIK_V},
    {SDL_SCANCODE_B, DIK_B}, {SDL_SCANCODE_N, DIK_N}, {SDL_SCANCODE_M, DIK_M}, {SDL_SCANCODE_COMMA, DIK_COMMA},
    {SDL_SCANCODE_PERIOD, DIK_PERIOD}, {SDL_SCANCODE_SLASH, DIK_SLASH}, {SDL_SCANCODE_RSHIFT, DIK_RSHIFT},
    {SDL_SCANCODE_KP_MULTIPLY, DIK_MULTIPLY}, {SDL_SCANCODE_LALT, DIK_LMENU}, {SDL_SCANCODE_SPACE, DIK_SPACE},
    {SDL_SCANCODE_CAPSLOCK, DIK_CAPITAL}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, DIK_F10},
    {SDL_SCANCODE_NUMLOCKCLEAR, DIK_NUMLOCK}, {SDL_SCANCODE_SCROLLLOCK, DIK_SCROLL}, {SDL_SCANCODE_KP_7, DIK_NUMPAD7},
    {SDL_SCANCODE_KP_8, DIK_NUMPAD8}, {SDL_SCANCODE_KP_9, DIK_NUMPAD9}, {SDL_SCANCODE_KP_MINUS, DIK_SUBTRACT},
    {SDL_SCANCODE_KP_4, DIK_NUMPAD4}, {SDL_SCANCODE_KP_5, DIK_NUMPAD5}, {SDL_SCANCODE_KP_6, DIK_NUMPAD6},
    {SDL_SCANCODE_KP_PLUS, DIK_ADD}, {SDL_SCANCODE_KP_1, DIK_NUMPAD1}, {SDL_SCANCODE_KP_2, DIK_NUMPAD2},
    {SDL_SCANCODE_KP_3, DIK_NUMPAD3}, {SDL_SCANCODE_KP_0, DIK_NUMPAD0}, {SDL_SCANCODE_KP_PERIOD, DIK_DECIMAL},
    {SDL_SCANCODE_F11, DIK_F11}, {SDL_SCANCODE_F12, DIK_F12}, {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
    {SDL_SCANCODE_RCTRL, DIK_RCONTROL}, {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE}, {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ},
    {SDL_SCANCODE_RALT, DIK_RMENU}, {SDL_SCANCODE_PAUSE, DIK_PAUSE}, {SDL_SCANCODE_HOME, DIK_HOME},
    {SDL_SCANCODE_UP, DIK_UP}, {SDL_SCANCODE_PAGEUP, DIK_PRIOR}, {SDL_SCANCODE_LEFT, DIK_LEFT},
    {SDL_SCANCODE_RIGHT, DIK_RIGHT}, {SDL_SCANCODE_END, DIK_END}, {SDL_SCANCODE_DOWN, DIK_DOWN},
    {SDL_SCANCODE_PAGEDOWN, DIK_NEXT}, {SDL_SCANCODE_INSERT, DIK_INSERT}, {SDL_SCANCODE_DELETE, DIK_DELETE},
    {SDL_SCANCODE_LGUI, DIK_LWIN}, {SDL_SCANCODE_RGUI, DIK_RWIN},
};
// Also serves as the button count that GetCapabilities reports for the keyboard, so adding a pair
// to the table changes that figure.
constexpr int kScanDikCount = int(sizeof kScanDik / sizeof kScanDik[0]);

// The mapping goes one way only: several DirectInput codes may share a virtual code, as both Shift
// keys do with VK_SHIFT.
struct DikVk {
  uint8_t dik;
  uint8_t vk;
};
// Keys whose virtual code differs from the letter or digit they carry.
constexpr DikVk kDikVk[] = {
    {DIK_ESCAPE, VK_ESCAPE}, {DIK_BACK, VK_BACK}, {DIK_TAB, VK_TAB}, {DIK_RETURN, VK_RETURN},
    {DIK_NUMPADENTER, VK_RETURN}, {DIK_SPACE, VK_SPACE}, {DIK_LSHIFT, VK_SHIFT}, {DIK_RSHIFT, VK_SHIFT},
    {DIK_LCONTROL, VK_CONTROL}, {DIK_RCONTROL, VK_CONTROL}, {DIK_LMENU, VK_MENU}, {DIK_RMENU, VK_MENU},
    {DIK_PRIOR, VK_PRIOR}, {DIK_NEXT, VK_NEXT}, {DIK_LEFT, VK_LEFT}, {DIK_UP, VK_UP}, {DIK_RIGHT, VK_RIGHT},
    {DIK_DOWN, VK_DOWN}, {DIK_HOME, 0x24}, {DIK_END, 0x23}, {DIK_INSERT, 0x2D}, {DIK_DELETE, 0x2E},
    {DIK_F1, VK_F1}, {0x3C, VK_F1 + 1}, {0x3D, VK_F1 + 2}, {0x3E, VK_F1 + 3}, {0x3F, VK_F1 + 4},
    {0x40, VK_F1 + 5}, {0x41, VK_F1 + 6}, {0x42, VK_F1 + 7}, {0x43, VK_F1 + 8}, {DIK_F10, VK_F1 + 9},
    {DIK_F11, VK_F1 + 10}, {DIK_F12, VK_F1 + 11}, {DIK_NUMPAD0, 0x60}, {DIK_NUMPAD1, 0x61}, {DIK_NUMPAD2, 0x62},
    {DIK_NUMPAD3, 0x63}, {DIK_NUMPAD4, 0x64}, {DIK_NUMPAD5, 0x65}, {DIK_NUMPAD6, 0x66}, {DIK_NUMPAD7, 0x67},
    {DIK_NUMPAD8, 0x68}, {DIK_NUMPAD9, 0x69}, {DIK_MULTIPLY, 0x6A}, {DIK_ADD, 0x6B}, {DIK_SUBTRACT, 0x6D},
    {DIK_DECIMAL, 0x6E}, {DIK_DIVIDE, 0x6F},
};
// Runs in step with kLetterDik: vk_of_dik finds a code's position there and returns the character
// at the same position here. Reordering one without the other would swap letters.
constexpr char kLetterRow[] = "QWERTYUIOPASDFGHJKLZXCVBNM";
constexpr uint8_t kLetterDik[] = {DIK_Q, DIK_W, DIK_E, DIK_R, DIK_T, DIK_Y, DIK_U, DIK_I, DIK_O,
                                  DIK_P, DIK_A, DIK_S, DIK_D, DIK_F, DIK_G, DIK_H, DIK_J, DIK_K,
                                  DIK_L, DIK_Z, DIK_X, DIK_C, DIK_V, DIK_B, DIK_N, DIK_M};

// State of the scripted source. While on is set, it replaces the live keyboard, mouse buttons and
// cursor, but not the pads.
struct ScriptState {
  bool on = false;
  uint8_t keys[256] = {};
  int mouse_x = 0, mouse_y = 0;
  bool buttons[3] = {};  // left, right, middle
};
ScriptState g_script;
// Sizes given through input_client_scale_set. A client width of zero means none were given, and
// ScreenToClient then works out the mapping from the window.
int g_client_w = 0, g_client_h = 0, g_back_w = 0, g_back_h = 0;
// Incremented before use, so the first buffered event carries 1 and later ones count up across all
// keyboard devices.
DWORD g_event_sequence = 0;

// Starts SDL's joystick subsystem on first need, so callers need no separate setup; a failed start
// is tried again on the next call.
bool joystick_ready() {
  if (SDL_WasInit(SDL_INIT_JOYSTICK)) return true;
  return SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}

// The 256 DirectInput key bytes of the active source, 0x80 while down.
void read_keys(uint8_t out[256]) {
  std::memset(out, 0, 256);
  if (g_script.on) {
    for (int i = 0; i < 256; i++) out[i] = g_script.keys[i] ? 0x80 : 0;
    return;
  }
  int n = 0;
  // With the video subsystem down there is no keyboard to ask, so the pointer stays null and every
  // key reads as up.
  const Uint8* sdl = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetKeyboardState(&n) : nullptr;
  // Returning here leaves the cleared array, so a key held when the menu takes the keyboard reads
  // as up, and GetDeviceData reports it as a release.
  if (!sdl || window_menu_has_keys()) return;  // the menu bar has the keyboard
  for (const auto& e : kScanDik)
    if (e.sc < n && sdl[e.sc]) out[e.dik] = 0x80;
}

// Tries the table first, then letters, then digits, whose virtual codes equal their ASCII
// characters. For example, 0x04 gives '1' + 2, which is '3'. Zero has its own test because its
// code lies outside the 0x02 to 0x0A run. A key found nowhere, such as the comma, gives 0, which
// GetKeyboardState skips.
int vk_of_dik(uint8_t dik) {
  for (const auto& e : kDikVk)
    if (e.dik == dik) return e.vk;
  for (int i = 0; i < 26; i++)
    if (kLetterDik[i] == dik) return kLetterRow[i];
  if (dik >= 0x02 && dik <= 0x0A) return '1' + (dik - 0x02);
  if (dik == DIK_0) return '0';
  return 0;
}

// Turns the virtual code into an index that ScriptState::buttons, the SDL masks and the window
// layer's latch all share: 0 left, 1 right, 2 middle. Other codes read as up.
bool mouse_button_down(int vk) {
  int i = vk == VK_LBUTTON ? 0 : vk == VK_RBUTTON ? 1 : vk == VK_MBUTTON ? 2 : -1;
  if (i < 0) return false;
  if (g_script.on) return g_script.buttons[i];
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  static const Uint32 masks[3] = {SDL_BUTTON_LMASK, SDL_BUTTON_RMASK, SDL_BUTTON_MMASK};
  // The latch is queried in its own statement, so the call happens even when the button is
  // physically down; folding it into the right side of the || below would skip it in that case.
  bool latched = window_button_latched(i);
  return latched || (SDL_GetMouseState(nullptr, nullptr) & masks[i]) != 0;
}

// Looks the pad up by SDL instance id, which stays with one device while indexes shift as pads
// come and go. The result is null for a negative id or when SDL no longer has that joystick open,
// so callers must check it.
SDL_Joystick* joystick_of(const IDirectInputDevice8A* d) {
  return d->sdl_id >= 0 ? SDL_JoystickFromInstanceID(d->sdl_id) : nullptr;
}

// Angles are in hundredths of a degree, clockwise from up: right-down is 135 degrees, hence 13500.
// A centred hat falls to the default, all bits set, because 0 already means up.
DWORD pov_of_hat(Uint8 h) {
  switch (h) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return 0xFFFFFFFFu;
  }
}

const GUID& axis_guid(int i) {
  static const GUID* guids[6] = {&GUID_XAxis, &GUID_YAxis, &GUID_ZAxis, &GUID_RxAxis, &GUID_RyAxis, &GUID_RzAxis};
  return i < 6 ? *guids[i] : GUID_Slider;
}

// Copies the pad as SDL last updated it, without polling. The first six axes go to axis and the
// next two to slider, so axis 7 lands in slider[1]. Whatever exceeds eight axes, four hats or 48
// buttons is dropped.
void fill_pad_state(SDL_Joystick* j, DIPADSTATE* s) {
  std::memset(s, 0, sizeof *s);
  // The memset left these at 0, which would read as "pushed up" for hats the pad doesn't have.
  for (int i = 0; i < 4; i++) s->pov[i] = 0xFFFFFFFFu;
  int axes = SDL_JoystickNumAxes(j);
  for (int i = 0; i < axes && i < 8; i++) {
    LONG v = SDL_JoystickGetAxis(j, i);
    if (i < 6) s->axis[i] = v;
    else s->slider[i - 6] = v;
  }
  for (int i = 0; i < SDL_JoystickNumHats(j) && i < 4; i++) s->pov[i] = pov_of_hat(SDL_JoystickGetHat(j, i));
  for (int i = 0; i < SDL_JoystickNumButtons(j) && i < 48; i++) s->button[i] = SDL_JoystickGetButton(j, i) ? 0x80 : 0;
}

// Buffered key events: transitions since the previous read.
uint8_t g_event_keys[256];

}  // namespace

// --- devices ------------------------------------------------------------------

HRESULT IDirectInputDevice8A::SetDataFormat(const DIDATAFORMAT* format) {
  // Only the size and offsets of the format are checked; the state is always written in the fixed
  // layout, 256 key bytes or a DIPADSTATE, whatever objects the format lists.
  if (!format || format->dwObjSize != sizeof(DIOBJECTDATAFORMAT)) return DIERR_INVALIDPARAM;
  DWORD want = pad < 0 ? 256 : DWORD(sizeof(DIPADSTATE));
  if (format->dwDataSize != want) return DIERR_INVALIDPARAM;
  for (DWORD i = 0; i < format->dwNumObjs; i++)
    if (format->rgodf[i].dwOfs >= want) return DIERR_INVALIDPARAM;
  // A nonzero data_size is what Acquire requires, and GetDeviceState later insists that the
  // caller's buffer has exactly this size.
  data_size = want;
  return DI_OK;
}

HRESULT IDirectInputDevice8A::SetCooperativeLevel(HWND, DWORD flags) {
  bool excl = flags & DISCL_EXCLUSIVE, nonexcl = flags & DISCL_NONEXCLUSIVE;
  // Exactly one of the two flags must be given: both or neither make the values equal and are
  // refused. The choice isn't stored and doesn't alter later reads.
  return excl == nonexcl ? DIERR_INVALIDPARAM : DI_OK;
}

// The value is the most records one GetDeviceData call may return. While it is zero, GetDeviceData
// refuses to run.
HRESULT IDirectInputDevice8A::SetProperty(int property, DWORD how, DWORD value) {
  if (property != DIPROP_BUFFERSIZE || how != DIPH_DEVICE) return DIERR_UNSUPPORTED;
  buffer_size = value;
  return DI_OK;
}

HRESULT IDirectInputDevice8A::GetProperty(int property, DWORD how, DWORD object_type, DIPROPRANGE* out) {
  SDL_Joystick* j = joystick_of(this);
  if (property != DIPROP_RANGE || how != DIPH_BYID || !out || !j) return DIERR_INVALIDPARAM;
  // The instance number is the axis index that EnumObjects packed into dwType, so an object's
  // dwType can be passed back here. The range reported below is SDL's raw one, which
  // fill_pad_state copies unscaled.
  if (!(object_type & DIDFT_AXIS) || int(DIDFT_GETINSTANCE(object_type)) >= SDL_JoystickNumAxes(j))
    return DIERR_OBJECTNOTFOUND;
  out->lMin = -32768;
  out->lMax = 32767;
  return DI_OK;
}

HRESULT IDirectInputDevice8A::GetCapabilities(DIDEVCAPS* caps) {
  if (!caps) return DIERR_INVALIDPARAM;
  std::memset(caps, 0, sizeof *caps);
  caps->dwSize = sizeof *caps;
  caps->dwFlags = DIDC_ATTACHED;
  if (pad < 0) {
    caps->dwButtons = kScanDikCount;
    return DI_OK;
  }
  SDL_Joystick* j = joystick_of(this);
  if (!j) return DIERR_INPUTLOST;
  caps->dwFlags |= DIDC_POLLEDDEVICE;
  if (SDL_JoystickHasRumble(j)) caps->dwFlags |= DIDC_FORCEFEEDBACK;
  caps->dwAxes = DWORD(SDL_JoystickNumAxes(j));
  caps->dwButtons = DWORD(SDL_JoystickNumButtons(j));
  caps->dwPOVs = DWORD(SDL_JoystickNumHats(j));
  return DI_OK;
}

// A pad that is gone or nameless is still described, as "Joystick", instead of failing. Names too
// long for the fields are cut and stay terminated.
HRESULT IDirectInputDevice8A::GetDeviceInfo(DIDEVICEINSTANCEA* info) {
  if (!info) return DIERR_INVALIDPARAM;
  std::memset(info, 0, sizeof *info);
  info->dwSize = sizeof *info;
  const char* name = "Keyboard";
  if (pad >= 0) {
    SDL_Joystick* j = joystick_of(this);
    name = j && SDL_JoystickName(j) ? SDL_JoystickName(j) : "Joystick";
  }
  std::snprintf(info->tszProductName, sizeof info->tszProductName, "%s", name);
  std::snprintf(info->tszInstanceName, sizeof info->tszInstanceName, "%s", name);
  return DI_OK;
}

// Only axes are enumerated: a request without the axis flag succeeds with no callbacks, and the
// keyboard is refused because it has no joystick.
HRESULT IDirectInputDevice8A::EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA cb, void* context, DWORD flags) {
  SDL_Joystick* j = joystick_of(this);
  if (!cb || !j) return DIERR_INVALIDPARAM;
  if (!(flags & DIDFT_AXIS)) return DI_OK;
  for (int i = 0; i < SDL_JoystickNumAxes(j); i++) {
    DIDEVICEOBJECTINSTANCEA o{};
    o.dwSize = sizeof o;
    o.guidType = axis_guid(i);
    o.dwOfs = DWORD(i < 6 ? 4 * i : 96 + 4 * (i - 6));
    o.dwType = DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(DWORD(i));
    std::snprintf(o.tszName, sizeof o.tszName, "Axis %d", i);
    if (cb(&o, context) == DIENUM_STOP) break;
  }
  return DI_OK;
}

// Needs SetDataFormat first, and for a pad a joystick that SDL still has open. Acquiring twice is
// harmless and answers DI_NOEFFECT.
HRESULT IDirectInputDevice8A::Acquire() {
  if (!data_size) return DIERR_INVALIDPARAM;
  if (pad >= 0 && !joystick_of(this)) return DIERR_INPUTLOST;
  bool was = acquired;
  acquired = true;
  return was ? DI_NOEFFECT : DI_OK;
}

HRESULT IDirectInputDevice8A::Unacquire() {
  bool was = acquired;
  acquired = false;
  return was ? DI_OK : DI_NOEFFECT;
}

HRESULT IDirectInputDevice8A::Poll() {
  if (!acquired) return DIERR_NOTACQUIRED;
  // Refreshes SDL's joystick state; GetDeviceState doesn't do so itself, so a pad is to be polled
  // before it is read.
  if (pad >= 0) SDL_JoystickUpdate();
  return DI_OK;
}

HRESULT IDirectInputDevice8A::GetDeviceState(DWORD size, void* out) {
  if (!acquired) return DIERR_NOTACQUIRED;
  if (!out || size != data_size) return DIERR_INVALIDPARAM;
  if (pad < 0) {
    read_keys(static_cast<uint8_t*>(out));
    return DI_OK;
  }
  SDL_Joystick* j = joystick_of(this);
  if (!j || !SDL_JoystickGetAttached(j)) {
    // Dropping the acquisition makes later reads return DIERR_NOTACQUIRED until the caller
    // acquires the device again.
    acquired = false;
    return DIERR_INPUTLOST;
  }
  fill_pad_state(j, static_cast<DIPADSTATE*>(out));
  return DI_OK;
}

// Builds events by comparing the current keys with the snapshot in g_event_keys, in order of key
// code, not of time. A key pressed and released between two calls therefore leaves no event.
// Keyboard only, and only after a buffer size was set.
HRESULT IDirectInputDevice8A::GetDeviceData(DWORD record_size, DIDEVICEOBJECTDATA* out, DWORD* count,
                                            DWORD) {
  if (!acquired) return DIERR_NOTACQUIRED;
  if (pad >= 0 || !buffer_size) return DIERR_NOTINITIALIZED;
  if (!count || record_size != sizeof(DIDEVICEOBJECTDATA)) return DIERR_INVALIDPARAM;
  uint8_t now[256];
  read_keys(now);
  DWORD n = 0, room = *count < buffer_size ? *count : buffer_size;
  for (int k = 0; k < 256 && n < room; k++) {
    if (now[k] == g_event_keys[k]) continue;
    // The snapshot moves on only for keys reported here. With room for one record and changes on
    // 0x1E and 0x1F, this call returns 0x1E and the next still finds 0x1F. A null out also
    // consumes the changes, which flushes the buffer.
    g_event_keys[k] = now[k];
    if (out) out[n] = DIDEVICEOBJECTDATA{DWORD(k), now[k], SDL_GetTicks(), ++g_event_sequence, 0};
    n++;
  }
  *count = n;
  return DI_OK;
}

DWORD IDirectInputDevice8A::Release() {
  if (--refs > 0) return DWORD(refs);
  // Balances the SDL_JoystickOpen made in CreateDevice. It must come before the delete, since the
  // lookup reads sdl_id from this object.
  if (SDL_Joystick* j = joystick_of(this)) SDL_JoystickClose(j);
  delete this;
  return 0;
}

// --- the system object ----------------------------------------------------------

HRESULT DirectInput8Create(IDirectInput8A** out) {
  if (!out) return DIERR_INVALIDPARAM;
  *out = new IDirectInput8A;
  return DI_OK;
}

// Accepts version 0x0800 and up. CreateDevice and EnumDevices refuse to work until this has
// succeeded.
HRESULT IDirectInput8A::Initialize(void*, DWORD version) {
  if (version < 0x0800) return DIERR_INVALIDPARAM;
  initialized = true;
  return DI_OK;
}

// Joystick instances are named by their index among the system's joysticks.
static GUID pad_instance_guid(int index) { return GUID{0x7A1D0000u + DWORD(index), 0x5157, 0x4A59, {}}; }

HRESULT IDirectInput8A::CreateDevice(const GUID& guid, IDirectInputDevice8A** out, void*) {
  if (!initialized) return DIERR_NOTINITIALIZED;
  if (!out) return DIERR_INVALIDPARAM;
  *out = nullptr;
  if (guid == GUID_SysKeyboard) {
    *out = new IDirectInputDevice8A;
    // Takes the keys held now as the baseline, so they don't show up as fresh presses in the first
    // GetDeviceData. The snapshot is shared, so creating another keyboard device discards changes
    // not yet read.
    read_keys(g_event_keys);
    return DI_OK;
  }
  // Reverses pad_instance_guid: Data1 of 0x7A1D0002 gives index 2. The subtraction accepts any
  // Data1, so it is the comparison of the remaining fields below that rejects a foreign GUID; an
  // index with no pad behind it fails at SDL_JoystickOpen.
  int index = int(guid.Data1 - 0x7A1D0000u);
  if (!(guid == pad_instance_guid(index)) || !joystick_ready()) return DIERR_DEVICENOTREG;
  SDL_Joystick* j = SDL_JoystickOpen(index);
  if (!j) return DIERR_DEVICENOTREG;
  auto* d = new IDirectInputDevice8A;
  d->pad = index;
  // The instance id, not the index, is what all later lookups use.
  d->sdl_id = SDL_JoystickInstanceID(j);
  *out = d;
  return DI_OK;
}

HRESULT IDirectInput8A::EnumDevices(DWORD dev_class, LPDIENUMDEVICESCALLBACKA cb, void* context, DWORD) {
  if (!initialized) return DIERR_NOTINITIALIZED;
  if (!cb) return DIERR_INVALIDPARAM;
  // Other device classes, and a joystick subsystem that won't start, look to the caller like a
  // successful search that found nothing.
  if (dev_class != DI8DEVCLASS_GAMECTRL || !joystick_ready()) return DI_OK;
  for (int i = 0; i < SDL_NumJoysticks(); i++) {
    DIDEVICEINSTANCEA info{};
    info.dwSize = sizeof info;
    // The same GUID is what CreateDevice decodes, so the index it carries is valid only while the
    // system's list of joysticks stays as it is.
    info.guidInstance = pad_instance_guid(i);
    const char* name = SDL_JoystickNameForIndex(i);
    std::snprintf(info.tszProductName, sizeof info.tszProductName, "%s", name ? name : "Joystick");
    std::snprintf(info.tszInstanceName, sizeof info.tszInstanceName, "%s", info.tszProductName);
    if (cb(&info, context) == DIENUM_STOP) break;
  }
  return DI_OK;
}

DWORD IDirectInput8A::Release() {
  if (--refs > 0) return DWORD(refs);
  delete this;
  return 0;
}

// The joystick driver of Windows offers sixteen slots whatever is attached.
UINT joyGetNumDevs() { return 16; }

// --- Win32 keyboard and mouse -------------------------------------------------------

BOOL GetKeyboardState(BYTE* keys) {
  // Fills the 256 virtual-key bytes from the same source as the DirectInput reads. Bytes are only
  // ever set, never cleared, in the loops, so VK_SHIFT is down when either Shift key is. Just the
  // high bit is used; toggle states such as Caps Lock aren't reported.
  if (!keys) return FALSE;
  uint8_t dik[256];
  read_keys(dik);
  std::memset(keys, 0, 256);
  for (int k = 0; k < 256; k++)
    if (dik[k])
      if (int vk = vk_of_dik(uint8_t(k))) keys[vk] = 0x80;
  for (int vk : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON})
    if (mouse_button_down(vk)) keys[vk] = 0x80;
  return TRUE;
}

short GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  BYTE keys[256];
  GetKeyboardState(keys);
  // 0x8000 as a short is negative, so callers may test either the sign or the high bit. The low
  // toggle bit stays clear.
  return keys[vk] ? short(0x8000) : 0;
}

BOOL GetCursorPos(POINT* p) {
  if (!p) return FALSE;
  if (g_script.on) {
    *p = POINT{g_script.mouse_x, g_script.mouse_y};
    return TRUE;
  }
  int x = 0, y = 0;
  // SDL gives the position relative to the focused window, so the window's origin is added below
  // to get screen coordinates. A window at (100, 50) with the mouse at (10, 20) yields (110, 70),
  // and ScreenToClient subtracts the same origin again.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GetMouseState(&x, &y);
  if (SDL_Window* w = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetMouseFocus() : nullptr) {
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(w, &wx, &wy);
    x += wx;
    y += wy;
  }
  *p = POINT{x, y};
  return TRUE;
}

// The screen origin of the main window is where the cursor's window sits;
// the scripted source speaks in client pixels already.
BOOL ScreenToClient(HWND hwnd, POINT* p) {
  if (!p) return FALSE;
  // Sizes set by input_client_scale_set take precedence: the window layer and the SDL size queries
  // below are used only while the client width isn't positive.
  int cw = g_client_w, ch = g_client_h, bw = g_back_w, bh = g_back_h;
  if (!g_script.on && SDL_WasInit(SDL_INIT_VIDEO))
    if (SDL_Window* w = SDL_GetMouseFocus()) {
      int wx = 0, wy = 0;
      SDL_GetWindowPosition(w, &wx, &wy);
      p->x -= wx;
      p->y -= wy;
      // The window layer knows where the client lies (below the menu band,
      // scaled in full screen, in pixels on a high-density display).
      if (cw <= 0 && hwnd && window_sdl(hwnd) == w) {
        int x = int(p->x), y = int(p->y);
        window_point_to_client(hwnd, &x, &y);
        *p = POINT{x, y};
        return TRUE;
      }
      // On a high-density display SDL speaks in points; the client is in pixels.
      if (cw <= 0 && (SDL_GetWindowFlags(w) & SDL_WINDOW_OPENGL)) {
        SDL_GetWindowSize(w, &cw, &ch);
        SDL_GL_GetDrawableSize(w, &bw, &bh);
      }
    }
  // Scales from client to back-buffer size, also for the scripted source when sizes were set. With
  // a client of 800x600 and a back buffer of 1600x1200, (400, 300) becomes (800, 600). Unknown or
  // equal sizes leave the point alone, which also rules out division by zero, and the 64-bit
  // product keeps large coordinates from overflowing.
  if (cw > 0 && ch > 0 && bw > 0 && bh > 0 && (cw != bw || ch != bh)) {
    p->x = LONG(int64_t(p->x) * bw / cw);
    p->y = LONG(int64_t(p->y) * bh / ch);
  }
  return TRUE;
}

// Passing a client width of zero or less gives the mapping back to the window.
void input_client_scale_set(int client_w, int client_h, int back_w, int back_h) {
  g_client_w = client_w;
  g_client_h = client_h;
  g_back_w = back_w;
  g_back_h = back_h;
}

// Returns 0 for a scancode that isn't in the table.
uint8_t input_dik_from_scancode(int scancode) {
  for (const auto& e : kScanDik)
    if (e.sc == scancode) return e.dik;
  return 0;
}

// --- scripted source -------------------------------------------------------------------

void input_script_begin() {
  // Starts from all keys and buttons up and the cursor at (0, 0), so anything scripted before this
  // call is lost. g_event_keys is left as it was, so a key held on the live keyboard can appear as
  // a release in the next buffered read.
  g_script = ScriptState{};
  g_script.on = true;
}
void input_script_end() { g_script = ScriptState{}; }
bool input_scripted() { return g_script.on; }
// Takes a DirectInput code, unlike input_script_button, which takes a virtual button code.
void input_script_key(uint8_t dik, bool down) { g_script.keys[dik] = down; }
void input_script_mouse(int x, int y) {
  g_script.mouse_x = x;
  g_script.mouse_y = y;
}
void input_script_button(int vk, bool down) {
  int i = vk == VK_LBUTTON ? 0 : vk == VK_RBUTTON ? 1 : vk == VK_MBUTTON ? 2 : -1;
  if (i >= 0) g_script.buttons[i] = down;
}

// --- virtual controllers -----------------------------------------------------------------

int input_virtual_pad_attach(int axes, int buttons, int hats) {
  if (!joystick_ready()) return -1;
  return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, axes, buttons, hats);
}

// SDL's virtual joysticks take values only through an open handle; the
// ones opened here are closed at detach.
static SDL_Joystick* g_virtual_handles[16];

// Opens the pad on first use and keeps the handle for later calls. Indexes outside 0 to 15 and
// failed opens give null. SDL counts opens, so this handle is independent of the one a DirectInput
// device holds on the same pad.
static SDL_Joystick* virtual_handle(int index) {
  if (index < 0 || index >= 16) return nullptr;
  if (!g_virtual_handles[index]) g_virtual_handles[index] = SDL_JoystickOpen(index);
  return g_virtual_handles[index];
}

void input_virtual_pad_detach(int index) {
  if (index >= 0 && index < 16 && g_virtual_handles[index]) {
    SDL_JoystickClose(g_virtual_handles[index]);
    // Clearing the slot lets a pad attached later at this index get a handle of its own instead of
    // the closed one.
    g_virtual_handles[index] = nullptr;
  }
  SDL_JoystickDetachVirtual(index);
}

// SDL stores the value and applies it at its next joystick update, so a reader sees it after Poll.
void input_virtual_pad_axis(int index, int axis, int16_t value) {
  SDL_JoystickSetVirtualAxis(virtual_handle(index), axis, value);
}
void input_virtual_pad_button(int index, int button, bool down) {
  SDL_JoystickSetVirtualButton(virtual_handle(index), button, down ? 1 : 0);
}
// The bits are SDL hat flags, which pov_of_hat turns into an angle: SDL_HAT_RIGHT reads back as
// 9000.
void input_virtual_pad_hat(int index, int hat, uint8_t bits) {
  SDL_JoystickSetVirtualHat(virtual_handle(index), hat, bits);
}

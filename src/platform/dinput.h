// Keyboard, controllers and mouse, shaped like the DirectInput 8 and Win32
// calls the framework makes, over SDL2. Key codes are DirectInput's (DIK_*)
// and the Windows virtual keys (VK_*), because settings and key tables store
// them. A scripted source replaces the SDL devices in tests.
#pragma once
#include <cstdint>

#include "platform/win32_types.h"
#include "platform/window.h"

// --- result codes -----------------------------------------------------------
inline constexpr HRESULT DI_OK = 0;
inline constexpr HRESULT DI_NOEFFECT = 1;
inline constexpr HRESULT DIERR_INPUTLOST = HRESULT(0x8007001Eu);
inline constexpr HRESULT DIERR_INVALIDPARAM = HRESULT(0x80070057u);
inline constexpr HRESULT DIERR_NOTACQUIRED = HRESULT(0x8007000Cu);
inline constexpr HRESULT DIERR_NOTINITIALIZED = HRESULT(0x80070015u);
inline constexpr HRESULT DIERR_DEVICENOTREG = HRESULT(0x80040154u);
inline constexpr HRESULT DIERR_OBJECTNOTFOUND = HRESULT(0x80070002u);
inline constexpr HRESULT DIERR_UNSUPPORTED = HRESULT(0x80004001u);

// --- object identities ------------------------------------------------------
// The object-type GUIDs share one family; only Data1 tells them apart.
#define QM_DI_GUID(n) GUID{0xA36D02E0u + (n), 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0, 0}}
inline constexpr GUID GUID_XAxis = QM_DI_GUID(0);
inline constexpr GUID GUID_YAxis = QM_DI_GUID(1);
inline constexpr GUID GUID_ZAxis = QM_DI_GUID(2);
inline constexpr GUID GUID_RxAxis = QM_DI_GUID(0x100);
inline constexpr GUID GUID_RyAxis = QM_DI_GUID(0x101);
inline constexpr GUID GUID_RzAxis = QM_DI_GUID(0x102);
inline constexpr GUID GUID_Slider = QM_DI_GUID(0x200);
inline constexpr GUID GUID_Button = QM_DI_GUID(0x300);
inline constexpr GUID GUID_Key = QM_DI_GUID(0x400);
inline constexpr GUID GUID_POV = QM_DI_GUID(0x500);
inline constexpr GUID GUID_Unknown = QM_DI_GUID(0x600);
inline constexpr GUID GUID_SysKeyboard = QM_DI_GUID(0x1000);
#undef QM_DI_GUID

// --- data formats -----------------------------------------------------------
inline constexpr DWORD DIDFT_RELAXIS = 0x1;
inline constexpr DWORD DIDFT_ABSAXIS = 0x2;
inline constexpr DWORD DIDFT_AXIS = 0x3;
inline constexpr DWORD DIDFT_PSHBUTTON = 0x4;
inline constexpr DWORD DIDFT_TGLBUTTON = 0x8;
inline constexpr DWORD DIDFT_BUTTON = 0xC;
inline constexpr DWORD DIDFT_POV = 0x10;
inline constexpr DWORD DIDFT_ANYINSTANCE = 0x00FFFF00;
inline constexpr DWORD DIDFT_OPTIONAL = 0x80000000;
inline constexpr DWORD DIDFT_MAKEINSTANCE(DWORD n) { return (n & 0xFFFF) << 8; }
inline constexpr DWORD DIDFT_GETINSTANCE(DWORD t) { return (t >> 8) & 0xFFFF; }
inline constexpr DWORD DIDOI_ASPECTPOSITION = 0x100;
inline constexpr DWORD DIDOI_ASPECTVELOCITY = 0x200;
inline constexpr DWORD DIDOI_ASPECTACCEL = 0x300;
inline constexpr DWORD DIDOI_ASPECTFORCE = 0x400;
inline constexpr DWORD DIDF_ABSAXIS = 0x1;
inline constexpr DWORD DIDF_RELAXIS = 0x2;

struct DIOBJECTDATAFORMAT {
  const GUID* pguid;
  DWORD dwOfs;
  DWORD dwType;
  DWORD dwFlags;
};
struct DIDATAFORMAT {
  DWORD dwSize;
  DWORD dwObjSize;
  DWORD dwFlags;
  DWORD dwDataSize;
  DWORD dwNumObjs;
  const DIOBJECTDATAFORMAT* rgodf;
};

// One buffered key event, 20 bytes as the framework's buffer expects.
struct DIDEVICEOBJECTDATA {
  DWORD dwOfs;
  DWORD dwData;
  DWORD dwTimeStamp;
  DWORD dwSequence;
  DWORD uAppData;
};
static_assert(sizeof(DIDEVICEOBJECTDATA) == 20);

// The 168-byte controller block of the framework's own data format; the
// device fills it in this layout.
struct DIPADSTATE {
  LONG axis[6];
  LONG vel[6];
  LONG accel[6];
  LONG force[6];
  LONG slider[2];
  DWORD pov[4];
  BYTE button[48];
};
static_assert(sizeof(DIPADSTATE) == 168);

// --- capabilities, properties, enumeration ----------------------------------
inline constexpr DWORD DIDC_ATTACHED = 0x1;
inline constexpr DWORD DIDC_POLLEDDEVICE = 0x2;
inline constexpr DWORD DIDC_POLLEDDATAFORMAT = 0x8;
inline constexpr DWORD DIDC_FORCEFEEDBACK = 0x100;
struct DIDEVCAPS {
  DWORD dwSize, dwFlags, dwDevType, dwAxes, dwButtons, dwPOVs;
};
struct DIDEVICEINSTANCEA {
  DWORD dwSize;
  GUID guidInstance;
  char tszInstanceName[260];
  char tszProductName[260];
};
struct DIDEVICEOBJECTINSTANCEA {
  DWORD dwSize;
  GUID guidType;
  DWORD dwOfs;
  DWORD dwType;
  DWORD dwFlags;
  char tszName[260];
};
struct DIPROPRANGE {
  LONG lMin, lMax;
};
inline constexpr int DIPROP_BUFFERSIZE = 1;
inline constexpr int DIPROP_RANGE = 4;
inline constexpr DWORD DIPH_DEVICE = 0;
inline constexpr DWORD DIPH_BYID = 2;
inline constexpr DWORD DI8DEVCLASS_GAMECTRL = 4;
inline constexpr DWORD DIEDFL_ATTACHEDONLY = 0x1;
inline constexpr BOOL DIENUM_STOP = 0;
inline constexpr BOOL DIENUM_CONTINUE = 1;
inline constexpr DWORD DISCL_EXCLUSIVE = 0x1;
inline constexpr DWORD DISCL_NONEXCLUSIVE = 0x2;
inline constexpr DWORD DISCL_FOREGROUND = 0x4;

using LPDIENUMDEVICESCALLBACKA = BOOL (*)(const DIDEVICEINSTANCEA*, void*);
using LPDIENUMDEVICEOBJECTSCALLBACKA = BOOL (*)(const DIDEVICEOBJECTINSTANCEA*, void*);

class IDirectInputDevice8A {
 public:
  HRESULT SetDataFormat(const DIDATAFORMAT* format);
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  HRESULT SetProperty(int property, DWORD how, DWORD value);
  HRESULT GetProperty(int property, DWORD how, DWORD object_type, DIPROPRANGE* out);
  HRESULT GetCapabilities(DIDEVCAPS* caps);
  HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* info);
  HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA cb, void* context, DWORD flags);
  HRESULT Acquire();
  HRESULT Unacquire();
  HRESULT Poll();
  HRESULT GetDeviceState(DWORD size, void* out);
  HRESULT GetDeviceData(DWORD record_size, DIDEVICEOBJECTDATA* out, DWORD* count, DWORD flags);
  DWORD Release();

  // Implementation: a keyboard (pad < 0) or the controller at that index.
  int pad = -1;
  DWORD data_size = 0;
  DWORD buffer_size = 0;
  bool acquired = false;
  int refs = 1;
  int32_t sdl_id = -1;  // joystick instance id
};

class IDirectInput8A {
 public:
  HRESULT Initialize(void* instance, DWORD version);
  HRESULT CreateDevice(const GUID& guid, IDirectInputDevice8A** out, void* outer);
  HRESULT EnumDevices(DWORD dev_class, LPDIENUMDEVICESCALLBACKA cb, void* context, DWORD flags);
  DWORD Release();
  bool initialized = false;
  int refs = 1;
};

// Stands for CoCreateInstance(CLSID_DirectInput8, ..., IID_IDirectInput8A).
HRESULT DirectInput8Create(IDirectInput8A** out);
// The number of joysticks the system knows (joyGetNumDevs).
UINT joyGetNumDevs();

// --- Win32 keyboard and mouse -----------------------------------------------
// The window layer has the keys it handles itself; these are the rest.
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
// Top bit set while the key (or mouse button) is down.
short GetKeyState(int vk);
BOOL GetKeyboardState(BYTE* keys);  // 256 bytes, 0x80 while down
BOOL GetCursorPos(POINT* p);         // screen pixels
BOOL ScreenToClient(HWND window, POINT* p);

// --- DirectInput key codes ----------------------------------------------------
enum : uint8_t {
  DIK_ESCAPE = 0x01, DIK_1 = 0x02, DIK_0 = 0x0B, DIK_MINUS = 0x0C, DIK_EQUALS = 0x0D, DIK_BACK = 0x0E,
  DIK_TAB = 0x0F, DIK_Q = 0x10, DIK_W = 0x11, DIK_E = 0x12, DIK_R = 0x13, DIK_T = 0x14, DIK_Y = 0x15,
  DIK_U = 0x16, DIK_I = 0x17, DIK_O = 0x18, DIK_P = 0x19, DIK_LBRACKET = 0x1A, DIK_RBRACKET = 0x1B,
  DIK_RETURN = 0x1C, DIK_LCONTROL = 0x1D, DIK_A = 0x1E, DIK_S = 0x1F, DIK_D = 0x20, DIK_F = 0x21,
  DIK_G = 0x22, DIK_H = 0x23, DIK_J = 0x24, DIK_K = 0x25, DIK_L = 0x26, DIK_SEMICOLON = 0x27,
  DIK_APOSTROPHE = 0x28, DIK_GRAVE = 0x29, DIK_LSHIFT = 0x2A, DIK_BACKSLASH = 0x2B, DIK_Z = 0x2C,
  DIK_X = 0x2D, DIK_C = 0x2E, DIK_V = 0x2F, DIK_B = 0x30, DIK_N = 0x31, DIK_M = 0x32, DIK_COMMA = 0x33,
  DIK_PERIOD = 0x34, DIK_SLASH = 0x35, DIK_RSHIFT = 0x36, DIK_MULTIPLY = 0x37, DIK_LMENU = 0x38,
  DIK_SPACE = 0x39, DIK_CAPITAL = 0x3A, DIK_F1 = 0x3B, DIK_F10 = 0x44, DIK_NUMLOCK = 0x45,
  DIK_SCROLL = 0x46, DIK_NUMPAD7 = 0x47, DIK_NUMPAD8 = 0x48, DIK_NUMPAD9 = 0x49, DIK_SUBTRACT = 0x4A,
  DIK_NUMPAD4 = 0x4B, DIK_NUMPAD5 = 0x4C, DIK_NUMPAD6 = 0x4D, DIK_ADD = 0x4E, DIK_NUMPAD1 = 0x4F,
  DIK_NUMPAD2 = 0x50, DIK_NUMPAD3 = 0x51, DIK_NUMPAD0 = 0x52, DIK_DECIMAL = 0x53, DIK_F11 = 0x57,
  DIK_F12 = 0x58, DIK_NUMPADENTER = 0x9C, DIK_RCONTROL = 0x9D, DIK_DIVIDE = 0xB5, DIK_SYSRQ = 0xB7,
  DIK_RMENU = 0xB8, DIK_PAUSE = 0xC5, DIK_HOME = 0xC7, DIK_UP = 0xC8, DIK_PRIOR = 0xC9, DIK_LEFT = 0xCB,
  DIK_RIGHT = 0xCD, DIK_END = 0xCF, DIK_DOWN = 0xD0, DIK_NEXT = 0xD1, DIK_INSERT = 0xD2, DIK_DELETE = 0xD3,
  DIK_LWIN = 0xDB, DIK_RWIN = 0xDC,
};

// --- the input source ---------------------------------------------------------
// SDL devices by default. Tests switch to the scripted source and set keys,
// buttons and the cursor directly; nothing then reads SDL's keyboard or mouse.
void input_script_begin();  // scripted source on, everything released
void input_script_end();    // back to the SDL devices
bool input_scripted();
void input_script_key(uint8_t dik, bool down);
void input_script_mouse(int x, int y);  // client pixels of the main window
void input_script_button(int vk, bool down);  // VK_LBUTTON, VK_RBUTTON, VK_MBUTTON

// The cursor is reported in drawing pixels: SDL's window points times the
// drawable's pixels per point. A test (or a caller that scales the client
// area itself) sets the two sizes here instead; 0 sizes go back to SDL's.
void input_client_scale_set(int client_w, int client_h, int back_w, int back_h);

// The DirectInput key code of an SDL scancode (0 when it has none); exposed
// for the event pump and tests.
uint8_t input_dik_from_scancode(int scancode);

// Controllers through SDL's virtual joystick, for tests: attaches one with
// the given counts and returns its index among the system's joysticks, or -1.
int input_virtual_pad_attach(int axes, int buttons, int hats);
void input_virtual_pad_detach(int index);
void input_virtual_pad_axis(int index, int axis, int16_t value);
void input_virtual_pad_button(int index, int button, bool down);
void input_virtual_pad_hat(int index, int hat, uint8_t sdl_hat_bits);

#include "framework/GameInput.h"

#include <cstring>

#include "base/log.h"
#include "base/sys_save.h"
#include "framework/AppState.h"
#include "framework/GameLog.h"

namespace GameInput {

IDirectInput8A* direct_input = nullptr;
IDirectInputDevice8A* keyboard = nullptr;
PadRecord* pad_records = nullptr;
uint32_t pad_limit = 0;
uint32_t pad_count = 0;
int32_t history_count = 0;
int32_t default_repeat_delay = 0;
int32_t default_repeat_interval = 0;
uint8_t keyboard_to_pad = 0;
uint8_t double_click[3] = {};
uint8_t keyboard_state[256] = {};
DIDEVICEOBJECTDATA key_events[kKeyEvents] = {};
uint32_t key_event_count = 0;
uint32_t key_event_read = 0;
MouseState mouse_state = {};

}  // namespace GameInput

namespace {

using namespace GameInput;

// Settings words the controller update reads.
constexpr int kSysPadMapOff = 544;  // set to 1 at every start: controllers feed no bits
constexpr int kSysRunLog = 548;
constexpr int kSysPadTrace = 552;
constexpr int32_t kDeadZone = 3275;  // about 5 % of 65,535
constexpr int32_t kStickThreshold = 32768;

bool failed(HRESULT hr) { return hr < 0; }

// Engine log, run log and the fatal box for a start-up failure.
bool fail(const char* engine_text, const char* run_text) {
  GameLog::PrintRed("%s", engine_text);
  GameLog::NewLine();
  log_print("%s\n", run_text);
  err_exit(run_text);
}

void clear_states() {
  for (int i = 0; i < kPadRecords; i++) {
    std::memset(&pad_records[i].state, 0, sizeof(PadState));
    for (auto& h : pad_records[i].state.pov) h = 0xFFFFFFFFu;
  }
}

DIOBJECTDATAFORMAT g_pad_objects[84];
DIDATAFORMAT g_pad_format;

void build_pad_format() {
  static const GUID* axes[6] = {&GUID_XAxis, &GUID_YAxis, &GUID_ZAxis, &GUID_RxAxis, &GUID_RyAxis, &GUID_RzAxis};
  static const DWORD aspects[4] = {DIDOI_ASPECTPOSITION, DIDOI_ASPECTVELOCITY, DIDOI_ASPECTACCEL, DIDOI_ASPECTFORCE};
  const DWORD axis_type = DIDFT_AXIS | DIDFT_ANYINSTANCE | DIDFT_OPTIONAL;
  int n = 0;
  for (int a = 0; a < 4; a++)
    for (int i = 0; i < 6; i++) g_pad_objects[n++] = {axes[i], DWORD(24 * a + 4 * i), axis_type, aspects[a]};
  for (int a = 0; a < 4; a++)
    for (int i = 0; i < 2; i++) g_pad_objects[n++] = {&GUID_Slider, DWORD(96 + 4 * i), axis_type, aspects[a]};
  for (int i = 0; i < 4; i++)
    g_pad_objects[n++] = {&GUID_POV, DWORD(104 + 4 * i), DIDFT_POV | DIDFT_ANYINSTANCE | DIDFT_OPTIONAL, 0};
  for (int i = 0; i < 48; i++)
    g_pad_objects[n++] = {&GUID_Button, DWORD(120 + i), DIDFT_BUTTON | DIDFT_ANYINSTANCE | DIDFT_OPTIONAL, 0};
  g_pad_format = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_ABSAXIS, sizeof(PadState), 84, g_pad_objects};
}

DIOBJECTDATAFORMAT g_key_objects[256];
DIDATAFORMAT g_key_format;

void build_key_format() {
  for (int i = 0; i < 256; i++)
    g_key_objects[i] = {&GUID_Key, DWORD(i), DIDFT_MAKEINSTANCE(DWORD(i)) | DIDFT_BUTTON | DIDFT_OPTIONAL, 0};
  g_key_format = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_RELAXIS, 256, 256, g_key_objects};
}

void release_pad(PadRecord& r) {
  if (!r.device) return;
  r.device->Unacquire();
  r.device->Release();
  r.device = nullptr;
}

// Step 3 of the controller start-up for one created controller.
void setup_pad(uint32_t i) {
  PadRecord& r = pad_records[i];
  GameLog::Print("　　　デバイス番号　[ %d ]", int(i));
  GameLog::NewLine();
  if (failed(r.device->SetDataFormat(&g_pad_format))) {
    GameLog::PrintRed("　　　エラー : ジョイスティック データフォーマットの設定に失敗");
    log_print("　　　エラー : ジョイスティック データフォーマットの設定に失敗%d個目\n", int(i + 1));
    return release_pad(r);
  }
  if (failed(r.device->SetCooperativeLevel(g_app_state.main_window, DISCL_EXCLUSIVE | DISCL_FOREGROUND))) {
    GameLog::PrintRed("　　　エラー : ジョイスティック 協調レベルの設定に失敗");
    log_print("　　　エラー : ジョイスティック 協調レベルの設定に失敗\n");
    return release_pad(r);
  }
  DIDEVICEINSTANCEA info{};
  DIDEVCAPS caps{};
  r.device->GetDeviceInfo(&info);
  r.device->GetCapabilities(&caps);
  r.polled = (caps.dwFlags & (DIDC_POLLEDDEVICE | DIDC_POLLEDDATAFORMAT)) != 0;
  r.force_feedback = (caps.dwFlags & DIDC_FORCEFEEDBACK) != 0;
  GameLog::Print("　　　%s", info.tszProductName);
  GameLog::Print("　　　%d軸 %dボタン %dPov", int(caps.dwAxes), int(caps.dwButtons), int(caps.dwPOVs));
  GameLog::Print("　　　ForceFeedback　[ %s ]", r.force_feedback ? "YES" : "NO");
  GameLog::Print("　　　Polling　[ %s ]", r.polled ? "YES" : "NO");
  r.centre_x = r.centre_y = r.centre_z = r.centre_rx = r.centre_ry = r.centre_rz = 0;
  r.half_x = r.half_y = r.half_z = r.half_rx = r.half_ry = r.half_rz = 65535;
  if (failed(r.device->EnumObjects(EnumAxesCallback, &r, DIDFT_AXIS))) {
    GameLog::PrintRed("　　　エラー : ジョイスティック 軸の列挙に失敗");
    log_print("　　　エラー : ジョイスティック 軸の列挙に失敗\n");
    return release_pad(r);
  }
  if (r.device) r.device->Acquire();
}

// The logged name of an axis object, with its centre and half-range fields.
struct AxisSlot {
  const GUID* guid;
  const char* name;
  int32_t PadRecord::*centre;
  int32_t PadRecord::*half;
  uint8_t PadRecord::*present;
};
const AxisSlot kAxes[6] = {
    {&GUID_XAxis, "　　　Ｘ軸　　　       ", &PadRecord::centre_x, &PadRecord::half_x, &PadRecord::has_x},
    {&GUID_YAxis, "　　　Ｙ軸　　　       ", &PadRecord::centre_y, &PadRecord::half_y, &PadRecord::has_y},
    {&GUID_ZAxis, "　　　Ｚ軸　　　     　", &PadRecord::centre_z, &PadRecord::half_z, &PadRecord::has_z},
    {&GUID_RxAxis, "　　　Ｘ軸を中心とする回転 ", &PadRecord::centre_rx, &PadRecord::half_rx, &PadRecord::has_rx},
    {&GUID_RyAxis, "　　　Ｙ軸を中心とする回転 ", &PadRecord::centre_ry, &PadRecord::half_ry, &PadRecord::has_ry},
    {&GUID_RzAxis, "　　　Ｚ軸を中心とする回転 ", &PadRecord::centre_rz, &PadRecord::half_rz, &PadRecord::has_rz},
};

void read_pad(PadRecord& r) {
  for (int a = 0; a < 6; a++) r.raw_axes[a] = r.state.axis[a];
  const int32_t PadRecord::*centres[6] = {&PadRecord::centre_x,  &PadRecord::centre_y,  &PadRecord::centre_z,
                                          &PadRecord::centre_rx, &PadRecord::centre_ry, &PadRecord::centre_rz};
  const int32_t PadRecord::*halves[6] = {&PadRecord::half_x,  &PadRecord::half_y,  &PadRecord::half_z,
                                         &PadRecord::half_rx, &PadRecord::half_ry, &PadRecord::half_rz};
  for (int a = 0; a < 6; a++) r.state.axis[a] = RescaleAxis(r.raw_axes[a], r.*centres[a], r.*halves[a]);
  for (auto& h : r.state.pov) h = (h & 0xFFFF) == 0xFFFF ? 0xFFFFFFFFu : h / 100;
  for (auto& b : r.state.button) b = (b & 0x80) ? 1 : 0;
}

uint64_t bit(int n) { return uint64_t(1) << n; }

uint64_t stick_bits(int32_t vertical, int32_t horizontal, bool has_vertical, int first_bit) {
  uint64_t b = 0;
  if (has_vertical && vertical < -kStickThreshold) b |= bit(first_bit);
  if (has_vertical && vertical > kStickThreshold) b |= bit(first_bit + 1);
  if (horizontal < -kStickThreshold) b |= bit(first_bit + 2);
  if (horizontal > kStickThreshold) b |= bit(first_bit + 3);
  return b;
}

uint64_t hat_bits(int32_t hat) {
  switch (hat) {
    case 0: return PAD_UP;
    case 45: return PAD_UP | PAD_RIGHT;
    case 90: return PAD_RIGHT;
    case 135: return PAD_DOWN | PAD_RIGHT;
    case 180: return PAD_DOWN;
    case 225: return PAD_DOWN | PAD_LEFT;
    case 270: return PAD_LEFT;
    case 315: return PAD_UP | PAD_LEFT;
    default: return 0;
  }
}

void trace_pad(int index, const PadRecord& r) {
  const LONG* v = r.state.axis;  // the 24 axis values: position, velocity, acceleration, force
  const int32_t* w = r.raw_axes;
  log_print(
      "pad %d : %d %d %d: %d %d %d: %d %d %d: %d %d %d: %d %d %d: %d %d %d: %d %d %d: %d %d %d : %d %d %d %d %d "
      "%d\n",
      index, v[0], v[1], v[2], v[3], v[4], v[5], r.state.vel[0], r.state.vel[1], r.state.vel[2], r.state.vel[3],
      r.state.vel[4], r.state.vel[5], r.state.accel[0], r.state.accel[1], r.state.accel[2], r.state.accel[3],
      r.state.accel[4], r.state.accel[5], r.state.force[0], r.state.force[1], r.state.force[2], r.state.force[3],
      r.state.force[4], r.state.force[5], w[0], w[1], w[2], w[3], w[4], w[5]);
}

// Step 6.2: the controller's own bits.
uint64_t device_bits(int index, const PadRecord& r) {
  const LONG* a = r.state.axis;
  uint64_t b = stick_bits(a[1], a[0], true, 0) | stick_bits(a[1], a[0], true, PAD_STICK1_BIT);
  bool has_a = r.has_rx && r.has_ry, has_b = r.has_z && r.has_rz;
  int32_t vertical = a[5], horizontal = a[2];
  bool has_vertical = true;
  if (has_a && (!has_b || (a[5] == 0 && a[2] == 0))) vertical = a[4], horizontal = a[3];
  else if (has_a && a[5] == 0) has_vertical = false;
  b |= stick_bits(vertical, horizontal, has_vertical, PAD_STICK2_BIT);
  if (sys_save_i32(kSysRunLog) && sys_save_i32(kSysPadTrace)) trace_pad(index, r);
  for (int k = 0; k < kPadButtons; k++) {
    int idx = r.button_index[k];
    if (idx >= 0 && idx < 48 && r.state.button[idx]) b |= bit(PAD_BUTTON_BIT + k);
  }
  if (r.hat_to_direction) b |= hat_bits(int32_t(r.state.pov[0]));
  return b;
}

uint64_t key_bits(const PadRecord& r) {
  uint64_t b = 0;
  for (int k = 0; k < 4 + kPadButtons; k++) {
    int code = r.key_table[k];
    if (code > 0 && code < 256 && keyboard_state[code] == 1) b |= bit(k);
  }
  return b;
}

// Step 6.5: key repeat for bits 0..51.
void update_repeat(PadRecord& r) {
  for (int b = 0; b < kPadRepeatBits; b++) {
    if (!(r.held & bit(b))) {
      r.repeat_count[b] = 0;
      continue;
    }
    bool own = r.repeat_delay[b] || r.repeat_interval[b];
    int32_t delay = own ? r.repeat_delay[b] : default_repeat_delay;
    int32_t interval = own ? r.repeat_interval[b] : default_repeat_interval;
    int32_t n = r.repeat_count[b];
    // An interval of 0 or less repeats no further rather than divide by it.
    if (n == 0 || (interval > 0 && n > delay && n % interval == 0)) r.repeat |= bit(b);
    r.repeat_count[b] = n + 1;
  }
}

}  // namespace

namespace GameInput {

int32_t RescaleAxis(int32_t raw, int32_t centre, int32_t half_range) {
  if (half_range == 0) return 0;  // a one-value axis has no travel
  int64_t v = (int64_t(raw) - centre) * 65535 / half_range;
  if (v >= -kDeadZone && v <= kDeadZone) return 0;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return int32_t(v);
}

const DIDATAFORMAT* PadDataFormat() {
  if (!g_pad_format.dwNumObjs) build_pad_format();
  return &g_pad_format;
}

bool Initialize() {
  GameLog::PrintHeading("GameInputクラスの初期化");
  pad_records = static_cast<PadRecord*>(MemAllocZero(sizeof(PadRecord) * kPadRecords));
  if (!pad_records) return fail("　エラー : ジョイスティック用メモリ確保に失敗", "　エラー : ジョイスティック用メモリ確保に失敗");
  if (failed(DirectInput8Create(&direct_input))) {
    GameLog::PrintRed("　エラー : DirectInputオブジェクトの生成に失敗");
    GameLog::PrintRed("　　[ DirectX9.0c以降をインストールしてください ]");
    return fail("　エラー : DirectInputオブジェクトの生成に失敗",
                "　エラー : DirectInputオブジェクトの生成に失敗\n　　[ DirectX9.0c以降をインストールしてください ]");
  }
  if (failed(direct_input->Initialize(nullptr, 0x0800)))
    return fail("　エラー : DirectInputオブジェクトの初期化に失敗２", "　エラー : DirectInputオブジェクトの初期化に失敗２");
  return CreateKeyboard() && CreateJoysticks();
}

bool CreateKeyboard() {
  if (failed(direct_input->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr)))
    return fail("　　エラー : キーボードデバイスの生成に失敗", "　　エラー : キーボードデバイスの生成に失敗");
  build_key_format();
  if (failed(keyboard->SetDataFormat(&g_key_format)))
    return fail("　　エラー : データフォーマットの設定に失敗", "　　エラー : キーボード　データフォーマットの設定に失敗");
  if (failed(keyboard->SetCooperativeLevel(g_app_state.main_window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND)))
    return fail("　　エラー : 協調レベルの設定に失敗", "　　エラー : キーボード　協調レベルの設定に失敗");
  if (failed(keyboard->SetProperty(DIPROP_BUFFERSIZE, DIPH_DEVICE, kKeyEvents)))
    return fail("　　エラー : プロパティの設定に失敗", "　　エラー : キーボード　プロパティの設定に失敗");
  DIDEVCAPS caps{};
  keyboard->GetCapabilities(&caps);
  GameLog::Print("　　%dキー キーボード", int(caps.dwButtons));
  GameLog::NewLine();
  keyboard->Acquire();
  return true;
}

bool CreateJoysticks() {
  pad_limit = joyGetNumDevs();
  if (pad_limit > kPadRecords) pad_limit = kPadRecords;
  pad_count = 0;
  PadDataFormat();
  if (failed(direct_input->EnumDevices(DI8DEVCLASS_GAMECTRL, EnumDevicesCallback, nullptr, DIEDFL_ATTACHEDONLY))) {
    for (int i = 0; i < kPadRecords; i++) release_pad(pad_records[i]);
    return fail("　　エラー : ジョイスティックデバイスの列挙に失敗", "　　エラー : ジョイスティックデバイスの列挙に失敗");
  }
  for (uint32_t i = 0; i < pad_count; i++) setup_pad(i);
  return true;
}

BOOL EnumDevicesCallback(const DIDEVICEINSTANCEA* instance, void*) {
  if (pad_count >= pad_limit) return DIENUM_STOP;
  if (failed(direct_input->CreateDevice(instance->guidInstance, &pad_records[pad_count].device, nullptr)))
    return DIENUM_STOP;
  pad_count++;
  return pad_count < pad_limit ? DIENUM_CONTINUE : DIENUM_STOP;
}

BOOL EnumAxesCallback(const DIDEVICEOBJECTINSTANCEA* object, void* record) {
  PadRecord& r = *static_cast<PadRecord*>(record);
  DIPROPRANGE range{};
  if (failed(r.device->GetProperty(DIPROP_RANGE, DIPH_BYID, object->dwType, &range))) {
    release_pad(r);
    GameLog::PrintRed("　　　軸データ取得に失敗");
    return DIENUM_STOP;
  }
  for (const AxisSlot& a : kAxes)
    if (object->guidType == *a.guid) {
      r.*a.present = 1;
      r.*a.centre = int32_t((int64_t(range.lMin) + range.lMax) / 2);
      r.*a.half = int32_t(int64_t(range.lMax) - r.*a.centre);
      GameLog::Print("%s", a.name);
      GameLog::Print("　　　( %d ～ %d )", int(range.lMin), int(range.lMax));
      return DIENUM_CONTINUE;
    }
  const GUID& g = object->guidType;
  if (g == GUID_Slider) r.has_slider = 1, GameLog::Print("　　　スライダ軸　　　 ");
  else if (g == GUID_Button) r.has_button = 1, GameLog::Print("　　　謎 %d", int(object->dwType));
  else if (g == GUID_Key) r.has_key = 1, GameLog::Print("　　　謎 %d", int(object->dwType));
  else if (g == GUID_POV) r.has_hat = 1, GameLog::Print("　　　視点インジケータ     ");
  else if (g == GUID_Unknown) r.has_unknown = 1, GameLog::Print("　　　確定できない");
  else GameLog::Print("　　　謎 %d", int(object->dwType));
  return DIENUM_CONTINUE;
}

void Release() {
  GameLog::PrintHeading("GameInputクラスの解放");
  if (pad_records)
    for (uint32_t i = 0; i < pad_limit; i++)
      if (pad_records[i].device) {
        release_pad(pad_records[i]);
        GameLog::Print("ジョイスティック用デバイスの解放 [ %d ]", int(i));
      }
  if (keyboard) {
    keyboard->Unacquire();
    keyboard->Release();
    keyboard = nullptr;
    GameLog::Print("キーボード用デバイスの解放");
  }
  if (direct_input) {
    direct_input->Release();
    direct_input = nullptr;
    GameLog::Print("DirectInputオブジェクトの解放");
  }
  MemFree(pad_records);
  pad_records = nullptr;
  pad_limit = pad_count = 0;
}

void Update() {
  UpdateJoysticks();
  UpdateKeyboard();
  if (keyboard) {
    key_event_count = kKeyEvents;
    if (failed(keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), key_events, &key_event_count, 0))) {
      keyboard->Acquire();
      key_event_count = 0;
    }
    key_event_read = 0;
  }
  UpdateMouse();
}

void UpdateJoysticks() {
  for (uint32_t i = 0; pad_records && i < pad_count; i++) {
    PadRecord& r = pad_records[i];
    if (!r.device) {
      clear_states();
      continue;
    }
    if (r.polled) r.device->Poll();
    if (failed(r.device->GetDeviceState(sizeof(PadState), &r.state))) {
      r.device->Acquire();
      clear_states();
      continue;
    }
    read_pad(r);
  }
}

void UpdateKeyboard() {
  if (keyboard && !failed(keyboard->GetDeviceState(256, keyboard_state))) {
    for (auto& k : keyboard_state) k = (k & 0x80) ? 1 : 0;
    return;
  }
  if (keyboard) keyboard->Acquire();
  std::memset(keyboard_state, 0, sizeof keyboard_state);
}

void UpdateMouse() {
  MouseState& m = mouse_state;
  static const int vks[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  uint8_t* downs[3] = {&m.left_down, &m.right_down, &m.middle_down};
  int32_t* states[3] = {&m.left_state, &m.right_state, &m.middle_state};
  uint8_t* dbls[3] = {&m.left_dbl, &m.right_dbl, &m.middle_dbl};
  for (int i = 0; i < 3; i++) {
    bool now = (GetKeyState(vks[i]) & 0x8000) != 0;
    *states[i] = (*downs[i] ? 1 : 0) + (now ? 2 : 0);
    *dbls[i] = double_click[i];
    double_click[i] = 0;
    *downs[i] = now;
  }
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(g_app_state.main_window, &p);
  m.dx = p.x - m.x;
  m.dy = p.y - m.y;
  m.x = p.x;
  m.y = p.y;
}

void UpdatePadHistory() {
  for (int32_t i = 0; pad_records && i < history_count && i < kPadRecords; i++) {
    PadRecord& r = pad_records[i];
    r.bits_before = r.bits_now;
    r.bits_now = 0;
    if (r.device && sys_save_i32(kSysPadMapOff) == 0) r.bits_now |= device_bits(i, r);
    if (keyboard_to_pad) r.bits_now |= key_bits(r);
    r.pressed = r.bits_now & ~r.bits_before;
    r.released = r.bits_before & ~r.bits_now;
    r.held = r.bits_now & r.bits_before;
    r.repeat = 0;
    update_repeat(r);
    r.pressed &= ~r.suppress;
    r.released &= ~r.suppress;
    r.held &= ~r.suppress;
    r.repeat &= ~r.suppress;
  }
}

}  // namespace GameInput

void game_input_double_click(int button) {
  if (button >= 0 && button < 3) GameInput::double_click[button] = 1;
}

void game_input_wheel(int16_t delta) { GameInput::mouse_state.wheel_total += delta; }

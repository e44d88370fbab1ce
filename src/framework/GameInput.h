// Keyboard, controllers and mouse, polled once per frame into static
// records that the game reads directly. Pad record 0 also carries the
// keyboard through the key table, so it holds the game's keys whether a
// controller is attached or not.
#pragma once
#include <cstdint>

#include "platform/dinput.h"

inline constexpr int kPadRecords = 16;
inline constexpr int kPadButtons = 24;
inline constexpr int kPadRepeatBits = 52;
inline constexpr int kKeyEvents = 32;

using PadState = DIPADSTATE;  // axes rescaled, hats in degrees or -1, buttons 0/1

struct MouseState {
  int32_t x, y;         // client pixels of the main window
  int32_t wheel_total;  // sum of the wheel deltas, 120 a notch; never reset
  int32_t dx, dy;
  uint8_t left_down, right_down, middle_down;
  uint8_t left_dbl, right_dbl, middle_dbl;  // 1 for the update after a double-click
  int32_t left_state, right_state, middle_state;  // 0 up, 1 released, 2 pressed, 3 held
};

struct PadRecord {
  PadState state;
  int32_t centre_x, centre_y, centre_z;
  int32_t half_x, half_y, half_z;
  int32_t centre_rx, centre_ry, centre_rz;
  int32_t half_rx, half_ry, half_rz;
  IDirectInputDevice8A* device;
  uint64_t suppress;
  uint64_t pressed, released, held, repeat;
  uint64_t bits_now, bits_before;
  int32_t repeat_count[kPadRepeatBits];
  int32_t button_index[kPadButtons];
  int32_t key_table[4 + kPadButtons];  // DIK codes: up, down, left, right, buttons 0..23
  int32_t raw_axes[6];
  int32_t repeat_delay[kPadRepeatBits];     // 0 with interval 0: the defaults
  int32_t repeat_interval[kPadRepeatBits];
  uint8_t has_x, has_y, has_z, has_rx, has_ry, has_rz, has_slider, has_button, has_key, has_hat, has_unknown;
  uint8_t hat_to_direction;
  uint8_t polled;
  uint8_t force_feedback;
};

// Bits of the pad word.
inline constexpr uint64_t PAD_UP = 0x1, PAD_DOWN = 0x2, PAD_LEFT = 0x4, PAD_RIGHT = 0x8;
inline constexpr int PAD_BUTTON_BIT = 4;
inline constexpr int PAD_STICK1_BIT = 44;  // up, down, left, right
inline constexpr int PAD_STICK2_BIT = 48;

namespace GameInput {

extern IDirectInput8A* direct_input;
extern IDirectInputDevice8A* keyboard;
extern PadRecord* pad_records;  // kPadRecords, null when not started
extern uint32_t pad_limit;
extern uint32_t pad_count;
extern int32_t history_count;
extern int32_t default_repeat_delay;
extern int32_t default_repeat_interval;
extern uint8_t keyboard_to_pad;
extern uint8_t double_click[3];  // left, right, middle; set by the window procedure
extern uint8_t keyboard_state[256];
extern DIDEVICEOBJECTDATA key_events[kKeyEvents];
extern uint32_t key_event_count;
extern uint32_t key_event_read;
extern MouseState mouse_state;

bool Initialize();
void Release();
void Update();
void UpdatePadHistory();
bool CreateKeyboard();
bool CreateJoysticks();
BOOL EnumDevicesCallback(const DIDEVICEINSTANCEA* instance, void* context);
BOOL EnumAxesCallback(const DIDEVICEOBJECTINSTANCEA* object, void* record);
void UpdateJoysticks();
void UpdateKeyboard();
void UpdateMouse();

// Rescales one position axis around its centre with the 5 % dead zone.
int32_t RescaleAxis(int32_t raw, int32_t centre, int32_t half_range);
// The data format of PadState, 84 objects.
const DIDATAFORMAT* PadDataFormat();

}  // namespace GameInput

// The window procedure's share of the mouse: double-click messages and
// wheel notches.
void game_input_double_click(int button);  // 0 left, 1 right, 2 middle
void game_input_wheel(int16_t delta);

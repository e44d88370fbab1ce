// The input mapping: the framework's device records turned, once a frame,
// into the few words every screen reads. Screens never look at devices: a
// confirm is input_trg & INPUT_DECIDE, a step back input_trg & INPUT_CANCEL.
#pragma once
#include <cstdint>

// Game bits of input_trg, input_rep and input_on.
inline constexpr uint32_t INPUT_UP = 0x1, INPUT_DOWN = 0x2, INPUT_LEFT = 0x4, INPUT_RIGHT = 0x8;
inline constexpr uint32_t INPUT_WHEEL_UP = 0x10, INPUT_WHEEL_DOWN = 0x20;  // away from / toward the user
inline constexpr uint32_t INPUT_MBUTTON = 0x40, INPUT_ALT = 0x80, INPUT_MOVED = 0x100;
inline constexpr uint32_t INPUT_LBUTTON = 0x200, INPUT_RBUTTON = 0x400;
inline constexpr uint32_t INPUT_ESCAPE = 0x800, INPUT_RETURN = 0x1000, INPUT_TAB = 0x2000;
inline constexpr uint32_t INPUT_CTRL = 0x4000, INPUT_SHIFT = 0x8000;
inline constexpr uint32_t INPUT_BUTTON0 = 0x10000;  // game button k: INPUT_BUTTON0 << k, k = 0..7 (Z X C V F G H J)
inline constexpr uint32_t INPUT_STICK2_UP = 0x10000000;  // second stick: up, down, left, right
inline constexpr uint32_t INPUT_DECIDE = 0x11200;  // button 0, Return, left button
inline constexpr uint32_t INPUT_CANCEL = 0x20c00;  // button 1, Escape, right button

// Bits of fkey_trg.
inline constexpr uint32_t FKEY_PAGEUP = 0x1, FKEY_PAGEDOWN = 0x2;
inline constexpr uint32_t FKEY_Q = 0x10, FKEY_W = 0x20, FKEY_E = 0x40, FKEY_A = 0x80, FKEY_S = 0x100, FKEY_D = 0x200;
inline constexpr uint32_t FKEY_F1 = 0x100000;  // F(n+1): FKEY_F1 << n, n = 0..11

extern uint32_t input_trg;  // newly pressed this frame
extern uint32_t input_rep;  // firing by key repeat this frame
extern uint32_t input_on;   // held
extern uint32_t fkey_trg;   // function-key bits newly pressed this frame
extern int32_t mouse_x, mouse_y;  // cursor on the 1280x720 screen
extern int32_t mouse_raw_y;       // cursor y in client pixels
extern int32_t mouse_wheel_add;   // wheel change since the last frame, 120 a notch
extern int32_t key_mode;          // 1 keys, 0 mouse

// A capture takes the next key or pad bit pressed (state 1 armed, 2 taken).
struct input_capture {
  int32_t state;
  int32_t code;
};
extern input_capture key_capture;  // a virtual-key code
extern input_capture pad_capture;  // a pad bit 4..19

// For each Windows virtual-key code the DirectInput code of the key that
// makes it on a Japanese 106/109-key keyboard; 0 where there is none.
extern const uint8_t* const vk_dik_table;  // 256 entries

// Once, after the framework has started: pad record 0's key table, repeat
// timings and the keyboard-to-pad switch.
void input_init();
// Every frame in which the window is active.
void input_ctrl();
// The client pixel that the cursor must be at to stand on point (x, y) of
// the 1280x720 screen: the reverse of the cursor mapping.
void input_client_point(int32_t x, int32_t y, int32_t* cx, int32_t* cy);

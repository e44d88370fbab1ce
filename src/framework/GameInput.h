// Keyboard, mouse and controllers. The least form: the window procedure's
// double-click flags and wheel accumulator, read and cleared once per
// frame; devices come with the input layer.
#pragma once
#include <cstdint>

struct MouseMessages {
  bool dbl_left;
  bool dbl_right;
  bool dbl_middle;
  int32_t wheel;
};
// Written by the window procedure.
extern MouseMessages g_mouse_messages;

namespace GameInput {
bool Initialize();
void Update();
void UpdatePadHistory();
void Release();
// This frame's copy of the window procedure's mouse messages.
const MouseMessages& Frame();
}  // namespace GameInput

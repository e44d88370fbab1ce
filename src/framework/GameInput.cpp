/*
 * Gives a frame its own copy of the mouse messages gathered since the previous Update, then clears
 * the gathering side.
 */
#include "framework/GameInput.h"

MouseMessages g_mouse_messages{};

namespace {
MouseMessages g_frame{};
}

namespace GameInput {

bool Initialize() { return true; }

void Update() {
  g_frame = g_mouse_messages;
  g_mouse_messages = MouseMessages{};
}

void UpdatePadHistory() {}
void Release() { g_frame = MouseMessages{}; }
const MouseMessages& Frame() { return g_frame; }

}  // namespace GameInput

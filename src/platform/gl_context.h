// The OpenGL 3.3 core context on a window, the least the device layer needs
// to show frames: create, clear, swap, destroy.
#pragma once
#include "platform/win32_types.h"
#include "platform/window.h"

bool gl_context_create(HWND hwnd);
void gl_context_clear(float r, float g, float b, float a);
void gl_context_swap();
void gl_context_destroy();
bool gl_context_exists();
// The GL_RENDERER text of the context, empty without one.
const char* gl_context_renderer();

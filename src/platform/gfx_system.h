// The system load: the graphics library is looked up by its Windows file
// and entry-point names, so a missing or broken one is reported as such.
#pragma once
#include "platform/d3d9_api.h"

using GfxModule = void*;
using Direct3DCreate9Fn = IDirect3D9* (*)(UINT);

GfxModule gfx_load_library(const char* name);
void* gfx_get_proc(GfxModule module, const char* name);
void gfx_free_library(GfxModule module);

// How a window handle reaches its SDL window (an SDL_Window*). Without a
// resolver it is the window layer's window_sdl.
using GfxWindowResolver = void* (*)(HWND);
void gfx_set_window_resolver(GfxWindowResolver resolver);

// Draws the frame the device of this SDL window presented last into the
// window's bound framebuffer again, without showing it (a modal dialog's
// backdrop); false when the window presented nothing.
bool gfx_window_repaint(void* sdl_window);

// The SDL window is about to be destroyed: every device drawing into it
// finishes its work and closes its context first (lost from then on).
void gfx_window_closing(void* sdl_window);
// Before the video system shuts down: every context still open is closed.
void gfx_close_all_contexts();

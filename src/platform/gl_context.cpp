/*
 * Keeps one OpenGL context, its window and the GL entry points it needs in state shared by the
 * functions below. gl_context_create comes first; without a context, clear and swap do nothing and
 * the renderer text is empty. A frame is a clear followed by a swap.
 */
#include "platform/gl_context.h"

#include <SDL2/SDL.h>

namespace {

using ClearColorFn = void (*)(float, float, float, float);
using ClearFn = void (*)(unsigned);
using GetStringFn = const unsigned char* (*)(unsigned);
constexpr unsigned kColorBufferBit = 0x4000;
constexpr unsigned kRenderer = 0x1F01;

SDL_Window* g_window = nullptr;
SDL_GLContext g_context = nullptr;
ClearColorFn g_clear_color = nullptr;
ClearFn g_clear = nullptr;
GetStringFn g_get_string = nullptr;

}  // namespace

bool gl_context_create(HWND hwnd) {
  // While a context exists the window passed in is ignored: gl_context_destroy has to run before
  // another window can be used.
  if (g_context) return true;
  g_window = static_cast<SDL_Window*>(window_sdl(hwnd));
  if (!g_window) return false;
  // SDL applies these to the next context it creates, so they have to come before
  // SDL_GL_CreateContext.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the device has no depth buffer
  g_context = SDL_GL_CreateContext(g_window);
  if (!g_context) return false;
  // Looked up after creation, when the new context is current.
  g_clear_color = reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor"));
  g_clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));
  g_get_string = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
  // Pacing is the frame clock's; the swap must not wait for the display.
  SDL_GL_SetSwapInterval(0);
  // glGetString may be missing: the renderer text is then empty.
  return g_clear_color && g_clear;
}

void gl_context_clear(float r, float g, float b, float a) {
  if (!g_context) return;
  g_clear_color(r, g, b, a);
  g_clear(kColorBufferBit);
}

void gl_context_swap() {
  if (g_context) SDL_GL_SwapWindow(g_window);
}

void gl_context_destroy() {
  if (g_context) SDL_GL_DeleteContext(g_context);
  g_context = nullptr;
  g_window = nullptr;
}

bool gl_context_exists() { return g_context != nullptr; }

const char* gl_context_renderer() {
  if (!g_context || !g_get_string) return "";
  const unsigned char* s = g_get_string(kRenderer);
  return s ? reinterpret_cast<const char*>(s) : "";
}

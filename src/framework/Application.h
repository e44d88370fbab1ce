// The application spine: program entry and boot, the main window and its
// procedure, the framework's start and shutdown, the per-frame message pump
// and the frame clock.
#pragma once
#include <cstdint>

#include "platform/registry.h"
#include "platform/window.h"

namespace Application {
int Boot(HINSTANCE instance);
bool RegisterWindowClass();
bool CreateMainWindow();
LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
void InfoBox(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

bool Initialize();
bool Start();
// False when the game must end.
bool PumpMessages(bool run_inactive);
void WaitFrame();
void Shutdown();
int ErrorBox(UINT type, const char* title, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
int64_t GetTime();
void SetScreenMode(bool windowed);
void ToggleFullScreen();
void AdjustWindow();
void ChangeDisplayMode();

// Frames run so far (QM_FRAMES=N ends the run cleanly after N of them).
int64_t FrameCount();
// The frame limit read from QM_FRAMES (0: none); tests may set it.
void SetFrameLimit(int64_t frames);
}  // namespace Application

int WinMain(HINSTANCE instance, HINSTANCE previous, const char* command_line, int show);

// The two maths-library switches read as set: the platform's registry query
// already answers them, so the patch only reports success.
bool PatchRegistryQuery();
LONG HookedRegQueryValueEx(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);

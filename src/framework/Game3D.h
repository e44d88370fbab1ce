// The graphics device. The least form: the device is an OpenGL 3.3 core
// context on the main window that clears to black and swaps on Present;
// adapter survey, state cache and device-loss recovery come with the device
// layer proper.
#pragma once
#include "platform/d3d9.h"

namespace Game3D {
bool Initialize();
bool Start();
IDirect3DDevice9* Device();
// Shows the frame drawn last.
void Present();
void ResetDevice();
void Release();
// The explanation of a result code in one static buffer.
const char* GetErrorText(HRESULT code);
}  // namespace Game3D

// The Japanese explanation of a Direct3D or D3DX result code, as every
// engine error line carries it inside "[ %s ]".
#pragma once
#include <cstddef>

#include "platform/win32_types.h"

const char* d3d_error_text(HRESULT code);
// Copies the text into a caller's buffer (always terminated).
void d3d_error_text_copy(HRESULT code, char* out, size_t size);

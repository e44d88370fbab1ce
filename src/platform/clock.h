// The system tick count in milliseconds since the program started.
#pragma once
#include "platform/win32_types.h"

DWORD GetTickCount();

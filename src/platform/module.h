// Run-time loading of modules, as LoadLibraryA and GetProcAddress do.
// Names ending in ".dll" are looked up under the platform's ending ".so".
#pragma once

using HMODULE = struct HMODULE__*;
using FARPROC = void (*)();

HMODULE LoadLibraryA(const char* file);
FARPROC GetProcAddress(HMODULE module, const char* name);
int FreeLibrary(HMODULE module);

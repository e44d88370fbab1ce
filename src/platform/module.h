// Run-time loading of modules, as LoadLibraryA and GetProcAddress do.
// Names ending in ".dll" are looked up under the platform's ending ".so".
#pragma once

using HMODULE = struct HMODULE__*;
using FARPROC = void (*)();

HMODULE LoadLibraryA(const char* file);
FARPROC GetProcAddress(HMODULE module, const char* name);
int FreeLibrary(HMODULE module);
// Why the last LoadLibraryA returned no module: a file that is missing, not
// a library or cut short (refused before the dynamic loader maps it), or the
// loader's own message. Empty after a load that worked.
const char* module_load_error();

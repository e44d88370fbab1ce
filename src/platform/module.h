// Run-time loading of modules, as LoadLibraryA and GetProcAddress do.
// Names ending in ".dll" are looked up under the platform's ending ".so".
#pragma once

using HMODULE = struct HMODULE__*;
using FARPROC = void (*)();

HMODULE LoadLibraryA(const char* file);
FARPROC GetProcAddress(HMODULE module, const char* name);
int FreeLibrary(HMODULE module);
// A library is first loaded, and each name first looked up, in a child
// process, so that one whose tables are damaged is refused instead of
// faulting in the dynamic loader.
// Why the last LoadLibraryA returned no module: a file that is missing, not
// a library or cut short (refused before the dynamic loader maps it), one
// that faults the loader, or the loader's own message. Empty after a load
// that worked; GetProcAddress sets it when a look-up faults.
const char* module_load_error();

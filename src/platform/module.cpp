#include "platform/module.h"

#include <dlfcn.h>

#include <string>

HMODULE LoadLibraryA(const char* file) {
  if (!file) return nullptr;
  std::string path(file);
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".dll") == 0) path.replace(path.size() - 4, 4, ".so");
  // A name without a folder would search the system's library paths; Windows
  // looks in the program's folders first, so keep it relative to here.
  if (path.find('/') == std::string::npos) path = "./" + path;
  return static_cast<HMODULE>(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  if (!module || !name) return nullptr;
  return reinterpret_cast<FARPROC>(dlsym(module, name));
}

int FreeLibrary(HMODULE module) { return module && dlclose(module) == 0; }

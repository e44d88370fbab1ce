// The registry as the game uses it: a few keys under the current user with
// string and DWORD values, kept in a small file in the user's configuration
// folder ($QM_CONFIG_DIR, else $XDG_CONFIG_HOME/qm, else ~/.config/qm).
#pragma once
#include <cstdint>
#include <string>

#include "platform/win32_types.h"

using HKEY = struct HKEY__*;
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(uintptr_t(0x80000001u)))

inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_MORE_DATA = 234;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

inline constexpr DWORD KEY_QUERY_VALUE = 0x0001;
inline constexpr DWORD KEY_SET_VALUE = 0x0002;
inline constexpr DWORD KEY_READ = 0x20019;
inline constexpr DWORD KEY_WRITE = 0x20006;
inline constexpr DWORD KEY_ALL_ACCESS = 0xF003F;
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

LONG RegCreateKeyExA(HKEY root, const char* sub_key, DWORD reserved, char* class_name, DWORD options,
                     DWORD sam, void* security, HKEY* result, DWORD* disposition);
LONG RegOpenKeyExA(HKEY root, const char* sub_key, DWORD options, DWORD sam, HKEY* result);
// The two maths-library switches "DisablePSGP" and "DisableD3DXPSGP" read as
// the DWORD 1 for a four-byte query, whatever is stored; every other query
// (and any other size) reads the store.
LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegCloseKey(HKEY key);

// The file that holds the values; exposed for tests and diagnostics.
std::string registry_file_path();

// A store whose file could not be read whole (a line out of its form, a
// folder in its place, a file that does not read) is not written over: it
// is kept aside as "registry.bad" (".bad2", ...) and the values that could
// be read are written anew. When it cannot be kept aside, nothing is
// written to it for the rest of the run.
struct RegistryFault {
  std::string path;  // the store's file (host text)
  std::string kept;  // the name it is kept under, "" when it could not be
  int line = 0;      // the first line out of its form, 0 for none
  int error = 0;     // the errno of a file that does not read (EISDIR: a folder)
};
// The fault of a store set aside since the last call, once; false when none.
bool registry_fault_take(RegistryFault* out);

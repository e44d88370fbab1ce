// Win32-shaped basic types used by the layers above the platform.
#pragma once
#include <cstdint>

using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using UINT = uint32_t;
using INT = int32_t;
using HRESULT = int32_t;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Handles and message words of the window layer.
using HANDLE = void*;
using HWND = struct HWND__*;
using HINSTANCE = struct HINSTANCE__*;
using HMENU = struct HMENU__*;
using HICON = struct HICON__*;
using HIMC = struct HIMC__*;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using ATOM = uint16_t;

// Both views share the same eight bytes; on a little-endian machine, QuadPart 0x100000002 reads as
// LowPart 2 and HighPart 1.
union LARGE_INTEGER {
  int64_t QuadPart;
  struct {
    uint32_t LowPart;
    int32_t HighPart;
  } u;
};

inline constexpr HRESULT S_OK = 0;
// Not negative, so it counts as success although it differs from S_OK.
inline constexpr HRESULT S_FALSE = 1;
// The cast makes the value negative, which is how a signed HRESULT marks failure.
inline constexpr HRESULT E_FAIL = int32_t(0x80004005u);

// The result is unsigned: a coordinate of -1 packed by MAKELPARAM comes back as 65535 until cast
// to int16_t.
inline WORD LOWORD(uintptr_t v) { return WORD(v & 0xFFFF); }
// The mask drops bits 32 and up, which a 64-bit WPARAM or LPARAM can carry.
inline WORD HIWORD(uintptr_t v) { return WORD((v >> 16) & 0xFFFF); }

// Object and interface identities.
struct GUID {
  uint32_t Data1;
  uint16_t Data2, Data3;
  uint8_t Data4[8];
};
inline bool operator==(const GUID& a, const GUID& b) {
  for (int i = 0; i < 8; i++)
    if (a.Data4[i] != b.Data4[i]) return false;
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3;
}

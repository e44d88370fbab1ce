// Kernel-shaped services: last-error codes, the module and current folders,
// named mutexes (the single-instance lock), semaphores, threads and COM.
#pragma once
#include <string>

#include "platform/registry.h"
#include "platform/win32_types.h"

// Win32 error numbers the program reports.
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_WRITE_PROTECT = 19;
inline constexpr DWORD ERROR_SHARING_VIOLATION = 32;
inline constexpr DWORD ERROR_HANDLE_DISK_FULL = 39;
inline constexpr DWORD ERROR_FILE_EXISTS = 80;
inline constexpr DWORD ERROR_DISK_FULL = 112;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
inline constexpr DWORD ERROR_BUSY = 170;
inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;
inline constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr DWORD ERROR_IO_DEVICE = 1117;
inline constexpr DWORD ERROR_GEN_FAILURE = 31;

DWORD GetLastError();
void SetLastError(DWORD code);
// The Win32 number for a host errno value (ERROR_GEN_FAILURE when unmapped).
DWORD win32_error_from_errno(int err);
// Sets the last error from the host's errno and returns it.
DWORD set_last_error_from_errno();
// The system's text for an error number, in code page 932.
std::string error_text(DWORD code);

// Folders. Paths accept both separators; names are code page 932.
DWORD GetModuleFileNameA(HINSTANCE module, char* out, DWORD size);
BOOL SetCurrentDirectoryA(const char* path);
DWORD GetCurrentDirectoryA(DWORD size, char* out);
// The executable's own file name without folder ("QM").
std::string module_exe_name();
// Index just past the last '\\' or '/', 0 when there is none.
size_t path_cut(const char* path);

// Waits and handles.
inline constexpr DWORD INFINITE = 0xFFFFFFFFu;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_ABANDONED = 0x80;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

// A named mutex is a lock file in the configuration folder, so it holds
// across processes; the name only picks the file (hex-encoded).
HANDLE CreateMutexA(void* security, BOOL initial_owner, const char* name);
// The folder the lock files of named mutexes are made in (code page 932).
std::string mutex_folder();
BOOL ReleaseMutex(HANDLE mutex);
HANDLE CreateSemaphoreA(void* security, LONG initial, LONG maximum, const char* name);
BOOL ReleaseSemaphore(HANDLE semaphore, LONG count, LONG* previous);
DWORD WaitForSingleObject(HANDLE handle, DWORD ms);
BOOL CloseHandle(HANDLE handle);

HANDLE GetCurrentThread();
DWORD GetCurrentThreadId();
// Pinning is accepted and not applied: on Linux it slows the graphics
// driver's own threads.
DWORD SetThreadIdealProcessor(HANDLE thread, DWORD processor);
uintptr_t SetThreadAffinityMask(HANDLE thread, uintptr_t mask);

// COM has nothing to start here.
inline constexpr DWORD COINIT_APARTMENTTHREADED = 2;
HRESULT CoInitializeEx(void* reserved, DWORD flags);
void CoUninitialize();
int com_init_count();

// Winsock start-up; the host's sockets need none.
struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
};
int WSAStartup(WORD version, WSADATA* data);
int WSACleanup();
int wsa_start_count();

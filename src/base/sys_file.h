// Whole-file input and output in the game folder, the registry value that
// remembers the game folder, and the system name, as the program entry
// uses them; plus the settings record's load.
#pragma once
#include <cstdint>

#include "platform/win32_types.h"

inline constexpr const char* kGamePathKey = "Software\\VELDAMOOR\\QM";

void file_load(const char* name, void* buffer, uint32_t size);
int32_t file_save(const char* name, const void* data, uint32_t size);
int32_t file_chk(const char* name);
void reg_path_set(const char* key, const char* text);
void reg_path_get(const char* key, char* out);
void os_name_get(char* out);

// The full path of the last file used, and the last save's outcome.
const char* file_last_path();
int32_t file_last_save_ok();
DWORD file_last_save_error();

// Reads "QM_SYS.SAV" or creates it with the defaults.
int32_t sys_save_load();
void sys_save_init();

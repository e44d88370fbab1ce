// Whole-file input and output in the game folder, the game-folder
// registry value, file dates and the few facts about the machine that the
// start-up and the environment report need.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/file_io.h"  // file_set_aside

// Opens a path relative to the current folder; '\' and '/' both separate.
FILE* path_fopen(const char* name, const char* mode);

// Where the settings record and the game saves (the ".SAV" files and the
// ".SAV.sum" checks beside them) live: the user's data folder once the
// program entry has chosen it, else the game folder. Every other file stays
// in the game folder.
const char* file_user_folder();
// The entry's choice: $QM_CONFIG_DIR when set, else $XDG_DATA_HOME/qm, else
// ~/.local/share/qm. The folder is made when missing, and such a file of
// the game folder that it lacks is copied in (the original stays). False
// when no folder could be made: the fault, when asked for, then names the
// folder and the errno of the refusal, and no folder is chosen.
struct UserFolderFault {
  std::string folder;  // host text
  int error = 0;       // errno
};
bool file_user_folder_prepare(UserFolderFault* fault = nullptr);
void file_user_folder_set(const char* dir);  // tests; null or "" for none
// Where a file the game writes for the player goes (the run log, the system
// report): the user folder when one was chosen, else the game folder; as a
// host path, and as game-side text (code page 932), each joined with '/'.
std::string file_user_host_path(const char* host_name);
std::string file_user_path(const char* name);
// Where screenshots go: the user folder when $QM_CONFIG_DIR names it, else
// "qm" in the XDG pictures folder (made when missing) when there is one,
// else as file_user_path.
std::string file_picture_path(const char* name);

// Full path of the last file a function below touched (its folder + name).
extern char file_last_path[1024];
extern int32_t file_save_result;  // 1 when the last file_save succeeded
extern uint32_t file_save_error;  // errno of its last failed attempt
extern int32_t file_acl_made;     // an access repair was made in this run

// Reads the file whole into the buffer, which is zeroed first, so a short
// file leaves the rest zero. 1 when read; 0 when missing or not opened (a
// file that does not open is named in a box with the reason); a file that
// opens but cannot be read ends the game with a message naming it.
int32_t file_load(const char* name, void* buf, uint32_t size);
// The same read for files the caller reports on itself: 1 read, 0 missing,
// -1 when it does not open or cannot be read (a folder, a file the user may
// not read), with its errno in *error. No box, nothing ended.
int32_t file_try_load(const char* name, void* buf, uint32_t size, int* error = nullptr);
// Writes a new file beside the old one and renames it over the old, so an
// interrupted save leaves the previous file whole. Ten tries, 120 ms apart,
// with one access repair. 1 when written; a save that fails is named in a
// box.
int32_t file_save(const char* name, const void* data, uint32_t size);
// The same without the box, for a caller that says itself what failed.
int32_t file_save_unboxed(const char* name, const void* data, uint32_t size);
int32_t file_chk(const char* name);
extern uint16_t file_dos_date, file_dos_time;
void file_time_read(const char* name);

struct file_date {
  int32_t year;
  uint8_t day;
  uint8_t month;
  uint8_t second;
  uint8_t minute;
  uint8_t hour;
};
const file_date* file_date_get(const char* name);
// The published FAT layout of a DOS date and time.
file_date file_date_decode(uint16_t dos_date, uint16_t dos_time);
// Gives the owner read and write access to the file again; 1 when set.
int32_t file_acl_set(const char* name);

void reg_path_set(const char* key, const char* text);
// out must hold 256 bytes.
void reg_path_get(const char* key, char* out);
inline constexpr const char* kRegGameKey = "Software\\VELDAMOOR\\QM";

// Per row of the display-mode table, the display settings of the primary
// monitor at 16 and at 32 bits with that row's size.
inline constexpr int kDispModes = 20;
extern int32_t disp_mode_cnt16[kDispModes];
extern int32_t disp_mode_cnt32[kDispModes];
void disp_mode_chk();
// Monitor class of a desktop: 0 16:9, 3 16:10, 6 4:3.
int32_t disp_monitor_class(int32_t w, int32_t h);

void os_name_get(char* out, uint32_t size);
// name and ident hold 1,024 bytes, mhz 64.
void cpu_name_get(char* name, char* ident, char* mhz);

// Tests: the pause between tries, and faults for the next saves.
void file_io_sleep_set(void (*sleep_ms)(uint32_t));
// The next n attempts to open a file for writing, or those after
// `opens_first` more, fail as if denied.
void file_io_fail_opens(int32_t n, int32_t opens_first = 0);
// The next save, or the one after `saves_first` more, stops after its new
// file is written, before the rename, as a crash at that moment would.
void file_io_stop_before_rename(int32_t saves_first = 0);

// The environment report "環境.TXT": system, processor, memory, graphics
// and sound devices, the save identity, a test save of the settings file
// and the folders, in Shift-JIS.
#pragma once
#include <cstdio>

// True when the file was written; false when it cannot be created. Also
// rewrites "QM_SYS.SAV" as its save test.
bool WriteSystemReport(const char* path);

// The graphics sections, each with its heading: 4 (video memory), 6 and 7
// (display modes), 9 to 15 (adapter, modes, formats, capabilities).
void WriteReportGraphics(FILE* report, int section);

// Full paths of the settings file and of the game save last written; the
// save functions record them.
extern char report_system_save_name[1024];
extern char report_game_save_name[1024];

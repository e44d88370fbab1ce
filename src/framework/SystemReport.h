// The environment report "環境.TXT": system, processor, memory, graphics
// and sound devices, the save identity, a test save of the settings file
// and the folders, in Shift-JIS.
#pragma once
#include <cstdio>

// True when the file was written; false when it cannot be created. Also
// rewrites "QM_SYS.SAV" as its save test.
bool WriteSystemReport(const char* path);

// The graphics sections come from the device layer: section 4 (video
// memory) and 6, 7, 9..15 (display modes, adapter, formats, capabilities).
// The writer puts the section's heading and lines; until a device layer
// sets one, each section is its heading alone, as when every Direct3D call
// fails.
using ReportGraphicsWriter = void (*)(FILE* report, int section);
void SetReportGraphicsWriter(ReportGraphicsWriter writer);
// The heading of a graphics section (first line; section 4 has two).
const char* ReportGraphicsHeading(int section);

// Full paths of the settings file and of the game save last written; the
// save functions record them.
extern char report_system_save_name[1024];
extern char report_game_save_name[1024];

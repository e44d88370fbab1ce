// Media files played through a media graph (a playback pipeline of the
// media framework): built for one file, run, stopped, rewound, and asked
// for its events. A graph with a notify window posts WM_USER + 2 to it from
// the message pump when events are waiting, as a filter graph notifies its
// window. Video is not shown; headless runs play into no sound device.
#pragma once
#include <cstdint>

#include "platform/win32_types.h"

struct MediaGraph;

inline constexpr UINT kMediaNotifyMessage = 0x0400 + 2;  // WM_USER + 2
inline constexpr int32_t kMediaEventNone = 0;
inline constexpr int32_t kMediaEventComplete = 1;  // the end of the file
inline constexpr int32_t kMediaEventError = 2;

// Whether the media framework starts on this machine.
bool media_available();
// Null when the framework does not start or the file does not exist.
MediaGraph* media_graph_create(const char* host_path, HWND notify);
void media_graph_release(MediaGraph* graph);
bool media_run(MediaGraph* graph);
void media_stop(MediaGraph* graph);
void media_rewind(MediaGraph* graph);
// The next waiting event, kMediaEventNone when there is none (no waiting).
int32_t media_take_event(MediaGraph* graph);
// Waits up to the given milliseconds for an event; whether one is waiting.
bool media_wait_event(MediaGraph* graph, uint32_t ms);
// Posts the notify message for every graph with events waiting (the pump).
void media_notify_pending();

// CD audio: a drive or a disc image (a .cue sheet with its .bin, and the
// other image kinds the disc library reads) opened as a device with an id,
// its track table, and a range of sectors played through the sound mixer
// (dsound.h) as it is read. At the end of a play the message pump posts
// MM_MCINOTIFY (MCI_NOTIFY_SUCCESSFUL, the device id) to the window the play
// named, as the MCI notifies its callback window.
#pragma once
#include <cstdint>

#include "platform/win32_types.h"

struct CdAudio;

inline constexpr WPARAM kCdNotifySuccessful = 1;  // MCI_NOTIFY_SUCCESSFUL
inline constexpr uint32_t kCdFramesPerSector = 588;  // 2,352 bytes of 16-bit stereo

// The drive or image at the path (null or empty: the machine's default
// drive); null when nothing opens or the disc holds no tracks.
CdAudio* cd_open(const char* source);
// Stops a play in progress and closes the device.
void cd_close(CdAudio* cd);
uint32_t cd_device_id(const CdAudio* cd);
int cd_first_track(const CdAudio* cd);
int cd_last_track(const CdAudio* cd);
// Whether a track of the disc holds sound (not data).
bool cd_track_audio(const CdAudio* cd, int track);
// The first sector of a track; the track after the last gives the lead-out.
// False for a track the disc does not have.
bool cd_track_start(const CdAudio* cd, int track, uint32_t* sector);
// Plays the sectors [from, to) from their start; false when the range is
// empty or outside the disc. A play in progress is stopped first.
bool cd_play(CdAudio* cd, uint32_t from, uint32_t to, HWND notify);
void cd_stop(CdAudio* cd);
// Whether a play has started and not yet reached its end or been stopped.
bool cd_playing(const CdAudio* cd);
// Posts the notification of every play that has ended since (the pump).
void cd_notify_pending();

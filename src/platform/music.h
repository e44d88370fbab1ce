// Music through a software synthesiser with the General MIDI sound font: a
// loader (the synthesiser's settings and the sound font found on this
// machine), performances (one synthesiser each, heard through the sound
// device unless the run is headless) and segments (Standard MIDI Files
// held in memory). Every function takes a null object and does nothing.
#pragma once
#include <cstdint>

struct MusicLoader;
struct MusicPerformance;
struct MusicSegment;

// Null when the machine has no synthesiser or no General MIDI sound font.
MusicLoader* music_loader_create();
void music_loader_release(MusicLoader* loader);

MusicPerformance* music_performance_create(MusicLoader* loader);
void music_performance_release(MusicPerformance* performance);

// A copy of the data; null when it is no Standard MIDI File.
MusicSegment* music_segment_create(const void* data, uint32_t size);
void music_segment_release(MusicSegment* segment);

// Starts the segment from its beginning on the performance, once or looping.
bool music_play(MusicPerformance* performance, const MusicSegment* segment, bool loop);
void music_stop(MusicPerformance* performance);
bool music_playing(const MusicPerformance* performance);

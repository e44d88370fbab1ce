/*
 * Plays Standard MIDI data through FluidSynth. A loader picks a sound font, a performance is built
 * from it with its own settings, synthesiser and audio driver, and each start hands a segment's
 * bytes to a new player on that synthesiser. A performance holds at most one player, so starting a
 * segment ends the one before it. The driver pulls its sound from the synthesiser, so teardown
 * runs from the player to the settings.
 */
#include "platform/music.h"

#include <fluidsynth.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/window.h"

struct MusicLoader {
  std::string font;
};

struct MusicPerformance {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_audio_driver_t* driver = nullptr;
  fluid_player_t* player = nullptr;
};

struct MusicSegment {
  std::vector<uint8_t> data;
};

namespace {

// The General MIDI sound fonts Debian installs, the preferred one first.
constexpr const char* kFonts[] = {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                                  "/usr/share/sounds/sf3/default-GM.sf3"};

void quiet() {
  static bool done = false;
  if (done) return;
  done = true;
  // The synthesiser's own messages would go to the terminal.
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, nullptr, nullptr);
}

// Stops and joins the player before deleting it, so that nothing still runs on it, then silences
// the synthesiser on all channels (-1), as notes already sounding could otherwise ring on.
void player_drop(MusicPerformance* p) {
  if (!p->player) return;
  fluid_player_stop(p->player);
  fluid_player_join(p->player);
  delete_fluid_player(p->player);
  p->player = nullptr;
  fluid_synth_all_sounds_off(p->synth, -1);
}

}  // namespace

MusicLoader* music_loader_create() {
  quiet();
  for (const char* f : kFonts)
    if (fluid_is_soundfont(f)) return new MusicLoader{f};
  return nullptr;
}

void music_loader_release(MusicLoader* loader) { delete loader; }

MusicPerformance* music_performance_create(MusicLoader* loader) {
  if (!loader) return nullptr;
  auto* p = new MusicPerformance;
  p->settings = new_fluid_settings();
  if (p->settings) {
    fluid_settings_setint(p->settings, "synth.reverb.active", 0);
    fluid_settings_setnum(p->settings, "synth.sample-rate", 44100.0);
    p->synth = new_fluid_synth(p->settings);
  }
  // Without a synthesiser the font load is not tried; the release copes with members that are
  // still null.
  if (!p->synth || fluid_synth_sfload(p->synth, loader->font.c_str(), 1) == FLUID_FAILED) {
    music_performance_release(p);
    return nullptr;
  }
  // Headless runs are silent: the synthesiser plays into no device.
  if (!platform_headless()) p->driver = new_fluid_audio_driver(p->settings, p->synth);
  return p;
}

// Also takes a half-built performance. The settings go last because the synthesiser and the driver
// were made from them.
void music_performance_release(MusicPerformance* p) {
  if (!p) return;
  player_drop(p);
  if (p->driver) delete_fluid_audio_driver(p->driver);
  if (p->synth) delete_fluid_synth(p->synth);
  if (p->settings) delete_fluid_settings(p->settings);
  delete p;
}

MusicSegment* music_segment_create(const void* data, uint32_t size) {
  // 14 bytes is a whole MIDI header chunk: 4 for the tag, 4 for the length and 6 of content.
  if (!data || size < 14 || std::memcmp(data, "MThd", 4) != 0) return nullptr;
  const auto* b = static_cast<const uint8_t*>(data);
  return new MusicSegment{std::vector<uint8_t>(b, b + size)};
}

void music_segment_release(MusicSegment* segment) { delete segment; }

bool music_play(MusicPerformance* p, const MusicSegment* s, bool loop) {
  if (!p || !s) return false;
  player_drop(p);
  p->player = new_fluid_player(p->synth);
  if (!p->player || fluid_player_add_mem(p->player, s->data.data(), s->data.size()) != FLUID_OK) {
    player_drop(p);
    return false;
  }
  // The count is of plays: -1 repeats without end, 1 plays once.
  fluid_player_set_loop(p->player, loop ? -1 : 1);
  return fluid_player_play(p->player) == FLUID_OK;
}

void music_stop(MusicPerformance* p) {
  if (p) player_drop(p);
}

bool music_playing(const MusicPerformance* p) {
  return p && p->player && fluid_player_get_status(p->player) == FLUID_PLAYER_PLAYING;
}

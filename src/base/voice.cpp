/*
 * Plays voice clips from memory through a ring of channels. voice_play loads the labelled entry
 * into the current channel and starts it, voice_stop ends it and steps to the next channel, and
 * voice_ctrl applies volume changes and halts voices found no longer playing. A channel's data
 * outlives its sound and is freed when that channel is played again or by voice_free_all.
 */
#include "base/filectrl.h"
#include "base/mem.h"
#include "base/sound.h"
#include "base/sys_save.h"
#include "framework/GameSound.h"

voice_ch voice_chs[kVoiceChannels];
int32_t voice_no = 0;
voice_ch* voice_now = nullptr;
snd_kind voice_kind = {0, 0, -1};

namespace {

void halt(voice_ch& c) {
  c.used = 0;
  c.finished = 1;
  snd_slot_release(c.slot);
  c.slot = -1;
}

}  // namespace

void voice_init() {
  for (voice_ch& c : voice_chs) c = {-1, 0, 0.0f, 0, 0, nullptr, 0};
  voice_no = 0;
  voice_now = nullptr;
  voice_kind = {0, 0, -1};
}

int32_t voice_play(const char* label) {
  voice_ch& c = voice_chs[voice_no];
  if (c.used) halt(c);
  // Also the data of a voice that ended by itself, kept until now.
  mem_free(c.data);
  c.data = nullptr;
  c.size = 0;
  if (!label || !cls_filectrl_label_chk(label) || !sys_save_u8(SYS_SAVE_VOICE_ON)) return 0;
  uint32_t size = 0;
  void* data = snd_entry_load(label, 1024, &size);
  if (!data) return 0;
  c.data = data;
  c.size = size;
  // Set before the sound is created, so that after a failed creation voice_end_chk reports an end.
  voice_now = &c;
  int32_t slot = VexaSound::CreateFromMemory(data, size);
  if (slot < 0) {
    c.finished = 1;
    return 0;
  }
  c.volume = 100.0f;
  c.used = 1;
  c.slot = slot;
  c.started = 1;
  c.finished = 0;
  VexaSound::SetVolume(slot, snd_volume(SYS_SAVE_VOICE_VOL, c.volume));
  VexaSound::Play(slot);
  return 1;
}

void voice_stop() {
  voice_ch& c = voice_chs[voice_no];
  if (!c.used) return;
  halt(c);
  // Only stopping a channel in use moves the ring on, wrapping to 0 after the last; a voice that
  // voice_ctrl halted leaves voice_no alone, and the next play reuses its channel.
  voice_no = (voice_no + 1) % kVoiceChannels;
}

int32_t voice_end_chk() { return !voice_now || voice_now->finished ? 1 : 0; }

void voice_ctrl() {
  bool toggle = snd_kind_toggle(voice_kind);
  for (voice_ch& c : voice_chs) {
    if (!c.used || !snd_ch_live(voice_kind, toggle, c.slot)) continue;
    bool playing = VexaSound::IsPlaying(c.slot);
    if (voice_kind.vol_chg) VexaSound::SetVolume(c.slot, snd_volume(SYS_SAVE_VOICE_VOL, c.volume));
    if (playing) continue;
    c.finished = 1;
    if (c.started) halt(c);
  }
  voice_kind.vol_chg = 0;
}

void voice_free_all() {
  for (voice_ch& c : voice_chs) {
    if (c.used) halt(c);
    mem_free(c.data);
    c.data = nullptr;
    c.size = 0;
  }
}

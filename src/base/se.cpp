/*
 * Plays sound effects on a fixed set of channels, each holding one sound slot while in use. A play
 * takes the first unused channel, loads the label's file image or borrows a preloaded one, creates
 * a slot from it and starts it. se_ctrl then runs once a frame to follow the window's activity,
 * apply volume changes and free channels whose sound has ended.
 */
#include "base/filectrl.h"
#include "base/mem.h"
#include "base/sound.h"
#include "base/sys_save.h"
#include "framework/GameSound.h"
#include "sound_tables.h"

static_assert(kSysSeCount == kSysSeEffects);

se_ch se_chs[kSeChannels];
se_buf se_bufs[kSeBuffers];
se_ch* se_one = nullptr;
char se_dir[kSoundNameMax];
snd_kind se_kind = {0, 0, -1};

namespace {

bool se_on() { return sys_save_u8(SYS_SAVE_SE_ON) != 0; }

se_ch* free_channel() {
  for (se_ch& c : se_chs)
    if (!c.used) return &c;
  return nullptr;
}

void start(se_ch& c, int32_t slot, void* data, uint32_t size) {
  c = {slot, 1, 100.0f, 1, data, size};
  VexaSound::SetVolume(slot, snd_volume(SYS_SAVE_SE_VOL, c.volume));
  VexaSound::Play(slot);
}

void one_set(const char* label, int32_t loop) {
  se_free(se_one);
  se_one = se_on() ? se_play(label, loop) : nullptr;
}

}  // namespace

void se_init() {
  // Channels are overwritten without releasing their slots, so playing ones must go through
  // se_free_all first.
  for (se_ch& c : se_chs) c = {-1, 0, 0.0f, 0, nullptr, 0};
  // A second start (tests) drops what the first one preloaded.
  for (se_buf& b : se_bufs) {
    mem_free(b.data);
    b = {};
  }
  se_one = nullptr;
  se_kind = {0, 0, -1};
}

void se_preload(int32_t n, const char* label) {
  for (se_buf& b : se_bufs) {
    if (b.used) continue;
    uint32_t size = 0;
    void* data = snd_entry_load(label, 1024, &size);
    // A failed load still takes the buffer, with null data, so sys_se_play stays silent for that
    // number instead of trying the label again.
    b = {n, data, size, 1};
    return;
  }
}

void sys_se_load() {
  for (int32_t n = 0; n < kSysSeCount; n++)
    if (kSysSePreload[n]) se_preload(n, kSysSeLabels[n]);
}

void sys_se_play(int32_t n) {
  if (n < 0 || n >= kSysSeCount || !se_on()) return;
  for (const se_buf& b : se_bufs)
    if (b.used && b.index == n) return se_play_mem(b.data, b.size);
  se_play(kSysSeLabels[n], 0);
}

se_ch* se_play(const char* label, int32_t loop) {
  se_ch* c = free_channel();
  if (!c || !label) return nullptr;
  uint32_t size = 0;
  void* data = cls_filectrl_load_label_size(label, &size);
  if (!data || size == 0) {
    mem_free(data);
    return nullptr;
  }
  int32_t slot = VexaSound::CreateFromMemory(data, size);
  if (slot < 0) {
    mem_free(data);
    return nullptr;
  }
  // The channel is taken only once the slot exists, so the failure paths above have just the image
  // to free.
  start(*c, slot, data, size);
  if (loop) VexaSound::PlayLoop(slot);
  return c;
}

void se_play_mem(const void* data, uint32_t size) {
  se_ch* c = free_channel();
  if (!c || !data || size == 0) return;
  int32_t slot = VexaSound::CreateFromMemory(data, size);
  // Null data marks the image as borrowed: se_free must not free a buffer that se_bufs still owns.
  if (slot >= 0) start(*c, slot, nullptr, 0);
}

void se_free(se_ch* c) {
  if (!c || !c->used) return;
  c->used = 0;
  snd_slot_release(c->slot);
  c->slot = -1;
  c->started = 0;
  mem_free(c->data);
  c->data = nullptr;
  c->size = 0;
  // Otherwise the next one_set could stop an unrelated sound that has since taken this channel.
  if (c == se_one) se_one = nullptr;
}

void se_play_one(const char* label) { one_set(label, 0); }
void se_ten_loop() { one_set(kSysSeLabels[SE_MA_TEN], 1); }

void se_one_stop() {
  se_free(se_one);
  se_one = nullptr;
}

void se_ctrl() {
  bool toggle = snd_kind_toggle(se_kind);
  for (se_ch& c : se_chs) {
    // A paused sound does not count as playing, so without this skip it would be freed as
    // finished.
    if (!c.used || !snd_ch_live(se_kind, toggle, c.slot)) continue;
    bool playing = VexaSound::IsPlaying(c.slot);
    if (se_kind.vol_chg) VexaSound::SetVolume(c.slot, snd_volume(SYS_SAVE_SE_VOL, c.volume));
    if (!playing && c.started) se_free(&c);
  }
  se_kind.vol_chg = 0;
}

void se_free_all() {
  for (se_ch& c : se_chs) se_free(&c);
}

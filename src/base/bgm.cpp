/*
 * Plays background music from files on a ring of channels, where bgm_no is the channel in use.
 * bgmset starts a tune on that channel after releasing what it held, and bgm_stop releases it and
 * moves on to the next. bgm_fade_out only arms a fade; bgm_ctrl, run once a frame, lowers the
 * volume and finally stops the tune. bgm_init has to run first, since a slot of -1 is what marks a
 * channel as empty.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/file_io.h"
#include "base/frame_step.h"
#include "base/log.h"
#include "base/sound.h"
#include "base/sys_save.h"
#include "framework/GameSound.h"
#include "sound_tables.h"

bgm_ch bgm_chs[kBgmChannels];
int32_t bgm_no = 0;
bgm_now_rec bgm_now = {-1, -1};
char bgm_name[kSoundNameMax];
char bgm_last[kSoundNameMax];
char bgm_dir[kSoundNameMax];
snd_kind bgm_kind = {0, 0, -1};

namespace {

void name_set(char* out, const char* name) { std::snprintf(out, kSoundNameMax, "%s", name); }

float bgm_volume(float channel_volume) { return snd_volume(SYS_SAVE_BGM_VOL, channel_volume); }

// Step 3 of a frame for one channel: the fade-out, then the stop.
void fade_step(bgm_ch& c) {
  // Taken before the timer moves, so silence is set one call before the stop. With a length of 32
  // and steps of 16, the calls give half volume, zero, then the stop.
  bool done = c.fade_timer >= c.fade_len;
  c.fade_timer = std::min(c.fade_timer + frame_step(), c.fade_len);
  if (c.fade_mode != 3 || c.fade_len <= 0) return;
  float left = float(c.fade_len - c.fade_timer) * c.fade_start / float(c.fade_len);
  VexaSound::SetVolume(c.slot, bgm_volume(left));
  if (done) bgm_stop();
}

}  // namespace

void bgm_init() {
  for (bgm_ch& c : bgm_chs) {
    c = {};
    c.slot = -1;
  }
  bgm_no = 0;
  bgm_now = {-1, -1};
  bgm_name[0] = bgm_last[0] = bgm_dir[0] = '\0';
  bgm_kind = {0, 0, -1};
}

void bgmset(const char* name, int32_t once) {
  if (!name) name = "";
  bgm_ch& c = bgm_chs[bgm_no];
  if (c.used) {
    c.used = 0;
    snd_slot_release(c.slot);
    bgm_name[0] = '\0';
    c.slot = -1;
  }
  // The names are kept even if music is switched off or the file fails to open.
  name_set(bgm_name, name);
  name_set(bgm_last, name);
  name_set(c.name, name);
  if (!sys_save_u8(SYS_SAVE_BGM_ON)) return;
  char path[2 * kSoundNameMax + 2];
  if (bgm_dir[0]) std::snprintf(path, sizeof path, "%s\\%s", bgm_dir, name);
  else std::snprintf(path, sizeof path, "%s", name);
  int32_t slot = VexaSound::CreateFromFile(path);
  if (slot < 0) {
    // Opened only to tell a missing file from an unplayable one in the log.
    FILE* f = path_fopen(path, "rb");
    if (f) std::fclose(f);
    log_print("bgm: %s not played (%s)\n", path,
              f ? "damaged, or a kind the sound layer does not play" : "missing");
    return;
  }
  c.volume = 100.0f;
  c.used = 1;
  c.slot = slot;
  bgm_now = {bgm_no, slot};
  c.fade_start = 100.0f;
  c.fade_timer = c.fade_len = c.fade_mode = 0;
  VexaSound::SetVolume(slot, bgm_volume(c.volume));
  VexaSound::Play(slot);
  if (!once) VexaSound::PlayLoop(slot);
}

void bgm_set_no(int32_t n) {
  if (n >= 0 && n < kBgmCount) bgmset(kBgmFiles[n], 0);
}

// Leaves the tune alone if it is already the current one, where bgm_set_no would start it over.
void bgm_set_no_chk(int32_t n) {
  if (n >= 0 && n < kBgmCount && !bgm_play_chk(kBgmFiles[n])) bgmset(kBgmFiles[n], 0);
}

int32_t bgm_play_chk(const char* name) {
  return bgm_now.ch >= 0 && name && std::strcmp(bgm_chs[bgm_now.ch].name, name) == 0 ? 1 : 0;
}

void bgm_stop() {
  bgm_ch& c = bgm_chs[bgm_no];
  if (!c.used) return;
  if (bgm_now.slot == c.slot) bgm_now.slot = -1;
  c.used = 0;
  if (c.slot >= 0) {
    snd_slot_release(c.slot);
    bgm_name[0] = '\0';
  }
  c.slot = -1;
  bgm_now = {-1, -1};
  // The next tune goes to the following channel, wrapping to 0 after the last.
  bgm_no = (bgm_no + 1) % kBgmChannels;
}

void bgm_fade_out() {
  bgm_ch& c = bgm_chs[bgm_no];
  if (!c.used || c.slot < 0) return;
  c.fade_start = c.volume;
  c.fade_timer = 0;
  c.fade_len = kBgmFadeLength;
  c.fade_mode = 3;
}

void bgm_ctrl() {
  bool toggle = snd_kind_toggle(bgm_kind);
  for (bgm_ch& c : bgm_chs) {
    if (!c.used || !snd_ch_live(bgm_kind, toggle, c.slot)) continue;
    // Comes before fade_step, so that on a fading channel the lowered volume is the one that
    // stays.
    if (bgm_kind.vol_chg) VexaSound::SetVolume(c.slot, bgm_volume(c.volume));
    fade_step(c);
  }
  // Cleared after the loop, so that a volume change reaches every live channel.
  bgm_kind.vol_chg = 0;
}

void bgm_free_all() {
  for (bgm_ch& c : bgm_chs) {
    if (!c.used) continue;
    c.used = 0;
    snd_slot_release(c.slot);
    c.slot = -1;
    bgm_name[0] = '\0';
  }
  bgm_now.slot = -1;
}

/*
 * Holds what the channel kinds share: volume scaling, pausing with the window, loading by label
 * and slot release. A kind calls snd_kind_toggle once a frame and passes the result to snd_ch_live
 * for its used channels, since a change of activity is reported only once.
 */
#include <cstring>

#include "base/filectrl.h"
#include "base/mem.h"
#include "base/sound.h"
#include "base/sys_save.h"
#include "framework/AppState.h"
#include "framework/GameSound.h"

float snd_volume(int setting_field, float channel_volume) {
  // Setting 7 with a channel volume of 50 gives 7 * 50 / 10 = 35.
  return float(sys_save_i32(setting_field)) * channel_volume / 10.0f;
}

bool snd_kind_toggle(snd_kind& kind) {
  int32_t active = g_app_state.active ? 1 : 0;
  bool toggle = false;
  // On the first frame prev_active is -1, so the state is only recorded and nothing toggles.
  if (!sys_save_i32(SYS_SAVE_RUN_INACTIVE) && kind.prev_active != -1 && kind.prev_active != active) {
    toggle = true;
    kind.paused = !active;
  }
  kind.prev_active = active;
  return toggle;
}

bool snd_ch_live(const snd_kind& kind, bool toggle, int32_t slot) {
  if (toggle) {
    // Pause toggles, so only a sound in the other state is toggled: one the
    // scene started in the frame after deactivation is not paused by the resume.
    if (VexaSound::IsPlaying(slot) == (kind.paused != 0)) VexaSound::Pause(slot);
    return false;
  }
  return !kind.paused;
}

void* snd_entry_load(const char* label, uint32_t extra, uint32_t* size) {
  *size = 0;
  CLS_FILECTRL_ID id;
  if (!label || !cls_filectrl_label_find(label, &id)) return nullptr;
  g_app_state.clock_reset_request = 10;
  uint32_t n = cls_filectrl_size(&id);
  // Tested before adding, as a wrapped sum would allocate too small a buffer.
  if (n > UINT32_MAX - extra) return nullptr;
  void* buf = mem_alloc(n + extra, label);
  if (!buf) return nullptr;
  std::memset(buf, 0, n + extra);
  if (!cls_filectrl_load(&id, buf, n + extra)) {
    mem_free(buf);
    return nullptr;
  }
  *size = n;
  return buf;
}

void snd_slot_release(int32_t slot) {
  if (slot < 0) return;
  VexaSound::Stop(slot);
  VexaSound::Release(slot);
}

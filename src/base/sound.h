// The sound channels over the framework's sound slots: music from Ogg files
// in the music folder, sound effects and voices from the archives by label.
// Each kind has a volume 0..10 and a switch in the settings record; a
// channel volume of 100 plays at setting x 10 on the slot's 0..100 scale.
#pragma once
#include <cstdint>

inline constexpr int kBgmChannels = 3;
inline constexpr int kSeChannels = 32;
inline constexpr int kSeBuffers = 40;
inline constexpr int kVoiceChannels = 3;
inline constexpr int kSysSeEffects = 32;
inline constexpr int kBgmFadeLength = 1920;  // 2 s in 1/960 s
inline constexpr int kSoundNameMax = 256;

// The system effects by number (the labels are in the generated table).
enum sys_se_id : int32_t {
  SE_SYS_OK, SE_SYS_SEL, SE_SYS_ERR, SE_SYS_CANCEL, SE_SYS_YAZI, SE_SYS_PT_OK,
  SE_MA_OK, SE_MA_SEL, SE_MA_ERR, SE_MA_CANCEL, SE_MA_DON, SE_MA_DONX, SE_MA_DORA, SE_MA_ORAS, SE_MA_RITI,
  SE_MA_RYU, SE_MA_MENUSEL, SE_MA_TEN, SE_MA_TUMO, SE_MA_TUMO2, SE_MA_YAKU, SE_MA_YAKUX, SE_MA_SUTETA,
  SE_MA_TAOSU, SE_MA_TUMORU, SE_MA_MENUOPEN, SE_MA_NAKI, SE_MA_KUBARI, SE_GET_A, SE_GET_B, SE_GET_C, SE_GET_D,
};

struct bgm_ch {
  int32_t slot;  // sound slot, -1 none
  int32_t used;
  float volume;  // 100 while playing
  char name[kSoundNameMax];
  float fade_start;
  int32_t fade_timer;  // 1/960 s
  int32_t fade_len;
  int32_t fade_mode;  // 0 none, 3 fade out and then stop
};

struct se_ch {
  int32_t slot;
  int32_t used;
  float volume;
  int32_t started;
  void* data;  // owned file image; null for a preloaded effect
  uint32_t size;
};

struct se_buf {
  int32_t index;  // system effect number
  void* data;     // owned; null when the label was not found
  uint32_t size;
  int32_t used;
};

struct voice_ch {
  int32_t slot;
  int32_t used;
  float volume;
  int32_t started;
  int32_t finished;
  void* data;  // owned; kept after the voice ends until the channel is used again
  uint32_t size;
};

// The per-frame state of one kind of channel.
struct snd_kind {
  int32_t vol_chg;      // set by the settings dialog: take the new volume
  int32_t paused;       // paused with the window
  int32_t prev_active;  // -1 before the first frame
};

struct bgm_now_rec {
  int32_t ch;    // current channel, -1 none
  int32_t slot;  // its sound slot, -1 none
};

extern bgm_ch bgm_chs[kBgmChannels];
extern int32_t bgm_no;  // the current channel, moved on only by bgm_stop
extern bgm_now_rec bgm_now;
extern char bgm_name[kSoundNameMax];  // the music playing now
extern char bgm_last[kSoundNameMax];  // the last music asked for
extern char bgm_dir[kSoundNameMax];
extern snd_kind bgm_kind;

extern se_ch se_chs[kSeChannels];
extern se_buf se_bufs[kSeBuffers];
extern se_ch* se_one;  // the single-instance effect, null when none
extern char se_dir[kSoundNameMax];
extern snd_kind se_kind;

extern voice_ch voice_chs[kVoiceChannels];
extern int32_t voice_no;  // the current channel, moved on only by voice_stop
extern voice_ch* voice_now;  // null before the first voice
extern snd_kind voice_kind;

// Music.
void bgm_init();
void bgmset(const char* name, int32_t once);
void bgm_set_no(int32_t n);
void bgm_set_no_chk(int32_t n);
int32_t bgm_play_chk(const char* name);
void bgm_stop();
void bgm_fade_out();
void bgm_ctrl();
void bgm_free_all();

// Sound effects.
void se_init();
void se_preload(int32_t n, const char* label);
void sys_se_load();
void sys_se_play(int32_t n);
se_ch* se_play(const char* label, int32_t loop);
void se_play_mem(const void* data, uint32_t size);
void se_free(se_ch* ch);
void se_play_one(const char* label);
void se_ten_loop();
void se_one_stop();
void se_ctrl();
void se_free_all();

// Voices.
void voice_init();
int32_t voice_play(const char* label);
void voice_stop();
int32_t voice_end_chk();
void voice_ctrl();
void voice_free_all();

// Shared by the three kinds.
// The slot volume of a channel volume under a settings volume word.
float snd_volume(int setting_field, float channel_volume);
// Step 1 of a per-frame update: true when the window's activity changed
// and every playing channel of the kind must toggle its pause.
bool snd_kind_toggle(snd_kind& kind);
// Step 2 for one used channel: toggles its pause on a change of activity;
// true when the channel takes its own update this frame.
bool snd_ch_live(const snd_kind& kind, bool toggle, int32_t slot);
// A label's entry in a new zero-filled tracked buffer extra bytes longer
// than the entry; null when the label is absent or the load fails.
void* snd_entry_load(const char* label, uint32_t extra, uint32_t* size);
// Stops and releases a sound slot; -1 is nothing.
void snd_slot_release(int32_t slot);

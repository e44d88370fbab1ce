/*
 * Starts DirectSound, keeps a table of reference-counted sound slots and plays them. A slot holds
 * either an instance from the optional Ayame library or a DirectSound buffer filled from WAV data;
 * which one is decided at creation by whether the library is loaded, and the playback calls then
 * follow what the slot holds. Initialize must run before sounds are created, as it makes the table
 * and opens the device. Creating a sound and VexaSound::Release hold SoundLock while they change
 * the table. GameSound::Release takes things down in reverse: slots, library, device.
 */
#include "framework/GameSound.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/log.h"
#include "framework/AppState.h"
#include "framework/CCriticalSection.h"
#include "framework/GameLog.h"
#include "platform/kernel.h"
#include "platform/module.h"
#include "platform/wav.h"

namespace GameSound {
IDirectSound8* sound8 = nullptr;
IDirectSound* sound = nullptr;
IDirectSoundBuffer* primary = nullptr;
// May be set before Initialize, which puts in the default when it is 0.
uint32_t slot_count = 0;
SoundSlot* slots = nullptr;
uint8_t ayame_result = 0;
}  // namespace GameSound

namespace {

using namespace GameSound;

// Set only together with the five functions below, so a non-null handle means they can be called.
// It also selects Ayame over WAV for new sounds.
HMODULE g_ayame = nullptr;
AyameInitializeFn g_ayame_init = nullptr;
AyameUninitializeFn g_ayame_uninit = nullptr;
AyameCreateFromFileExFn g_ayame_from_file = nullptr;
AyameCreateFromMemoryFn g_ayame_from_memory = nullptr;
AyameGetLastErrorFn g_ayame_error = nullptr;

// Gives null for a missing table, an index out of range or a free slot. The -1 of a failed
// creation can therefore be passed to the playback calls, which then do nothing.
SoundSlot* slot_of(int i) {
  if (!slots || i < 0 || uint32_t(i) >= slot_count || !slots[i].used) return nullptr;
  return &slots[i];
}

// A start-up failure: the engine log, the run log, and no sound for the run.
bool start_failed(const char* text) {
  GameLog::PrintRed("%s", text);
  GameLog::NewLine();
  log_print("%s\n", text);
  return false;
}

// Also clears up after a half-finished creation, so every member may still be null. The final
// memset resets the used mark and wipes the pointers, which is why everything they own has to be
// let go first.
void free_slot(SoundSlot& s) {
  if (s.instance) {
    s.instance->ops->stop(s.instance);
    s.instance->ops->release(s.instance);
  }
  for (auto*& b : s.buffers)
    if (b) b->Release(), b = nullptr;
  if (s.stream.file) GameFile::Close(s.stream.file);
  std::memset(&s, 0, sizeof s);
}

// Opens the sound through the file layer, as every other file of the
// game: loose in the program folder without regard to case, or an entry
// of an archive. The outside library is given the host file and the range.
bool stream_open(SoundStream& st, const char* name) {
  // On success the file stays open: create_from_file closes it when the sound is made, free_slot
  // when that fails. Offset and size are kept apart from the path because the sound may be a part
  // of a larger host file.
  st.file = GameFile::Open(name);
  if (!st.file) return false;
  std::snprintf(st.path, sizeof st.path, "%s", file_existing_host_path(st.file->path).c_str());
  st.offset = st.file->offset;
  st.size = st.file->size;
  return true;
}

// Call it only with the library loaded, since the error text comes through its function pointer.
void ayame_failed() {
  char text[512] = {};
  g_ayame_error(text, sizeof text);
  GameLog::PrintRed("Ayameインターフェースの確保に失敗しました");
  GameLog::PrintRed("%s", text);
  log_print("Ayameインターフェースの確保に失敗しました\n");
  log_print("%s\n", text);
}

// Without the library the game still runs; the one line on stderr says so,
// since the run log is off unless asked for.
bool ayame_missing(const std::string& why) {
  // The library's path in the program folder ("./" left off its name).
  const std::string where = g_app_state.module_folder.empty() ? std::string(kAyameFile)
                                                              : g_app_state.module_folder + "/" + (kAyameFile + 2);
  log_print("sound: %s not loaded, sounds play from WAV (%s)\n", where.c_str(), why.c_str());
  std::fprintf(stderr, "QM: %s could not be loaded (%s); the game goes on with WAV sound only.\n", where.c_str(),
               why.c_str());
  return false;
}

int no_free_slot() {
  GameLog::PrintRed("空きサウンドが見つかりませんでした");
  log_print("空きサウンドが見つかりませんでした\n");
  return -1;
}

// Step 4 of creation from a file: the whole file through the WAV path.
bool wav_from_stream(SoundSlot& s) {
  log_print("chk snd %d %x\n", int(s.stream.size), unsigned(s.stream.size));
  // An empty file still asks for 1 byte, so that null can only mean a lack of memory.
  auto* data = static_cast<uint8_t*>(MemAllocZero(s.stream.size ? s.stream.size : 1));
  if (!data) {
    log_print("sound メモリ確保に失敗しました [%dKB]\n", int(s.stream.size / 1024));
    GameLog::PrintRed("メモリ確保に失敗しました [%dKB]", int(s.stream.size / 1024));
    return false;
  }
  log_print("snd file read\n");
  // A short read counts as failure, and CreateBuffer is then not tried.
  bool read = GameFile::Read(s.stream.file, s.stream.size, data) == s.stream.size;
  log_print("snd file read end\n");
  bool made = read && CreateBuffer(&s.buffers[0], data, s.stream.size);
  log_print("snd file create %d\n", int(made));
  // The file image must live until CreateBuffer has returned, because the parsed samples are
  // handed on as a pointer. It is freed on success and failure alike.
  MemFree(data);
  return made;
}

int create_from_file(const char* name) {
  // This already marks the slot as used, so each failure below must call free_slot or the slot
  // would stay taken.
  int i = FindFreeSlot();
  if (i < 0) return no_free_slot();
  SoundSlot& s = slots[i];
  GameLog::Print("[ No.%u ] : ", unsigned(i));
  s.buffer_count = 1;
  if (!stream_open(s.stream, name)) {
    log_print("ファイル読み込みに失敗しました\n");
    GameLog::PrintRed("ファイル読み込みに失敗しました");
    free_slot(s);
    return -1;
  }
  bool ok;
  if (g_ayame) {
    // The library reads the sound itself from the host path and range; the WAV path reads through
    // the open file instead.
    s.instance = g_ayame_from_file(s.stream.path, s.stream.offset, s.stream.size, 1);
    if (!s.instance) ayame_failed();
    ok = s.instance != nullptr;
  } else {
    ok = wav_from_stream(s);
  }
  if (!ok) {
    free_slot(s);
    return -1;
  }
  log_print("snd file ok\n");
  GameLog::PrintGreen("Success!");
  GameFile::Close(s.stream.file);
  // Cleared so that free_slot does not close the file a second time when the sound is released.
  s.stream.file = nullptr;
  // A name too long for the field is cut short, still with its terminator.
  std::snprintf(s.name, sizeof s.name, "%s", name);
  return i;
}

// One capability line, to the engine log (indented) or to the report.
void caps_line(FILE* report, bool number, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
// With a null report the line goes to the engine log, where number picks the deeper indent; a
// report gets the bare text. Text beyond 255 bytes is cut off.
void caps_line(FILE* report, bool number, const char* fmt, ...) {
  char text[256];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  if (report) std::fprintf(report, "%s\n", text);
  else GameLog::Print("%s%s", number ? "　　　" : "　　", text);
}

void write_caps(FILE* report, const DSCAPS& c) {
  static const struct {
    DWORD flag;
    const char* text;
  } kFlags[] = {
      {DSCAPS_CERTIFIED, "・Microsoftでテストされ、認定されている"},
      {DSCAPS_EMULDRIVER, "・DirectSound ドライバがインストールされていない"},
      {DSCAPS_PRIMARY16BIT, "・１６ビット サンプリングのプライマリ バッファをサポートする"},
      {DSCAPS_PRIMARY8BIT, "・８ビット サンプリングのプライマリ バッファをサポートする"},
      {DSCAPS_PRIMARYMONO, "・モノラルのプライマリ バッファをサポートする"},
      {DSCAPS_PRIMARYSTEREO, "・ステレオのプライマリ バッファをサポートする"},
      {DSCAPS_SECONDARY16BIT, "・１６ビット サンプリングでハードウェア ミキシングのセカンダリ サウンド バッファをサポートする"},
      {DSCAPS_SECONDARY8BIT, "・８ビット サンプリングでハードウェア ミキシングのセカンダリ バッファをサポートする"},
      {DSCAPS_SECONDARYMONO, "・ハードウェア ミキシングのモノラル セカンダリ バッファをサポートする"},
      {DSCAPS_SECONDARYSTEREO, "・ハードウェア ミキシングのステレオ セカンダリ バッファをサポートする"},
  };
  // Only the capabilities the device reports get a line, in table order; the figures after them
  // are written in any case.
  for (const auto& f : kFlags)
    if (c.dwFlags & f.flag) caps_line(report, false, "%s", f.text);
  // Rates are divided by 1024, not 1000, so 102400 Hz shows as 100.000.
  caps_line(report, true, "最小サンプリング レート [%.3lfKHz]", c.dwMinSecondarySampleRate / 1024.0);
  caps_line(report, true, "最大サンプリング レート [%.3lfKHz]", c.dwMaxSecondarySampleRate / 1024.0);
  caps_line(report, true, "最大ハードウェアミキシング可能数 [%u] ", unsigned(c.dwMaxHwMixingAllBuffers));
  caps_line(report, true, "最大スタティックバッファ数 [%u] ", unsigned(c.dwMaxHwMixingStaticBuffers));
  caps_line(report, true, "最大ストリーミングバッファ数 [%u] ", unsigned(c.dwMaxHwMixingStreamingBuffers));
  caps_line(report, true, "最大３Ｄバッファ数 [%u] ", unsigned(c.dwMaxHw3DAllBuffers));
  caps_line(report, true, "最大３Ｄスタティックバッファ数 [%u] ", unsigned(c.dwMaxHw3DStaticBuffers));
  caps_line(report, true, "最大３Ｄストリーミングバッファ数 [%u] ", unsigned(c.dwMaxHw3DStreamingBuffers));
  caps_line(report, true, "最大スタティックバッファメモリ容量 [%.3lfKB] ", c.dwTotalHwMemBytes / 1024.0);
  caps_line(report, true, "空きメモリ容量 [%.3lfKB] ", c.dwFreeHwMemBytes / 1024.0);
  caps_line(report, true, "ハードウェアスタティックバッファへのデータ転送速度 [%uKB/s] ",
            unsigned(c.dwUnlockTransferRateHwBuffers));
  caps_line(report, true, "ソフトウェアミキシングの必要なプロセッサ時間 [%u%%] ", unsigned(c.dwPlayCpuOverheadSwBuffers));
}

// Steps 2 to 6 of the start-up; false ends it without sound.
bool open_device() {
  GameLog::Print("　■ DirectSound8オブジェクトを生成");
  if (DirectSoundCreate8(&sound8) != DS_OK) return start_failed("　エラー : DirectSound8オブジェクトの生成に失敗");
  GameLog::Print("　■ DirectSoundオブジェクトを取得");
  if (sound8->QueryInterface(IID_IDirectSound, reinterpret_cast<void**>(&sound)) != DS_OK)
    return start_failed("　エラー : DirectSoundオブジェクトの取得に失敗");
  GameLog::Print("　■ DirectSoundオブジェクトを初期化");
  if (sound->Initialize(nullptr) != DS_OK) return start_failed("  エラー : DirectSoundオブジェクトの生成に失敗");
  HWND window = g_app_state.main_window;
  // Priority level is tried first because compacting sound memory requires it. When it is refused,
  // the normal level is asked for and compaction is left out.
  if (sound->SetCooperativeLevel(window, DSSCL_PRIORITY) == DS_OK) {
    GameLog::Print("　■ 協調レベルを 優先レベル に設定");
    if (sound->Compact() == DS_OK) {
      GameLog::Print("　■ メモリのコンパクションを実行");
    } else {
      // A failed compaction is logged but does not end the start-up.
      GameLog::PrintRed("　エラー : メモリのコンパクションに失敗");
      log_print("　エラー : sound メモリのコンパクションに失敗\n");
    }
  } else if (sound->SetCooperativeLevel(window, DSSCL_NORMAL) == DS_OK) {
    GameLog::Print("　■ 協調レベルを 通常レベル に設定");
  } else {
    return start_failed("　エラー : 協調レベルの設定に失敗");
  }
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
  // 16-bit stereo at 44100 Hz: a frame is 2 x 2 = 4 bytes, which makes 44100 x 4 = 176400 bytes a
  // second.
  static const WAVEFORMATEX kPrimary{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
  if (sound->CreateSoundBuffer(&desc, &primary, nullptr) != DS_OK || primary->SetFormat(&kPrimary) != DS_OK) {
    GameLog::PrintRed("　エラー : プライマリバッファの作成に失敗");
    return false;
  }
  return true;
}

// Goes in reverse order of creation and skips what was not made, so it also serves a start-up that
// broke off. Clearing sound makes Started answer false.
void release_device() {
  if (primary) primary->Release(), primary = nullptr;
  if (sound) sound->Release(), sound = nullptr;
  if (sound8) sound8->Release(), sound8 = nullptr;
}

}  // namespace

namespace GameSound {

bool Initialize() {
  GameLog::PrintHeading("GameSoundクラスの初期化");
  if (slot_count == 0) slot_count = kSoundSlots;
  GameLog::Print("サウンド用メモリ確保");
  slots = static_cast<SoundSlot*>(MemAllocZero(sizeof(SoundSlot) * slot_count));
  if (!slots) return start_failed("　　　サウンド用メモリの確保に失敗");
  if (!open_device()) {
    release_device();
    return false;
  }
  LogCaps();
  // The library is looked for in the program's folder, as Windows would.
  if (!g_app_state.module_folder.empty() && !SetCurrentDirectoryA(g_app_state.module_folder.c_str()))
    log_print("sound chdir %s\n", g_app_state.module_folder.c_str());
  // The result is not looked at, because sounds can play from WAV without the library. The device
  // must already be open, as LoadAyame hands it over.
  LoadAyame();
  log_print("sound init end\n");
  return true;
}

bool Started() { return sound != nullptr; }
bool AyameLoaded() { return g_ayame != nullptr; }

// Returns true at once when the library is already loaded. The entry points are gathered in locals
// and stored only when all five are found, so a failed attempt leaves the globals as they were.
bool LoadAyame() {
  log_print("sound init aya %x\n", unsigned(reinterpret_cast<uintptr_t>(g_ayame)));
  if (g_ayame) return true;
  HMODULE lib = LoadLibraryA(kAyameFile);
  if (!lib) return ayame_missing(module_load_error());
  auto init = reinterpret_cast<AyameInitializeFn>(GetProcAddress(lib, "Ayame_Initialize"));
  auto uninit = reinterpret_cast<AyameUninitializeFn>(GetProcAddress(lib, "Ayame_Uninitialize"));
  auto from_file = reinterpret_cast<AyameCreateFromFileExFn>(GetProcAddress(lib, "Ayame_CreateInstanceFromFileEx"));
  auto from_mem = reinterpret_cast<AyameCreateFromMemoryFn>(GetProcAddress(lib, "Ayame_CreateInstanceFromMemory"));
  auto error = reinterpret_cast<AyameGetLastErrorFn>(GetProcAddress(lib, "Ayame_GetLastError"));
  if (!init || !uninit || !from_file || !from_mem || !error) {
    std::string why = "an entry point is missing";
    if (*module_load_error()) why = why + ": " + module_load_error();
    FreeLibrary(lib);
    return ayame_missing(why);
  }
  g_ayame = lib;
  g_ayame_init = init, g_ayame_uninit = uninit, g_ayame_from_file = from_file;
  g_ayame_from_memory = from_mem, g_ayame_error = error;
  // The library is given the address of the sound pointer and so shares the game's device. Release
  // therefore shuts the library down before it releases the device.
  ayame_result = g_ayame_init(nullptr, &sound, nullptr, nullptr);
  log_print("sound init aya %x\n", unsigned(ayame_result));
  return ayame_result != 0;
}

// The order matters: instances are stopped and released through the library's functions, so the
// slots go before the library is unloaded, and the device goes last.
void Release() {
  GameLog::PrintHeading("GameSoundクラスの解放");
  for (uint32_t i = 0; slots && i < slot_count; i++) {
    // Drops any further references, so that the single ReleaseSlot below really frees the slot:
    // with 3 references it would otherwise only fall to 2.
    if (slots[i].used) slots[i].refs = 1;
    if (VexaSound::ReleaseSlot(int(i))) GameLog::Print("Sound Destroy [ No.%u ]", unsigned(i));
  }
  MemFree(slots);
  slots = nullptr;
  if (g_ayame) {
    g_ayame_uninit();
    FreeLibrary(g_ayame);
    g_ayame = nullptr;
  }
  release_device();
  ayame_result = 0;
}

void LogCaps() {
  GameLog::Print("　■ DirectSoundデバイスの性能をチェック");
  DSCAPS caps{};
  // DirectSound requires the structure's size to be filled in before GetCaps.
  caps.dwSize = sizeof caps;
  if (sound && sound->GetCaps(&caps) == DS_OK) write_caps(nullptr, caps);
}

// Works without a started device too: the report then says that initialisation failed.
void ReportCaps(FILE* report) {
  std::fprintf(report, "■ DirectSoundデバイスの性能をチェック %d\n", int(ayame_result));
  DSCAPS caps{};
  caps.dwSize = sizeof caps;
  if (!sound) std::fprintf(report, "初期化に失敗しています\n");
  else if (sound->GetCaps(&caps) != DS_OK) std::fprintf(report, "取得に失敗しました\n");
  else write_caps(report, caps);
}

// Finds the lowest free slot and claims it at once with one reference. Both creating functions
// call it under SoundLock, so two threads cannot claim the same slot there. Returns -1 when the
// table is full or missing.
int FindFreeSlot() {
  for (uint32_t i = 0; slots && i < slot_count; i++)
    if (!slots[i].used) {
      slots[i].used = 1;
      slots[i].refs = 1;
      slots[i].loop = 0;
      slots[i].paused = 0;
      return int(i);
    }
  return -1;
}

const uint8_t* ParseWave(const uint8_t* image, uint32_t size, WAVEFORMATEX* format, uint32_t* data_size) {
  return wav_parse(image, size, format, data_size);
}

// Writes to out only on success, so after a failure the slot's buffer pointer remains null.
bool CreateBuffer(IDirectSoundBuffer** out, const uint8_t* image, uint32_t size) {
  WAVEFORMATEX fmt{};
  uint32_t bytes = 0;
  const uint8_t* samples = ParseWave(image, size, &fmt, &bytes);
  IDirectSoundBuffer* b = samples ? wav_buffer_create(sound, fmt, samples, bytes) : nullptr;
  if (!b) return false;
  b->SetCurrentPosition(0);
  // DirectSound counts volume as attenuation in hundredths of a decibel, so 0 is full volume, not
  // silence. Pan 0 is the centre.
  b->SetVolume(0);
  b->SetPan(0);
  *out = b;
  return true;
}

// Maps 0..100 to hundredths of a decibel along a square curve: 100 gives 0, 90 gives -100, 50
// gives -2500 and 0 gives -10000, which equals DSBVOLUME_MIN. Values outside the range are
// clamped.
LONG VolumeToAttenuation(float v) {
  if (v > 100.0f) return 0;
  if (v < 0.0f) return DSBVOLUME_MIN;
  return LONG(-(100.0f - v) * (100.0f - v));
}

}  // namespace GameSound

namespace VexaSound {

int CreateFromFile(const char* name) {
  ScopedLock lock(&SoundLock);
  GameLog::Print("VexaSound::CreateFromFile : %s : ", name ? name : "");
  // A null name gives -1 before any slot is claimed.
  int result = name ? create_from_file(name) : -1;
  GameLog::NewLine();
  log_print("snd file end %d\n", result);
  return result;
}

// Follows the same steps as create_from_file but has no stream to open or close. The slot gets a
// fixed name, as there is no file name to keep.
int CreateFromMemory(const void* data, uint32_t size) {
  ScopedLock lock(&SoundLock);
  GameLog::Print("VexaSound::CreateFromMemory : ");
  int i = FindFreeSlot();
  if (i < 0) return no_free_slot();
  SoundSlot& s = slots[i];
  GameLog::Print("[ No.%u ] : ", unsigned(i));
  s.buffer_count = 1;
  bool ok;
  if (g_ayame) {
    s.instance = g_ayame_from_memory(data, size, 1);
    if (!s.instance) ayame_failed();
    ok = s.instance != nullptr;
  } else {
    ok = data && CreateBuffer(&s.buffers[0], static_cast<const uint8_t*>(data), size);
  }
  if (!ok) {
    free_slot(s);
    return -1;
  }
  GameLog::PrintGreen("Success!");
  std::snprintf(s.name, sizeof s.name, "CreateFromMemory");
  return i;
}

// A paused WAV sound counts as not playing, since Pause stops its buffer.
bool IsPlaying(int slot) {
  SoundSlot* s = slot_of(slot);
  if (!s) return false;
  if (s->instance) return s->instance->ops->is_playing(s->instance);
  DWORD status = 0;
  return s->buffers[0] && s->buffers[0]->GetStatus(&status) == DS_OK && (status & DSBSTATUS_PLAYING);
}

void Play(int slot) {
  SoundSlot* s = slot_of(slot);
  if (!s) return;
  // The loop, pause and cursor fields serve WAV buffers only; an instance is handed the request
  // and the fields stay untouched.
  if (s->instance) return s->instance->ops->play(s->instance, 0, 0);
  s->saved_cursor = 0;
  s->loop = 0;
  // Without this, the next Pause would take the sound for a paused one and resume it instead of
  // stopping it.
  s->paused = 0;
  if (s->buffers[0]) s->buffers[0]->Play(0, 0, 0);
}

void PlayLoop(int slot) {
  SoundSlot* s = slot_of(slot);
  if (!s) return;
  if (s->instance) return s->instance->ops->play_loop(s->instance, -1, 0);
  s->saved_cursor = 0;
  // Remembered so that Pause can resume the sound with looping still on.
  s->loop = 1;
  s->paused = 0;
  if (s->buffers[0]) s->buffers[0]->Play(0, 0, DSBPLAY_LOOPING);
}

void Stop(int slot) {
  SoundSlot* s = slot_of(slot);
  if (!s) return;
  if (s->instance) return s->instance->ops->stop(s->instance);
  if (s->buffers[0]) {
    s->buffers[0]->Stop();
    // A DirectSound buffer keeps its position when stopped, so it is rewound here for the next
    // Play to begin at the start.
    s->buffers[0]->SetCurrentPosition(0);
  }
  s->saved_cursor = 0;
  s->paused = 0;
}

// A toggle for WAV buffers: the first call stores the play position and stops, the second returns
// to that position and plays on, looping if the sound was started that way.
void Pause(int slot) {
  SoundSlot* s = slot_of(slot);
  if (!s) return;
  if (s->instance) return s->instance->ops->pause(s->instance);
  IDirectSoundBuffer* b = s->buffers[0];
  if (!b) return;
  if (!s->paused) {
    s->paused = 1;
    DWORD play = 0;
    b->GetCurrentPosition(&play, nullptr);
    s->saved_cursor = play;
    b->Stop();
  } else {
    s->paused = 0;
    b->SetCurrentPosition(s->saved_cursor);
    b->Play(0, 0, s->loop ? DSBPLAY_LOOPING : 0);
  }
}

void SetVolume(int slot, float v) {
  SoundSlot* s = slot_of(slot);
  if (!s) return;
  if (s->instance) return s->instance->ops->set_volume(s->instance, v);
  if (s->buffers[0]) s->buffers[0]->SetVolume(GameSound::VolumeToAttenuation(v));
}

void Release(int slot) {
  ScopedLock lock(&SoundLock);
  // Asked beforehand, because ReleaseSlot may free the slot and the log line would then be lost.
  bool in_use = slot_of(slot) != nullptr;
  ReleaseSlot(slot);
  if (in_use) GameLog::Print("VexaSound::Release : [ No.%u ]", unsigned(slot));
}

// Gives back one reference and frees the slot at the last. True means that the slot was in use,
// not that it is free now. It takes no lock itself; VexaSound::Release does so around it.
bool ReleaseSlot(int slot) {
  SoundSlot* s = slot_of(slot);
  if (!s) return false;
  if (--s->refs <= 0) free_slot(*s);
  return true;
}

}  // namespace VexaSound

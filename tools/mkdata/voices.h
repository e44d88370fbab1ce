// The voices: short lines spoken by espeak-ng's Japanese voice from kana
// readings (data/voices/), stored as WAV entries of QM_VOICE.DAT, and the
// spoken pages of the scripts (data/mes/, tagged "[VID_EV_<code>_...]"),
// read into kana by kakasi and stored as Ogg Vorbis. Without espeak-ng
// every voice is a short silence and the build says so.
#pragma once
#include <string>
#include <vector>

#include "base/data_set.h"
#include "mkdata/bytes.h"

namespace qmtool {

inline constexpr const char* kVoiceArchive = kArchiveVoices;
inline constexpr int kSysVoiceSets = 4;
inline constexpr int kSysVoiceLines = 72;

struct VoiceDef {
  std::string label;    // VID_...
  std::string reading;  // UTF-8 kana
  std::string variant;  // espeak-ng variant of the Japanese voice
  int pitch = 50, speed = 160;
  bool script = false;  // a script page: the reading is the shown text (kanji and all), stored as Ogg Vorbis
};

// The sample rate and Vorbis quality of the script pages' voices.
inline constexpr int kScriptVoiceRate = 16000;
inline constexpr float kScriptVoiceQuality = -0.1f;

// The script pages' voices of data/mes/mes_0N.txt: every text line that
// begins with a "[VID_EV_<code>_" tag, spoken with that character's voice;
// the reading is the page's words without the speaker's name and quotes.
bool load_script_voices(const std::string& data_dir, std::vector<VoiceDef>& out, std::string& err);

// Every voice of the data set: the system lines of each set, then the
// characters' lines. False with the file and line on a bad row.
bool load_voices(const std::string& data_dir, std::vector<VoiceDef>& out, std::string& err);

// Speaks one voice into a WAV image; false when espeak-ng cannot be run.
bool speak(const VoiceDef& v, Bytes& wav, std::string& err);
// A WAV image of silence, for a build without espeak-ng.
Bytes silent_voice();

// Speaks every voice into QM_VOICE.DAT. A voice already spoken with the same
// reading and settings is taken from the cache folder (`voice_cache` beside
// the game folder), so a build speaks only the lines that changed.
bool build_voice_data(const std::string& data_dir, const std::string& game_dir, std::string& err);

}  // namespace qmtool

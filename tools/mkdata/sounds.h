// The game's sounds: sound effects synthesised from the recipes of
// data/se.tsv into WAV entries of their own archive, and the music of
// data/bgm.tsv composed and written as Ogg Vorbis files (music.h).
#pragma once
#include <string>
#include <vector>

#include "base/data_set.h"
#include "mkdata/bytes.h"

namespace qmtool {

inline constexpr const char* kSoundArchive = kArchiveSounds;
inline constexpr int kSysSeCount = 32;
inline constexpr int kSynthRate = 44100;

struct SeDef {
  std::string label;
  int number = -1;  // system effect number, -1 for an effect played by label
  bool preload = false;
  std::string recipe;
  int line = 0;
};
// Every system number 0..31 must be given exactly once.
bool load_se_table(const std::string& data_dir, std::vector<SeDef>& out, std::string& err);

// Renders a recipe (see data/se.tsv) to mono samples in -1..1 at kSynthRate.
bool synth_effect(const std::string& recipe, std::vector<float>& out, std::string& err);
// A 16-bit mono PCM RIFF image of the samples.
Bytes wav_image(const std::vector<float>& samples, int rate);

// Appends the archive to the game folder's boot list unless it is listed.
bool boot_list_add(const std::string& game_dir, const std::string& archive, std::string& err);

// Writes QM_SE.DAT and the bgm folder into the game folder and names the
// archive in its boot list (after the archives already listed).
bool build_sound_data(const std::string& data_dir, const std::string& game_dir, std::string& err);
// sound_tables.h: the system effect labels and preload marks, and the music
// table, for the program.
bool build_sound_headers(const std::string& data_dir, const std::string& out_dir, std::string& err);

}  // namespace qmtool

// The game's music: short looping pieces composed from the rows of
// data/bgm.tsv and encoded as Ogg Vorbis.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "mkdata/bytes.h"

namespace qmtool {

inline constexpr int kBgmCount = 6;
inline constexpr int kBgmBars = 4;
inline constexpr int kBgmEighths = kBgmBars * 8;

struct BgmDef {
  int number = 0;
  std::string file;
  int tempo = 120;
  int key = 60;
  bool minor = false;
  std::array<int, kBgmBars> chords{};
  // Scale degree of each eighth note; 0 rests, -1 holds the note before.
  std::array<int, kBgmEighths> melody{};
  int drums = 0;  // 0 none, 1 soft, 2 beat, 3 drive
  int line = 0;
};
// Every number 0..5 must be given exactly once; out is ordered by number.
bool load_bgm_table(const std::string& data_dir, std::vector<BgmDef>& out, std::string& err);

// One pass of the piece, mono at rate; the notes that ring past the end are
// folded back onto its start, so the piece loops without a seam.
std::vector<float> compose_bgm(const BgmDef& def, int rate);
// Ogg Vorbis of mono samples in -1..1 at a quality of -0.1..1; the same
// samples give the same bytes.
bool ogg_image(const std::vector<float>& samples, int rate, Bytes& out, std::string& err, float quality = 0.2f);

}  // namespace qmtool

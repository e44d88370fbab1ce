/*
 * Composes looping music from table rows and encodes it. load_bgm_table checks the rows and turns
 * them into BgmDefs; compose_bgm adds melody, chords and drums into one Mixer buffer, folds the
 * tail onto the start and sets the level; ogg_image packs the samples. Positions and note lengths
 * are counted in samples, envelope times in seconds. The noise starts from a fixed seed in each
 * Mixer, so a piece comes out the same on each run, but changing the order of the drum hits
 * changes their noise.
 */
#include "mkdata/music.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "common/tsv.h"

namespace qmtool {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Semitones above the tonic for degrees 1..7; the minor one is the natural minor.
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

std::string where(const std::string& path, int line) { return path + ":" + std::to_string(line) + ": "; }

// Takes digits alone, so a sign or a space is refused, and at most four of them, which keeps stoi
// from throwing. v is already set when the range check fails.
bool to_int(const std::string& s, int lo, int hi, int& v) {
  if (s.empty() || s.size() > 4 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  v = std::stoi(s);
  return v >= lo && v <= hi;
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool read_chords(const std::string& cell, BgmDef& d) {
  std::vector<std::string> w = words(cell);
  if (w.size() != kBgmBars) return false;
  for (int b = 0; b < kBgmBars; ++b)
    if (!to_int(w[size_t(b)], 1, 7, d.chords[size_t(b)])) return false;
  return true;
}

// The cell "5 - . 3" begins 5, -1, 0, 3. A hold after a rest is accepted and stays silent, since
// add_melody starts notes only at positive degrees.
bool read_melody(const std::string& cell, BgmDef& d) {
  std::vector<std::string> w = words(cell);
  if (w.size() != kBgmEighths || w[0] == "-") return false;  // a hold needs a note before it
  for (int i = 0; i < kBgmEighths; ++i) {
    const std::string& t = w[size_t(i)];
    int& m = d.melody[size_t(i)];
    if (t == "-") m = -1;
    else if (t == ".") m = 0;
    else if (!to_int(t, 1, 15, m)) return false;
  }
  return true;
}

// Cells past the eighth are ignored. The bad lambda uses the comma operator to set err and return
// false in one expression.
bool read_bgm_row(const std::string& path, const TsvRow& r, BgmDef& d, std::string& err) {
  const auto& c = r.cells;
  auto bad = [&](const char* what) { return err = where(path, r.line) + what, false; };
  if (c.size() < 8) return bad("expected 8 cells");
  d.line = r.line;
  d.file = c[1];
  if (!to_int(c[0], 0, kBgmCount - 1, d.number)) return bad("number out of 0..5");
  // Five characters at least leave one before ".ogg" and keep the substr start from wrapping below
  // zero.
  if (d.file.size() < 5 || d.file.size() > 200 || d.file.substr(d.file.size() - 4) != ".ogg" ||
      d.file.find_first_of("/\\:") != std::string::npos)
    return bad("a file is a plain name ending in .ogg");
  if (!to_int(c[2], 40, 240, d.tempo)) return bad("tempo out of 40..240");
  if (!to_int(c[3], 36, 84, d.key)) return bad("key out of 36..84");
  if (c[4] != "major" && c[4] != "minor") return bad("scale is major or minor");
  d.minor = c[4] == "minor";
  if (!read_chords(c[5], d)) return bad("four chords, scale degrees 1..7");
  if (!read_melody(c[6], d)) return bad("32 eighth notes: degrees 1..15, '-' or '.', not starting with '-'");
  static const char* kDrums[] = {"none", "soft", "beat", "drive"};
  auto it = std::find(std::begin(kDrums), std::end(kDrums), c[7]);
  if (it == std::end(kDrums)) return bad("drums are none, soft, beat or drive");
  // The position in kDrums is the level 0..3 that add_chords and add_drums compare with, so the
  // order of the names matters.
  d.drums = int(it - std::begin(kDrums));
  return true;
}

// Equal temperament with note 69 at 440 Hz; note 60 gives about 261.6 Hz.
double midi_freq(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Semitones of a scale degree (1-based, any octave) above the tonic.
int degree_semis(const BgmDef& d, int degree) {
  // Degree 10 in minor is one octave plus the third degree: 12 + 3 = 15.
  const int* scale = d.minor ? kMinor : kMajor;
  return 12 * ((degree - 1) / 7) + scale[(degree - 1) % 7];
}

enum Timbre { kSine, kTri, kSoftSquare, kLead };

struct Tone {
  double freq, gain;
  Timbre timbre;
  double attack, decay, release;  // seconds
  double vibrato = 0;             // depth, a fraction of the frequency
};

// Voices are summed with no limit on the level; compose_bgm scales the finished buffer. Each voice
// stops at the end of buf, so one that starts late is cut short.
struct Mixer {
  std::vector<float> buf;
  int rate;
  uint32_t noise_state = 0x51A5EEDu;

  double noise() {
    // The state wraps at 32 bits. Its upper 24 bits are used because the low bits of such a
    // generator repeat quickly; divided by 2^23 they give -1 up to just below 1.
    noise_state = noise_state * 1664525u + 1013904223u;
    return double(noise_state >> 8) / double(1u << 23) - 1.0;
  }

  // ph counts cycles, not radians. The triangle starts at 1, reaches -1 at half a cycle and
  // returns.
  static double wave(Timbre t, double ph) {
    double s = std::sin(kTwoPi * ph);
    switch (t) {
      case kSine: return s;
      case kTri: return 4.0 * std::fabs(ph - std::floor(ph) - 0.5) - 1.0;
      case kSoftSquare: return s + std::sin(3 * kTwoPi * ph) / 3 + std::sin(5 * kTwoPi * ph) / 5;
      case kLead: return s + 0.35 * std::sin(2 * kTwoPi * ph) + 0.15 * std::sin(3 * kTwoPi * ph);
    }
    return s;
  }

  void tone(double at, double len, const Tone& t) {
    size_t first = size_t(at), n = size_t(len);
    double phase = 0;
    for (size_t i = 0; i < n && first + i < buf.size(); ++i) {
      double s = double(i) / rate;
      // A linear attack, an exponential decay and a linear release that nears zero at the last
      // sample, so the note ends without a click.
      double env = std::min(1.0, s / t.attack) * std::exp(-s / t.decay) * std::min(1.0, double(n - i) / (t.release * rate));
      // The 5.5 Hz vibrato grows to full depth over the first quarter second.
      double f = t.freq * (1.0 + t.vibrato * std::sin(kTwoPi * 5.5 * s) * std::min(1.0, s / 0.25));
      // Phase is summed step by step, so the changing frequency bends the wave without jumps.
      phase += f / rate;
      buf[first + i] += float(t.gain * env * wave(t.timbre, phase));
    }
  }

  void kick(double at, double gain) {
    double phase = 0;
    for (size_t i = 0, n = size_t(0.25 * rate); i < n && size_t(at) + i < buf.size(); ++i) {
      double s = double(i) / rate;
      // The pitch falls from 150 Hz towards 45 Hz.
      phase += (45.0 + 105.0 * std::exp(-s / 0.03)) / rate;
      buf[size_t(at) + i] += float(gain * std::exp(-s / 0.12) * std::sin(kTwoPi * phase));
    }
  }

  // Noise with its low part taken out; decay in seconds, plus an optional body tone.
  void hiss(double at, double gain, double decay, double body_hz) {
    double low = 0;
    // Six decay times bring the noise down to about 0.25% of its start; a decay of 0.05 lasts 0.3
    // s.
    for (size_t i = 0, n = size_t(6 * decay * rate); i < n && size_t(at) + i < buf.size(); ++i) {
      double s = double(i) / rate, x = noise();
      // low follows the slow part of the noise, and subtracting it leaves the bright part.
      low += 0.2 * (x - low);
      double v = (x - low) * std::exp(-s / decay);
      if (body_hz > 0) v += 0.5 * std::sin(kTwoPi * body_hz * s) * std::exp(-s / 0.04);
      buf[size_t(at) + i] += float(gain * v);
    }
  }
};

void add_melody(const BgmDef& d, Mixer& m, double eighth, int base) {
  for (int i = 0; i < kBgmEighths; ++i) {
    int deg = d.melody[size_t(i)];
    if (deg <= 0) continue;
    // Each following hold lengthens the note by an eighth: "3 - - ." gives len 3, sounded for 2.85
    // eighths so that a gap parts it from the next note.
    int len = 1;
    while (i + len < kBgmEighths && d.melody[size_t(i + len)] == -1) ++len;
    Tone t{midi_freq(base + degree_semis(d, deg)), 0.26, kLead, 0.01, 1.2, 0.04, 0.004};
    m.tone(i * eighth, len * eighth * 0.95, t);
  }
}

void add_chords(const BgmDef& d, Mixer& m, double eighth, int base) {
  static const int kArp[8] = {0, 1, 2, 1, 0, 1, 2, 3};
  for (int b = 0; b < kBgmBars; ++b) {
    int c = d.chords[size_t(b)];
    double bar = b * 8 * eighth;
    // Root, third, fifth and octave within the scale. Chord 5 in major uses degrees 5, 7, 9 and
    // 12, which are 7, 11, 14 and 19 semitones.
    int tones[4] = {degree_semis(d, c), degree_semis(d, c + 2), degree_semis(d, c + 4), degree_semis(d, c + 7)};
    // Each pad note is two sines 0.2% below and above pitch, which beat slowly against each other.
    for (int k = 0; k < 3; ++k)
      for (double detune : {0.998, 1.002})
        m.tone(bar, 8 * eighth, {midi_freq(base + tones[k]) * detune, 0.04, kSine, 0.25, 4.0, 0.2});
    Timbre arp_timbre = d.drums >= 2 ? kSoftSquare : kTri;
    for (int e = 0; e < 8; ++e)
      m.tone(bar + e * eighth, eighth * 0.9, {midi_freq(base + 12 + tones[kArp[e]]), 0.06, arp_timbre, 0.005, 0.15, 0.02});
    for (int e = 0; e < 8; ++e) {
      // The bass plays each eighth for drive, each quarter for beat, and twice a bar otherwise.
      bool on = d.drums == 3 || (d.drums == 2 ? e % 2 == 0 : e % 4 == 0);
      if (!on) continue;
      // Drive jumps up an octave on odd eighths; beat takes the fifth in mid-bar.
      int note = base - 12 + (d.drums == 3 && e % 2 ? tones[0] + 12 : e == 4 && d.drums == 2 ? tones[2] : tones[0]);
      double len = (d.drums <= 1 ? 3.8 : d.drums == 2 ? 1.9 : 0.95) * eighth;
      m.tone(bar + e * eighth, len, {midi_freq(note), 0.34, kTri, 0.005, 0.5, 0.03});
    }
  }
}

void add_drums(const BgmDef& d, Mixer& m, double eighth) {
  for (int i = 0; i < kBgmEighths; ++i) {
    double at = i * eighth;
    int e = i % 8;
    switch (d.drums) {
      case 1:
        if (e == 0) m.kick(at, 0.35);
        if (e % 2) m.hiss(at, 0.05, 0.02, 0);
        break;
      case 2:
      case 3:
        if (e == 0 || e == 4 || (d.drums == 3 && e % 2 == 0)) m.kick(at, 0.5);
        if (e == 2 || e == 6) m.hiss(at, 0.22, 0.05, 190);
        // The last eighth of a drive bar rings five times as long.
        m.hiss(at, e % 2 ? 0.07 : 0.04, d.drums == 3 && e == 7 ? 0.1 : 0.02, 0);
        break;
      default: break;
    }
  }
}

}  // namespace

bool load_bgm_table(const std::string& data_dir, std::vector<BgmDef>& out, std::string& err) {
  std::string path = data_dir + "/bgm.tsv";
  std::vector<TsvRow> rows;
  if (!read_tsv(path, rows, err)) return false;
  std::vector<BgmDef> by_number(kBgmCount);
  std::set<int> seen;
  for (const TsvRow& r : rows) {
    BgmDef d;
    if (!read_bgm_row(path, r, d, err)) return false;
    if (!seen.insert(d.number).second) return err = where(path, r.line) + "number given twice", false;
    by_number[size_t(d.number)] = d;
  }
  // Numbers are in 0..5 and distinct by now, so a full count means none is missing.
  if (int(seen.size()) != kBgmCount) return err = path + ": every number 0..5 needs a piece", false;
  out = by_number;
  return true;
}

std::vector<float> compose_bgm(const BgmDef& d, int rate) {
  // An eighth is half a beat: at tempo 120 and rate 44100 it is 11025 samples, and the piece
  // 352800.
  double eighth = 30.0 / d.tempo * rate;
  size_t total = size_t(std::lround(eighth * kBgmEighths));
  Mixer m{std::vector<float>(total + size_t(2 * rate), 0.0f), rate};
  // Chords and bass sit lower and the melody higher: key 60 gives 48 here and 60 for the melody,
  // key 48 gives 48 and 60.
  int low = d.key < 57 ? d.key : d.key - 12;
  add_melody(d, m, eighth, d.key < 60 ? d.key + 12 : d.key);
  add_chords(d, m, eighth, low);
  add_drums(d, m, eighth);
  // The last drum hits ring into the two spare seconds. The shortest piece the table allows, at
  // tempo 240, lasts 4 s, so the tail wraps once.
  for (size_t i = total; i < m.buf.size(); ++i) m.buf[(i - total) % total] += m.buf[i];
  m.buf.resize(total);
  float peak = 0;
  for (float v : m.buf) peak = std::max(peak, std::fabs(v));
  // A silent buffer is left alone, as scaling would divide by zero.
  if (peak > 0)
    for (float& v : m.buf) v *= 0.85f / peak;
  return m.buf;
}

bool ogg_image(const std::vector<float>& samples, int rate, Bytes& out, std::string& err, float quality) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return err = "the Vorbis encoder refused the format", false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x514D);  // a fixed serial: same input, same bytes
  out.clear();
  ogg_page og;
  auto put = [&](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  ogg_packet head, comm, code, op;
  // Vorbis needs its three header packets first and in this order; the flush below ends their page
  // so that audio starts on a fresh one.
  vorbis_analysis_headerout(&vd, &vc, &head, &comm, &code);
  ogg_stream_packetin(&os, &head);
  ogg_stream_packetin(&os, &comm);
  ogg_stream_packetin(&os, &code);
  while (ogg_stream_flush(&os, &og)) put(og);
  constexpr size_t kChunk = 4096;
  // The pass after the last sample has n = 0, which ends the stream; empty input goes straight to
  // it.
  for (size_t at = 0;; at += kChunk) {
    size_t n = at < samples.size() ? std::min(kChunk, samples.size() - at) : 0;
    if (n) {
      float** buf = vorbis_analysis_buffer(&vd, int(n));
      std::copy(samples.begin() + long(at), samples.begin() + long(at + n), buf[0]);
    }
    vorbis_analysis_wrote(&vd, int(n));  // 0 marks the end
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) put(og);
      }
    }
    if (!n) break;
  }
  while (ogg_stream_flush(&os, &og)) put(og);
  ogg_stream_clear(&os);
  // The block and the encoder state refer to vi, so vi is cleared last.
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return true;
}

}  // namespace qmtool

/*
 * Turns two tables into the game's sounds. Effects are synthesised from text recipes, packed as
 * WAV images into one archive and announced in the boot list; music is composed and written as
 * separate Ogg files under bgm. A recipe passes through parsing, mixing of its notes into one
 * float buffer, and a final level limit before it becomes 16-bit samples. The same tables also
 * feed a generated header, so labels, numbers and file names there come from the same rows as the
 * data. Failures travel up as false, with the reason in err.
 */
#include "mkdata/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "common/tsv.h"
#include "mkdata/archive_write.h"
#include "mkdata/game_data.h"
#include "mkdata/music.h"

namespace qmtool {

namespace {

constexpr double kTwoPi = 6.283185307179586;

std::string where(const std::string& path, int line) { return path + ":" + std::to_string(line) + ": "; }

// The whole string must be a number: "12x", an empty cell, infinity and NaN all fail. Both bounds
// are inclusive. v may already be overwritten when the result is false.
bool parse_number(const std::string& s, double lo, double hi, double& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && std::isfinite(v) && v >= lo && v <= hi;
}

enum class Wave { sine, square, tri, saw, noise };
enum class Env { decay, flat, rise };

// One parsed recipe step. The pitch runs from f0 to f1 in Hz, which are equal for a steady tone;
// an end mark uses start_ms alone.
struct Note {
  double start_ms = 0, len_ms = 0, f0 = 0, f1 = 0, gain = 0;
  Wave wave = Wave::sine;
  Env env = Env::decay;
  bool end_mark = false;  // "@T end": only lengthens the effect
};

bool parse_wave(const std::string& s, Wave& w) {
  static const std::pair<const char*, Wave> kWaves[] = {
      {"sine", Wave::sine}, {"square", Wave::square}, {"tri", Wave::tri}, {"saw", Wave::saw}, {"noise", Wave::noise}};
  for (const auto& [name, wave] : kWaves)
    if (s == name) return w = wave, true;
  return false;
}

// "440>880" glides from 440 to 880, while plain "440" sets both ends alike. "440>" fails because
// its second half is empty.
bool parse_freq(const std::string& s, Note& n) {
  size_t glide = s.find('>');
  std::string a = s.substr(0, glide), b = glide == std::string::npos ? a : s.substr(glide + 1);
  return parse_number(a, 20, 20000, n.f0) && parse_number(b, 20, 20000, n.f1);
}

// One "@START WAVE FREQ LEN GAIN [ENV]" or "@T end".
bool parse_note(const std::string& text, Note& n, std::string& err) {
  std::istringstream in(text);
  std::vector<std::string> t{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
  if (t.empty() || t[0].size() < 2 || t[0][0] != '@' || !parse_number(t[0].substr(1), 0, 60000, n.start_ms))
    return err = "a note must begin with @START in milliseconds", false;
  // Must come before the cell count check, since an end mark has only two cells.
  if (t.size() == 2 && t[1] == "end") return n.end_mark = true, true;
  if (t.size() != 5 && t.size() != 6) return err = "expected @START WAVE FREQ LEN GAIN [ENV]", false;
  if (!parse_wave(t[1], n.wave)) return err = "unknown wave '" + t[1] + "'", false;
  if (!parse_freq(t[2], n)) return err = "frequency out of 20..20000 Hz: '" + t[2] + "'", false;
  if (!parse_number(t[3], 1, 20000, n.len_ms)) return err = "length out of 1..20000 ms: '" + t[3] + "'", false;
  if (!parse_number(t[4], 0, 1, n.gain)) return err = "gain out of 0..1: '" + t[4] + "'", false;
  if (t.size() == 6) {
    if (t[5] == "d") n.env = Env::decay;
    else if (t[5] == "f") n.env = Env::flat;
    else if (t[5] == "r") n.env = Env::rise;
    else return err = "unknown envelope '" + t[5] + "'", false;
  }
  return true;
}

// Amplitude at x = 0..1 through the note, with short edges against clicks.
double envelope(Env env, double x, double len_s) {
  // The edge ramps over 2 ms at both ends: in a 100 ms note, x = 0.01 is 1 ms in and gives 0.5.
  // Notes under 4 ms never reach full level.
  double edge = std::min(1.0, std::min(x, 1.0 - x) * len_s / 0.002);
  switch (env) {
    case Env::decay: return edge * std::exp(-5.0 * x);
    // Full level until the last 15 percent of the note, then a straight fade to zero.
    case Env::flat: return std::min(edge, std::min(1.0, (1.0 - x) / 0.15));
    case Env::rise: return edge * (x < 0.8 ? x / 0.8 : (1.0 - x) / 0.2);
  }
  return 0;
}

// A fixed generator, so that every build writes the same bytes.
struct Noise {
  uint32_t state = 0x2545F491u;
  // The state wraps at 32 bits. Its upper 24 bits, divided by 2^23, give 0 up to just under 2, so
  // the result lies in -1..1 with 1 excluded.
  double next() {
    state = state * 1664525u + 1013904223u;
    return double(state >> 8) / double(1u << 23) - 1.0;
  }
};

// Adds one note to the mix. It does not grow the buffer, so out must already reach the end of the
// note; synth_effect sizes it from the latest end among all notes.
void render_note(const Note& n, std::vector<float>& out, Noise& noise) {
  size_t first = size_t(n.start_ms * kSynthRate / 1000.0);
  size_t count = size_t(n.len_ms * kSynthRate / 1000.0);
  double len_s = n.len_ms / 1000.0, phase = 0, low = 0;
  for (size_t i = 0; i < count; ++i) {
    double x = double(i) / double(count);
    // The glide is geometric, covering equal musical intervals in equal times: 200>800 passes 400
    // at the halfway point, not 500. The lower limit of 20 Hz in parse_freq keeps the division
    // valid.
    double f = n.f0 * std::pow(n.f1 / n.f0, x);
    double v = 0;
    switch (n.wave) {
      case Wave::sine: v = std::sin(kTwoPi * phase); break;
      case Wave::square: v = phase < 0.5 ? 0.7 : -0.7; break;
      case Wave::tri: v = 4.0 * std::fabs(phase - 0.5) - 1.0; break;
      case Wave::saw: v = 2.0 * phase - 1.0; break;
      case Wave::noise: {
        // One-pole low-pass: the frequency is the brightness; the loss of
        // level at low cut-offs is partly made up.
        double a = 1.0 - std::exp(-kTwoPi * f / kSynthRate);
        low += a * (noise.next() - low);
        // The cap of 5 stops very low cut-offs from being boosted without bound.
        v = low * std::min(5.0, std::sqrt(kSynthRate / (kTwoPi * f)));
        break;
      }
    }
    // Phase is accumulated step by step so that a changing frequency causes no jumps. It is kept
    // within 0..1 because the square, triangle and saw shapes read it as a fraction of a cycle.
    phase += f / kSynthRate;
    phase -= std::floor(phase);
    // Added rather than assigned, so overlapping notes sound together; the sum may pass 1 until
    // limit runs.
    out[first + i] += float(v * n.gain * envelope(n.env, x, len_s));
  }
}

// Level-safe: a mix that would clip is scaled down as a whole.
void limit(std::vector<float>& s, float peak_max) {
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  // One factor for the whole buffer keeps the balance between notes. With a maximum of 0.98, a
  // peak of 1.96 halves every sample, and a quieter mix is left as it is.
  if (peak > peak_max)
    for (float& v : s) v *= peak_max / peak;
}

// Cells are label, system number or "-", preload flag and recipe; further cells are ignored. The
// recipe is only stored here, so its mistakes surface later in synth_effect.
bool read_se_row(const std::string& path, const TsvRow& r, SeDef& d, std::string& err) {
  if (r.cells.size() < 4) return err = where(path, r.line) + "expected 4 cells", false;
  d.label = r.cells[0];
  d.line = r.line;
  d.recipe = r.cells[3];
  double n = -1;
  if (d.label.size() < 6 || d.label.compare(0, 5, "SEID_") != 0 || d.label.size() > 38)
    return err = where(path, r.line) + "a label is SEID_ and at most 38 characters", false;
  if (r.cells[1] != "-" && !parse_number(r.cells[1], 0, kSysSeCount - 1, n))
    return err = where(path, r.line) + "system number out of 0..31", false;
  if (r.cells[1] != "-" && n != std::floor(n)) return err = where(path, r.line) + "system number must be whole", false;
  // A "-" leaves n at -1, the mark for an effect without a system number.
  d.number = int(n);
  if (r.cells[2] != "P" && r.cells[2] != "-") return err = where(path, r.line) + "preload is P or -", false;
  d.preload = r.cells[2] == "P";
  if (d.preload && d.number < 0) return err = where(path, r.line) + "only system effects are preloaded", false;
  return true;
}

// A file that cannot be opened reads as empty text, which lets boot_list_add start a new list.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The archive is written only after every effect has been synthesised and added, so a bad recipe
// stops the build before that write. The recipe's table line is put in front of the error.
bool write_effects(const std::string& data_dir, const std::string& game_dir, std::string& err) {
  std::vector<SeDef> defs;
  if (!load_se_table(data_dir, defs, err)) return false;
  ArchiveWriter arc;
  for (const SeDef& d : defs) {
    std::vector<float> samples;
    if (!synth_effect(d.recipe, samples, err)) return err = where("se.tsv", d.line) + err, false;
    if (!arc.add(d.label, wav_image(samples, kSynthRate), err)) return false;
  }
  return arc.write(game_dir + "/" + kSoundArchive, err);
}

// Each tune is written as soon as it is encoded, so a failure midway leaves the earlier files in
// place.
bool write_music(const std::string& data_dir, const std::string& game_dir, std::string& err) {
  std::vector<BgmDef> defs;
  if (!load_bgm_table(data_dir, defs, err)) return false;
  std::error_code ec;
  std::filesystem::create_directories(game_dir + "/bgm", ec);
  for (const BgmDef& d : defs) {
    Bytes ogg;
    if (!ogg_image(compose_bgm(d, kSynthRate), kSynthRate, ogg, err) ||
        !write_file(game_dir + "/bgm/" + d.file, ogg, err))
      return false;
  }
  return true;
}

std::string sound_tables_header(const std::vector<SeDef>& se, const std::vector<BgmDef>& bgm) {
  // The slots point into se and are dereferenced below without a null check. This relies on
  // load_se_table having accepted the table, which guarantees an effect for every system number.
  std::vector<const SeDef*> sys(kSysSeCount, nullptr);
  for (const SeDef& d : se)
    if (d.number >= 0) sys[size_t(d.number)] = &d;
  std::string h = "// Generated from data/se.tsv and data/bgm.tsv.\n#pragma once\n#include <cstdint>\n\n";
  h += "inline constexpr int kSysSeCount = " + std::to_string(kSysSeCount) + ";\n";
  h += "// The system sound effects by number, and whether each is loaded at start-up.\n";
  h += "inline constexpr const char* kSysSeLabels[kSysSeCount] = {\n";
  for (const SeDef* d : sys) h += "    " + cpp_bytes_literal(d->label) + ",\n";
  h += "};\ninline constexpr uint8_t kSysSePreload[kSysSeCount] = {";
  for (size_t i = 0; i < sys.size(); ++i) h += std::string(i ? ", " : "") + (sys[i]->preload ? "1" : "0");
  h += "};\n\ninline constexpr int kBgmCount = " + std::to_string(bgm.size()) + ";\n";
  h += "// The music files by number.\ninline constexpr const char* kBgmFiles[kBgmCount] = {\n";
  for (const BgmDef& d : bgm) h += "    " + cpp_bytes_literal(d.file) + ",\n";
  h += "};\n";
  return h;
}

}  // namespace

// Appends the archive to the boot list unless it is listed already.
bool boot_list_add(const std::string& game_dir, const std::string& archive, std::string& err) {
  std::string path = game_dir + "/" + kBootList;
  std::string text = read_text(path);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // getline leaves the carriage return of a CRLF line in place, and with it the name would never
    // match.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == archive) return true;
  }
  // A last line without a newline is closed first, or the new name would be glued onto it.
  if (!text.empty() && text.back() != '\n') text += "\r\n";
  text += archive + "\r\n";
  return write_file(path, Bytes(text.begin(), text.end()), err);
}

bool load_se_table(const std::string& data_dir, std::vector<SeDef>& out, std::string& err) {
  std::string path = data_dir + "/se.tsv";
  std::vector<TsvRow> rows;
  if (!read_tsv(path, rows, err)) return false;
  std::set<std::string> labels;
  std::set<int> numbers;
  out.clear();
  for (const TsvRow& r : rows) {
    SeDef d;
    if (!read_se_row(path, r, d, err)) return false;
    if (!labels.insert(d.label).second) return err = where(path, r.line) + "label given twice", false;
    if (d.number >= 0 && !numbers.insert(d.number).second)
      return err = where(path, r.line) + "system number given twice", false;
    out.push_back(d);
  }
  // The numbers are whole, in range and unique by now, so a matching count proves that none is
  // missing.
  if (int(numbers.size()) != kSysSeCount) return err = path + ": every system number 0..31 needs an effect", false;
  return true;
}

// In "@0 sine 440 100 0.5;@150 end" the note stops at 100 ms and the end mark stretches the buffer
// to 150 ms, leaving 50 ms of silence. One semicolon at the very end is harmless, but an empty
// part between two is an error.
bool synth_effect(const std::string& recipe, std::vector<float>& out, std::string& err) {
  std::vector<Note> notes;
  double end_ms = 0;
  std::istringstream parts(recipe);
  for (std::string part; std::getline(parts, part, ';');) {
    Note n;
    if (!parse_note(part, n, err)) return err = "note " + std::to_string(notes.size() + 1) + ": " + err, false;
    end_ms = std::max(end_ms, n.start_ms + (n.end_mark ? 0 : n.len_ms));
    notes.push_back(n);
  }
  if (end_ms <= 0) return err = "a recipe needs at least one note", false;
  out.assign(size_t(end_ms * kSynthRate / 1000.0) + 1, 0.0f);
  // Each effect starts its own generator, so changing one recipe leaves the noise in the others
  // untouched. Notes within an effect share it and draw different stretches.
  Noise noise;
  for (const Note& n : notes)
    if (!n.end_mark) render_note(n, out, noise);
  limit(out, 0.98f);
  return true;
}

Bytes wav_image(const std::vector<float>& samples, int rate) {
  uint32_t data = uint32_t(samples.size() * 2);
  Bytes b(44, 0);
  const char* tags[] = {"RIFF", "WAVE", "fmt ", "data"};
  const size_t at[] = {0, 8, 12, 36};
  for (int i = 0; i < 4; ++i) std::copy(tags[i], tags[i] + 4, b.begin() + long(at[i]));
  // The RIFF size leaves out the first 8 bytes: 44 - 8 = 36, plus the sample data.
  put_le32(b, 4, 36 + data);
  put_le32(b, 16, 16);
  put_le16(b, 20, 1);  // PCM
  put_le16(b, 22, 1);  // mono
  put_le32(b, 24, uint32_t(rate));
  put_le32(b, 28, uint32_t(rate) * 2);
  put_le16(b, 32, 2);
  put_le16(b, 34, 16);
  put_le32(b, 40, data);
  for (float v : samples) {
    // Clamping comes first because a value beyond full scale would not fit 16 bits; -1 and 1
    // become -32767 and 32767.
    auto s = int16_t(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    b.push_back(uint8_t(s));
    b.push_back(uint8_t(uint16_t(s) >> 8));
  }
  return b;
}

// The boot list comes last, so the archive is named there only once effects and music have been
// written.
bool build_sound_data(const std::string& data_dir, const std::string& game_dir, std::string& err) {
  return write_effects(data_dir, game_dir, err) && write_music(data_dir, game_dir, err) &&
         boot_list_add(game_dir, kSoundArchive, err);
}

bool build_sound_headers(const std::string& data_dir, const std::string& out_dir, std::string& err) {
  std::vector<SeDef> se;
  std::vector<BgmDef> bgm;
  // Both tables must load before the header is touched, so a faulty table leaves the existing one
  // unchanged.
  if (!load_se_table(data_dir, se, err) || !load_bgm_table(data_dir, bgm, err)) return false;
  return write_if_changed(out_dir + "/sound_tables.h", sound_tables_header(se, bgm), err);
}

}  // namespace qmtool

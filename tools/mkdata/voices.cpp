/*
 * Gathers the voice definitions from the tables and script pages, has each one spoken by an
 * outside program, and packs the results into the voice archive. build_voice_data drives it all:
 * load_voices collects and checks the definitions, read_into_kana rewrites the script pages,
 * voice_key names a cache file for each voice, and a pool of threads fills the gaps through speak.
 * The order matters, since the key covers the final reading. Bad input data stops the build with
 * an error, while a missing speech program only makes the voices silent.
 */
#include "mkdata/voices.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "common/tsv.h"
#include "mkdata/archive_write.h"
#include "mkdata/music.h"
#include "mkdata/portrait.h"
#include "mkdata/sounds.h"

extern char** environ;

namespace qmtool {

namespace {

// Takes the whole cell or nothing: "12x" and an empty cell fail, and v is left alone then. A
// number too large for long is clamped by strtol, so with these bounds the range check still
// refuses it.
bool parse_int(const std::string& s, int lo, int hi, int& v) {
  char* end = nullptr;
  long n = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end || n < lo || n > hi) return false;
  v = int(n);
  return true;
}

std::string where(const std::string& path, const TsvRow& r) { return path + ":" + std::to_string(r.line) + ": "; }

// Allows f or m and one or two digits, such as f3 or m12; the text goes into the voice name given
// to espeak-ng.
bool variant_ok(const std::string& v) {
  if (v.size() < 2 || v.size() > 3 || (v[0] != 'f' && v[0] != 'm')) return false;
  return std::isdigit(static_cast<unsigned char>(v[1])) && (v.size() == 2 || std::isdigit(static_cast<unsigned char>(v[2])));
}

bool load_sys(const std::string& dir, std::vector<VoiceDef>& out, std::string& err) {
  std::string sets_path = dir + "/voices/sys_sets.tsv", lines_path = dir + "/voices/sys_lines.tsv";
  std::vector<TsvRow> sets, lines;
  if (!read_tsv(sets_path, sets, err) || !read_tsv(lines_path, lines, err)) return false;
  // Sets count from 1, so slot 0 is free and serves as the scratch row that parse_int writes to
  // before the row is known to be good.
  std::vector<VoiceDef> set_of(kSysVoiceSets + 1);
  std::set<int> seen;
  for (const TsvRow& r : sets) {
    int n = 0;
    VoiceDef& v = set_of[0];
    if (r.cells.size() != 4 || !parse_int(r.cells[0], 1, kSysVoiceSets, n) || !variant_ok(r.cells[1]) ||
        !parse_int(r.cells[2], 0, 99, v.pitch) || !parse_int(r.cells[3], 80, 450, v.speed))
      return err = where(sets_path, r) + "expected set 1..4, variant (f3, m1 ...), pitch 0..99, speed 80..450", false;
    v.variant = r.cells[1];
    set_of[size_t(n)] = v;
    seen.insert(n);
  }
  // seen holds distinct set numbers, so a repeated row cannot hide a missing set.
  if (int(seen.size()) != kSysVoiceSets) return err = sets_path + ": every set 1..4 needs a row", false;
  std::vector<std::string> reading(kSysVoiceLines);
  for (const TsvRow& r : lines) {
    int n = 0;
    if (r.cells.size() != 2 || !parse_int(r.cells[0], 0, kSysVoiceLines - 1, n) || r.cells[1].empty())
      return err = where(lines_path, r) + "expected a line 0..71 and its reading", false;
    // An empty string marks a line not yet given; this works because rows with an empty reading
    // are refused above.
    if (!reading[size_t(n)].empty()) return err = where(lines_path, r) + "line given twice", false;
    reading[size_t(n)] = r.cells[1];
  }
  for (int n = 0; n < kSysVoiceLines; ++n)
    if (reading[size_t(n)].empty()) return err = lines_path + ": line " + std::to_string(n) + " has no reading", false;
  // Every set speaks every line, so 4 sets of 72 lines give 288 voices, from VID_MJ_SYS_01_000 to
  // VID_MJ_SYS_04_071.
  for (int s = 1; s <= kSysVoiceSets; ++s)
    for (int n = 0; n < kSysVoiceLines; ++n) {
      VoiceDef v = set_of[size_t(s)];
      char label[32];
      std::snprintf(label, sizeof label, "VID_MJ_SYS_%02d_%03d", s, n);
      v.label = label;
      v.reading = reading[size_t(n)];
      out.push_back(v);
    }
  return true;
}

bool load_lines(const std::string& dir, std::vector<VoiceDef>& out, std::string& err) {
  std::vector<Look> looks;
  std::string path = dir + "/voices/lines.tsv";
  std::vector<TsvRow> rows;
  if (!load_looks(dir, looks, err) || !read_tsv(path, rows, err)) return false;
  std::set<std::string> labels;
  for (const TsvRow& r : rows) {
    int n = 0;
    if (r.cells.size() != 3 || !parse_int(r.cells[1], 0, 999, n) || r.cells[2].empty())
      return err = where(path, r) + "expected a character code, a number 0..999 and a reading", false;
    const Look* l = look_find(looks, r.cells[0]);
    if (!l) return err = where(path, r) + "no look for character code " + r.cells[0], false;
    char label[40];
    std::snprintf(label, sizeof label, "VID_MJ_%s_%03d", l->code.c_str(), n);
    // Duplicates are found by the finished label, so the numbers 7 and 007 of one character count
    // as the same voice.
    if (!labels.insert(label).second) return err = where(path, r) + "voice given twice", false;
    out.push_back({label, r.cells[2], l->male ? "m3" : "f3", l->pitch, l->speed});
  }
  return true;
}

// A file that cannot be opened gives empty bytes, which the callers read as a cache miss or as a
// failed run.
Bytes read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write_all(const std::string& path, const Bytes& b) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  return bool(out);
}

// Runs a program with an argument vector (never a shell), its standard input
// and output from and to files; true when it ran and exited with 0.
bool run(std::vector<std::string> args, const std::string& in, const std::string& out) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The three standard streams are replaced in the child alone; an empty name means /dev/null, and
  // error output is always dropped.
  posix_spawn_file_actions_addopen(&fa, 0, in.empty() ? "/dev/null" : in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return false;
  int status = 0;
  // A signal can interrupt the wait, so it is taken up again; otherwise the exit status would be
  // lost.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The process id keeps two builds apart and the atomic counter keeps the threads of one build
// apart. Only a name is made here, no file.
std::string temp_name(const char* what) {
  static std::atomic<int> serial{0};
  return (std::filesystem::temp_directory_path() /
          ("qm_" + std::string(what) + "_" + std::to_string(getpid()) + "_" + std::to_string(serial++)))
      .string();
}

// The words of a page: the tag, the speaker's name before the opening
// quote, the quotes and the message codes left out.
std::string page_words(const std::string& line) {
  // Without a closing bracket find gives npos, and npos + 1 is 0, so the whole line is kept.
  std::string t = line.substr(line.find(']') + 1);
  size_t q = t.find("「");
  // Each quote mark is three bytes of UTF-8. With a three-byte name and three bytes of speech the
  // text has 12 bytes, q is 3, and 12 - 3 - 6 leaves the 3 bytes between the quotes. Text that
  // does not end in the closing quote stays whole.
  if (q != std::string::npos && t.size() >= 3 && t.compare(t.size() - 3, 3, "」") == 0)
    t = t.substr(q + 3, t.size() - q - 6);
  std::string out;
  for (size_t i = 0; i < t.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    if (c == '[') {  // a tag
      size_t e = t.find(']', i);
      // A tag that is never closed swallows the rest of the page.
      i = e == std::string::npos ? t.size() : e;
    } else if (c >= 'A' && c <= 'Z' && i + 1 < t.size() && std::isupper(static_cast<unsigned char>(t[i + 1]))) {
      i += 1;  // a two-letter code; its digits follow
      while (i + 1 < t.size() && std::isdigit(static_cast<unsigned char>(t[i + 1]))) ++i;
    } else {
      out += t[i];
    }
  }
  return out;
}

// Kana readings of the script pages: one kakasi run over all of them, one
// page a line. Without kakasi the kanji are left out and the build says so.
void read_into_kana(std::vector<VoiceDef*>& pages) {
  if (pages.empty()) return;
  std::string in = temp_name("kanji"), out = temp_name("kana");
  {
    std::ofstream f(in, std::ios::binary);
    for (const VoiceDef* v : pages) f << v->reading << "\n";
  }
  std::vector<std::string> kana;
  if (run({"kakasi", "-i", "utf8", "-o", "utf8", "-JH"}, in, out)) {
    std::ifstream f(out, std::ios::binary);
    for (std::string l; std::getline(f, l);) kana.push_back(l);
  }
  std::error_code ec;
  std::filesystem::remove(in, ec);
  std::filesystem::remove(out, ec);
  // Readings are matched to pages by line number alone, so a differing line count makes the whole
  // result unusable and none of it is taken.
  if (kana.size() == pages.size()) {
    for (size_t i = 0; i < pages.size(); ++i) pages[i]->reading = kana[i];
    return;
  }
  std::fprintf(stderr, "qm-mkdata: kakasi is missing or failed: the script voices leave their kanji unread\n");
  for (VoiceDef* v : pages) {
    std::string kept;
    for (size_t i = 0; i < v->reading.size();) {
      unsigned char c = static_cast<unsigned char>(v->reading[i]);
      // The first byte tells the length of the UTF-8 character. Hiragana and katakana begin with
      // E3 81 to E3 83, below the E3 90 where the kanji range starts, and so stay in the reading.
      size_t n = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
      // U+3400..U+9FFF (kanji) begin with E3 90.. through E9 BF.
      bool kanji = n == 3 && (c > 0xe3 || (c == 0xe3 && static_cast<unsigned char>(v->reading[i + 1]) >= 0x90)) &&
                   c <= 0xe9;
      if (!kanji) kept += v->reading.substr(i, n);
      i += n;
    }
    v->reading = kept;
  }
}

// The 16-bit mono samples of espeak-ng's WAV, as -1..1, taken down to rate.
std::vector<float> wav_samples(const Bytes& wav, int rate) {
  std::vector<float> in;
  int from = 22050;
  // The chunks begin after the 12-byte RIFF header, each with a 4-byte name and a little-endian
  // 4-byte length.
  for (size_t at = 12; at + 8 <= wav.size();) {
    uint32_t len = uint32_t(wav[at + 4]) | uint32_t(wav[at + 5]) << 8 | uint32_t(wav[at + 6]) << 16 |
                   uint32_t(wav[at + 7]) << 24;
    // A length that reaches past the file is cut to what is there.
    size_t body = at + 8, end = std::min(wav.size(), body + len);
    if (std::memcmp(&wav[at], "fmt ", 4) == 0 && len >= 8)
      from = int(uint32_t(wav[body + 4]) | uint32_t(wav[body + 5]) << 8 | uint32_t(wav[body + 6]) << 16);
    if (std::memcmp(&wav[at], "data", 4) == 0)
      for (size_t i = body; i + 1 < end; i += 2) in.push_back(float(int16_t(wav[i] | wav[i + 1] << 8)) / 32768.0f);
    // Chunks are padded to an even size, so an odd length is followed by one extra byte.
    at = body + len + (len & 1);
  }
  if (from <= rate || in.empty()) return in;
  // A short box filter against aliasing, then linear steps.
  std::vector<float> out;
  // From 22050 to 16000 the step is about 1.378, so the second output lies between input samples 1
  // and 2, at 0.378 of the way.
  const double step = double(from) / rate;
  for (double p = 0; p + 1 < double(in.size()); p += step) {
    size_t i = size_t(p);
    double f = p - double(i);
    // a and b are averages weighted 1, 2, 1 around samples i and i + 1; at both ends the edge
    // sample stands in for the missing neighbour.
    float a = (in[i > 0 ? i - 1 : i] + 2 * in[i] + in[i + 1]) / 4, b = (in[i] + 2 * in[i + 1] + in[std::min(i + 2, in.size() - 1)]) / 4;
    out.push_back(float(a + (b - a) * f));
  }
  return out;
}

// The cache key of a voice: its words, its settings and the stored form.
std::string voice_key(const VoiceDef& v) {
  // The label is left out, so voices with equal words and settings share one cache file. A plain
  // voice hashes text such as "f3|50|160|wav|" and its reading; a script voice has its rate and
  // quality there instead, so changing either speaks it again.
  std::string text = v.variant + "|" + std::to_string(v.pitch) + "|" + std::to_string(v.speed) + "|" +
                     (v.script ? "ogg" + std::to_string(kScriptVoiceRate) + "q" + std::to_string(kScriptVoiceQuality) : "wav") +
                     "|" + v.reading;
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

}  // namespace

bool load_script_voices(const std::string& data_dir, std::vector<VoiceDef>& out, std::string& err) {
  std::vector<Look> looks;
  if (!load_looks(data_dir, looks, err)) return false;
  std::set<std::string> labels;
  // A script file that cannot be opened simply adds no voices.
  for (int f = 0; f < 4; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "/mes/mes_%02d.txt", f);
    std::ifstream in(data_dir + name, std::ios::binary);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
      ++n;
      static const std::string kTag = "[VID_EV_";
      if (line.compare(0, kTag.size(), kTag) != 0) continue;
      const std::string where = data_dir + name + ":" + std::to_string(n) + ": ";
      size_t close = line.find(']'), code_end = line.find('_', kTag.size());
      // The closing bracket's position is one more than the label's length, so 39 is the last one
      // allowed. The underscore that ends the code has to lie inside the tag.
      if (close == std::string::npos || close > 39 || code_end == std::string::npos || code_end > close)
        return err = where + "a voice tag is [VID_EV_<code>_...] of at most 38 characters", false;
      const Look* l = look_find(looks, line.substr(kTag.size(), code_end - kTag.size()));
      if (!l) return err = where + "the voice tag names no character code", false;
      VoiceDef v{line.substr(1, close - 1), page_words(line), l->male ? "m3" : "f3", l->pitch, l->speed, true};
      if (v.reading.empty()) return err = where + "a voiced page without words", false;
      if (!labels.insert(v.label).second) return err = where + "voice tag given twice", false;
      out.push_back(std::move(v));
    }
  }
  return true;
}

// The loaders run in this order and the first failure stops the rest, leaving its message in err.
// The order of out is also the order of the archive's entries.
bool load_voices(const std::string& data_dir, std::vector<VoiceDef>& out, std::string& err) {
  out.clear();
  return load_sys(data_dir, out, err) && load_lines(data_dir, out, err) && load_script_voices(data_dir, out, err);
}

// A fifth of a second of zero samples.
Bytes silent_voice() { return wav_image(std::vector<float>(size_t(kSynthRate) / 5, 0.0f), kSynthRate); }

// espeak-ng runs with an argument vector, never through a shell, so no
// reading can change what is run; its output goes to a file of our own.
bool speak(const VoiceDef& v, Bytes& wav, std::string& err) {
  std::string out = temp_name("voice") + ".wav";
  std::string voice = "ja+" + v.variant, pitch = std::to_string(v.pitch), speed = std::to_string(v.speed);
  // The "--" ends the options, so a reading that begins with a dash is still spoken as words.
  bool ran = run({"espeak-ng", "-v", voice, "-p", pitch, "-s", speed, "-w", out, "--", v.reading}, "", "");
  wav = read_all(out);
  std::error_code ec;
  std::filesystem::remove(out, ec);
  // A plain WAV header is 44 bytes, so a file no longer than that holds no sound.
  if (!ran || wav.size() <= 44) return err = v.label + ": espeak-ng failed", false;
  // The samples are a separate vector made before the call, so the Ogg image can replace the WAV
  // in the same variable.
  if (v.script && !ogg_image(wav_samples(wav, kScriptVoiceRate), kScriptVoiceRate, wav, err, kScriptVoiceQuality))
    return err = v.label + ": " + err, false;
  return true;
}

bool build_voice_data(const std::string& data_dir, const std::string& game_dir, std::string& err) {
  std::vector<VoiceDef> voices;
  if (!load_voices(data_dir, voices, err)) return false;
  std::filesystem::path game = std::filesystem::path(game_dir).lexically_normal();
  // A trailing slash leaves an empty last part. Without this step the parent of "a/game/" would be
  // "a/game", and the cache would land inside the game folder.
  if (!game.has_filename()) game = game.parent_path();  // "game/"
  const std::filesystem::path cache = game.parent_path() / "voice_cache";
  std::error_code ec;
  std::filesystem::create_directories(cache, ec);
  // The pages' kana are read before the key is taken, so a changed reading
  // (another kakasi) speaks the page again.
  std::vector<VoiceDef*> pages;
  for (VoiceDef& v : voices)
    if (v.script) pages.push_back(&v);
  read_into_kana(pages);
  std::vector<std::string> files(voices.size());
  for (size_t i = 0; i < voices.size(); ++i)
    files[i] = voice_key(voices[i]) + (voices[i].script ? ".ogg" : ".wav");
  std::vector<Bytes> wavs(voices.size());
  std::atomic<size_t> next{0};
  std::atomic<bool> missing{false};
  auto work = [&] {
    // The atomic counter gives each index to one thread, so each element of wavs has a single
    // writer and needs no lock.
    for (size_t i; (i = next++) < voices.size();) {
      const std::string file = (cache / files[i]).string();
      wavs[i] = read_all(file);
      if (!wavs[i].empty()) continue;
      std::string why;
      // After the first failure the other threads stop trying to speak. The silence is not written
      // to the cache, so a later build tries those voices again.
      if (missing || !speak(voices[i], wavs[i], why)) {
        missing = true;
        wavs[i] = silent_voice();
        continue;
      }
      // Written aside and renamed, so a build cut short leaves no half file.
      const std::string part = file + ".part" + std::to_string(i);
      if (write_all(part, wavs[i])) std::filesystem::rename(part, file, ec);
    }
  };
  // hardware_concurrency may return 0, hence the lower bound of 1. The calling thread works too,
  // so only n - 1 threads are started.
  unsigned n = std::max(1u, std::min(std::thread::hardware_concurrency(), 16u));
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < n; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  if (missing) {
    std::fprintf(stderr, "qm-mkdata: espeak-ng is missing or failed: the voices are silent\n");
    // One failure silences all voices, even those found in the cache, so the archive never mixes
    // speech and silence. The cache files themselves stay.
    for (Bytes& w : wavs) w = silent_voice();
  }
  // Voices no line speaks any more leave the cache.
  const std::set<std::string> kept(files.begin(), files.end());
  // Whatever is not named by a current key goes, including part files left by a build that was cut
  // short.
  for (const auto& e : std::filesystem::directory_iterator(cache, ec))
    if (!kept.count(e.path().filename().string())) std::filesystem::remove(e.path(), ec);
  ArchiveWriter arc;
  for (size_t i = 0; i < voices.size(); ++i)
    if (!arc.add(voices[i].label, std::move(wavs[i]), err)) return false;
  return arc.write(game_dir + "/" + kVoiceArchive, err) && boot_list_add(game_dir, kVoiceArchive, err);
}

}  // namespace qmtool

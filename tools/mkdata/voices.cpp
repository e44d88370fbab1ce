#include "mkdata/voices.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "common/tsv.h"
#include "mkdata/archive_write.h"
#include "mkdata/portrait.h"
#include "mkdata/sounds.h"

extern char** environ;

namespace qmtool {

namespace {

bool parse_int(const std::string& s, int lo, int hi, int& v) {
  char* end = nullptr;
  long n = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end || n < lo || n > hi) return false;
  v = int(n);
  return true;
}

std::string where(const std::string& path, const TsvRow& r) { return path + ":" + std::to_string(r.line) + ": "; }

bool variant_ok(const std::string& v) {
  if (v.size() < 2 || v.size() > 3 || (v[0] != 'f' && v[0] != 'm')) return false;
  return std::isdigit(static_cast<unsigned char>(v[1])) && (v.size() == 2 || std::isdigit(static_cast<unsigned char>(v[2])));
}

bool load_sys(const std::string& dir, std::vector<VoiceDef>& out, std::string& err) {
  std::string sets_path = dir + "/voices/sys_sets.tsv", lines_path = dir + "/voices/sys_lines.tsv";
  std::vector<TsvRow> sets, lines;
  if (!read_tsv(sets_path, sets, err) || !read_tsv(lines_path, lines, err)) return false;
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
  if (int(seen.size()) != kSysVoiceSets) return err = sets_path + ": every set 1..4 needs a row", false;
  std::vector<std::string> reading(kSysVoiceLines);
  for (const TsvRow& r : lines) {
    int n = 0;
    if (r.cells.size() != 2 || !parse_int(r.cells[0], 0, kSysVoiceLines - 1, n) || r.cells[1].empty())
      return err = where(lines_path, r) + "expected a line 0..71 and its reading", false;
    if (!reading[size_t(n)].empty()) return err = where(lines_path, r) + "line given twice", false;
    reading[size_t(n)] = r.cells[1];
  }
  for (int n = 0; n < kSysVoiceLines; ++n)
    if (reading[size_t(n)].empty()) return err = lines_path + ": line " + std::to_string(n) + " has no reading", false;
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
    if (!labels.insert(label).second) return err = where(path, r) + "voice given twice", false;
    out.push_back({label, r.cells[2], l->male ? "m3" : "f3", l->pitch, l->speed});
  }
  return true;
}

Bytes read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

bool load_voices(const std::string& data_dir, std::vector<VoiceDef>& out, std::string& err) {
  out.clear();
  return load_sys(data_dir, out, err) && load_lines(data_dir, out, err);
}

Bytes silent_voice() { return wav_image(std::vector<float>(size_t(kSynthRate) / 5, 0.0f), kSynthRate); }

// espeak-ng runs with an argument vector, never through a shell, so no
// reading can change what is run; its output goes to a file of our own.
bool speak(const VoiceDef& v, Bytes& wav, std::string& err) {
  static std::atomic<int> serial{0};
  std::string out = (std::filesystem::temp_directory_path() /
                     ("qm_voice_" + std::to_string(getpid()) + "_" + std::to_string(serial++) + ".wav"))
                        .string();
  std::string voice = "ja+" + v.variant, pitch = std::to_string(v.pitch), speed = std::to_string(v.speed);
  std::vector<std::string> args = {"espeak-ng", "-v", voice, "-p", pitch, "-s", speed, "-w", out, "--", v.reading};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "espeak-ng", &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return err = "espeak-ng cannot be run", false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  wav = read_all(out);
  std::error_code ec;
  std::filesystem::remove(out, ec);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || wav.size() <= 44)
    return err = v.label + ": espeak-ng failed", false;
  return true;
}

bool build_voice_data(const std::string& data_dir, const std::string& game_dir, std::string& err) {
  std::vector<VoiceDef> voices;
  if (!load_voices(data_dir, voices, err)) return false;
  std::vector<Bytes> wavs(voices.size());
  std::atomic<size_t> next{0};
  std::atomic<bool> missing{false};
  auto work = [&] {
    for (size_t i; (i = next++) < voices.size();) {
      std::string why;
      if (missing || !speak(voices[i], wavs[i], why)) {
        missing = true;
        wavs[i] = silent_voice();
      }
    }
  };
  unsigned n = std::max(1u, std::min(std::thread::hardware_concurrency(), 16u));
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < n; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  if (missing) {
    std::fprintf(stderr, "qm-mkdata: espeak-ng is missing or failed: the voices are silent\n");
    for (Bytes& w : wavs) w = silent_voice();
  }
  ArchiveWriter arc;
  for (size_t i = 0; i < voices.size(); ++i)
    if (!arc.add(voices[i].label, std::move(wavs[i]), err)) return false;
  return arc.write(game_dir + "/" + kVoiceArchive, err) && boot_list_add(game_dir, kVoiceArchive, err);
}

}  // namespace qmtool

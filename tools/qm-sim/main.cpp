// qm-sim: headless simulation runs of the round rules.
//   qm-sim hands --seats 2|4 --count N --seed S [--policy fixed|cpu|mixed] [--trace]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: qm-sim hands --seats 2|4 --count N --seed S [--policy fixed|cpu|mixed] [--trace]\n");
  return 2;
}

// Stores the name's position in the list, so the list must keep the order of sim_policy: fixed 0,
// cpu 1, mixed 2.
bool read_policy(const char* text, int* out) {
  static const char* const names[] = {"fixed", "cpu", "mixed"};
  for (int i = 0; i < 3; ++i)
    if (!std::strcmp(text, names[i])) {
      *out = i;
      return true;
    }
  return false;
}

// Accepts text only when strtol consumes all of it and the value lies within lo to hi, both
// included: "12x" fails because end stops at the x. Empty text needs its own test, since end would
// then already sit on the terminator. *out is written on success only.
bool read_num(const char* text, long lo, long hi, long* out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "hands") != 0) return usage();
  sim_opts o;
  o.errors = stderr;
  for (int i = 2; i < argc; ++i) {
    long v = 0;
    // a keeps the option's name while ++i steps to its value, so a refused value also fails the
    // remaining comparisons and the message names the option.
    const char* a = argv[i];
    bool has_value = i + 1 < argc;
    if (!std::strcmp(a, "--trace")) {
      o.trace = stdout;
    } else if (!std::strcmp(a, "--seats") && has_value && read_num(argv[++i], 2, 4, &v) && v != 3) {
      o.seats = int(v);
    } else if (!std::strcmp(a, "--count") && has_value && read_num(argv[++i], 0, 100000000, &v)) {
      o.count = int(v);
    } else if (!std::strcmp(a, "--policy") && has_value && read_policy(argv[++i], &o.policy)) {
    } else if (!std::strcmp(a, "--seed") && has_value && read_num(argv[++i], 0, 4294967295L, &v)) {
      o.seed = uint32_t(v);
    } else {
      std::fprintf(stderr, "qm-sim: bad argument '%s'\n", a);
      return usage();
    }
  }
  sim_stats st = sim_hands(o);
  std::printf("hands %d tumo %d ron %d ryukyoku %d calls %d riichi %d kans %d rinsyan %d chankan %d\n",
              st.hands, st.tumo, st.ron, st.ryu, st.calls, st.riti, st.kans, st.rinsyan, st.chankan);
  for (int side = 0; side < 2; ++side)
    if (st.seats_of[side])
      std::printf("%s seats %d wins %d deal-ins %d\n", side ? "cpu" : "fixed", st.seats_of[side], st.win[side],
                  st.dealin[side]);
  std::printf("%d passed, %d failed\n", st.passed, st.failed);
  // A failed hand gives status 1, which a caller can tell from the 2 of a bad command line.
  return st.failed ? 1 : 0;
}

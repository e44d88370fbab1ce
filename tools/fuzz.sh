#!/usr/bin/env bash
# Fuzzing campaign: builds the fuzz preset (clang, libFuzzer, every library
# instrumented) and runs each target for SECONDS, at most JOBS at once.
#   tools/fuzz.sh [SECONDS] [TARGET...]      e.g. tools/fuzz.sh 600 fuzz_wav
# Each target grows its own corpus in build/fuzz/campaign/TARGET/corpus,
# seeded from its corpus in fuzz/; a crashing input is written to
# build/fuzz/campaign/TARGET/ (crash-*, leak-*, timeout-*, oom-*): copy it
# into the target's corpus in fuzz/ as a regression seed once mended.
# Prints one line per target: executions, coverage (edges, features),
# corpus size, time and whether it found anything.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"  # paths handed to a target are absolute: a target may change its folder
seconds="${1:-600}"
shift || true
jobs="${JOBS:-3}"

bash scripts/build.sh fuzz >/dev/null

targets=()
if [ $# -gt 0 ]; then
  targets=("$@")
else
  for f in build/fuzz/fuzz/*/fuzz_*; do
    [ -x "$f" ] && targets+=("$(basename "$f")")
  done
fi

run_one() {
  local t="$1" bin dir name out seeds=()
  bin=$(ls "$root"/build/fuzz/fuzz/*/"$t")
  dir=$(dirname "$bin")
  name=$(basename "$dir")
  out="$root/build/fuzz/campaign/$t"
  rm -rf "$out"
  mkdir -p "$out/corpus"
  for s in "$root/fuzz/$name/corpus" "$root/fuzz/corpus/$name" "$dir/seeds"; do
    [ -d "$s" ] && seeds+=("$s")
  done
  # Each target prints its own report; a crash does not stop the others.
  set +e
  QM_HEADLESS=1 "$bin" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/" "$out/corpus" "${seeds[@]}" >"$out/log" 2>&1
  local rc=$?
  set -e
  local last execs cov ft corp found="none"
  last=$(grep -E '^#[0-9]+' "$out/log" | tail -1)
  execs=$(grep -o 'number_of_executed_units: [0-9]*' "$out/log" | grep -o '[0-9]*$' || true)
  cov=$(echo "$last" | grep -o 'cov: [0-9]*' | grep -o '[0-9]*' || true)
  ft=$(echo "$last" | grep -o 'ft: [0-9]*' | grep -o '[0-9]*' || true)
  corp=$(ls "$out/corpus" | wc -l)
  if [ $rc -ne 0 ]; then
    found=$(ls "$out" | grep -E '^(crash|leak|timeout|oom|slow-unit)-' | tr '\n' ' ' || true)
    [ -n "$found" ] || found="exit status $rc, see $out/log"
  fi
  printf '%-18s execs %10s  cov %6s  ft %6s  corpus %5s  %5ss  found: %s\n' \
    "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$corp" "$seconds" "$found"
}

running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true  # a target that found something is reported, not fatal
    running=$((running - 1))
  fi
done
wait || true
# Non-zero when any target left a crashing input.
for t in "${targets[@]}"; do
  if ls "build/fuzz/campaign/$t" | grep -qE '^(crash|leak|timeout|oom)-'; then exit 1; fi
done

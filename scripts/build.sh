#!/usr/bin/env bash
# Configures and builds one preset (default: "default"), all of it or the
# targets named after the preset.
#   build.sh [PRESET [TARGET...]]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
shift || true
bash scripts/deps.sh "$preset"
if [ ! -f "build/$preset/CMakeCache.txt" ]; then
  echo "configuring build/$preset (CMake, once; its log: build/$preset/configure.log)"
else
  echo "configuring build/$preset (CMake; its log: build/$preset/configure.log)"
fi
# CMake's finds are kept in its log; a failure prints them with the error.
log="build/$preset/configure.log"
mkdir -p "build/$preset"
if ! cmake --preset "$preset" >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
echo "building build/$preset${*:+ ($*)}"
cmake --build --preset "$preset" "${targets[@]}"

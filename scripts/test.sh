#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   --sanitize   first build the sanitizer preset and run its unit tests and
#                its short fuzz replays, then build the fuzz preset's targets
#                and game (clang, libFuzzer) so that what only clang refuses
#                shows too; once the default build has made the game data,
#                that game is started once through the title, and any report
#                of the sanitizers fails the run
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--sanitize" ]; then
  bash scripts/build.sh asan
  echo "running the sanitizer build's unit tests and fuzz replays"
  ctest --preset asan -L 'unit|fuzz-smoke'
  bash scripts/build.sh fuzz fuzz_targets QM
fi

bash scripts/build.sh default
if [ "${1:-}" = "--sanitize" ]; then
  echo "starting the game of the fuzz preset (clang, sanitizers) through the title"
  bash tests/app/game_tests.sh build/fuzz/game/QM sanitized-start build/default/game
fi
echo "running every test"
ctest --preset default

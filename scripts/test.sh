#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   --sanitize   first build the sanitizer preset and run its unit tests and
#                its short fuzz replays, then build the fuzz preset's targets
#                (clang, libFuzzer) so that what only clang refuses shows too
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--sanitize" ]; then
  bash scripts/build.sh asan
  echo "running the sanitizer build's unit tests and fuzz replays"
  ctest --preset asan -L 'unit|fuzz-smoke'
  bash scripts/build.sh fuzz fuzz_targets
fi

bash scripts/build.sh default
echo "running every test"
ctest --preset default

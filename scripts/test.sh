#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   --sanitize   first build the sanitizer preset and run its unit tests and
#                its short fuzz replays
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

if [ "${1:-}" = "--sanitize" ]; then
  bash scripts/build.sh asan
  ctest --preset asan -L 'unit|fuzz-smoke'
fi

bash scripts/build.sh default
ctest --preset default

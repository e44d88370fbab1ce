#!/usr/bin/env bash
# Installs what is missing, builds the game and its data, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh default
game=build/default/game/QM
if [ ! -x "$game" ]; then
  echo "The game executable is not built yet; the libraries, tools and tests are." >&2
  exit 0
fi
cd "$(dirname "$game")"
exec ./QM "$@"

#!/usr/bin/env bash
# Installs what is missing, builds the game and its data (not the tests), and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh default qm_game
cd build/default/game
exec ./QM "$@"

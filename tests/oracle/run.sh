#!/usr/bin/env bash
# Runs the scoring comparison: installs the pinned independent scorer into a
# work folder when it is missing, then compares the probe with it.
#   run.sh PROBE WORKDIR [oracle.js options...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
probe="$1"
work="$2"
shift 2
mkdir -p "$work"
if [ ! -f "$work/node_modules/@kobalab/majiang-core/package.json" ] ||
   ! cmp -s "$here/package.json" "$work/package.json"; then
  cp "$here/package.json" "$work/package.json"
  (cd "$work" && npm install --no-package-lock --no-audit --no-fund --silent)
fi
NODE_PATH="$work/node_modules" exec node "$here/oracle.js" --probe "$probe" "$@"

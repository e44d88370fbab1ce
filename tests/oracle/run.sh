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
  # Bounded waits: an unreachable registry fails within about 45 s, not npm's minutes.
  echo "installing the pinned scorer into $work with npm (once; it gives up within a minute" \
       "when the registry cannot be reached)" >&2
  if ! (cd "$work" && npm install --no-package-lock --no-audit --no-fund --loglevel=error \
          --fetch-retries=1 --fetch-retry-mintimeout=2000 --fetch-retry-maxtimeout=5000 --fetch-timeout=20000) \
        >"$work/npm-install.log" 2>&1; then
    rm -f "$work/package.json"
    echo "run.sh: installing the pinned scorer failed; npm said:" >&2
    cat "$work/npm-install.log" >&2
    exit 2
  fi
fi
NODE_PATH="$work/node_modules" exec node "$here/oracle.js" --probe "$probe" "$@"

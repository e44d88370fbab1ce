#!/usr/bin/env bash
# Writes the scoring comparison's seeded winning situations, one JSON line
# each, in the form the probe reads (the comparison's own defaults: 10,000
# lines, seed 20261219), for bench_scoring_corpus.
#   oracle_corpus.sh OUT [COUNT] [SEED]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$1"
count="${2:-10000}"
seed="${3:-20261219}"
[[ "$count" =~ ^[0-9]+$ && "$seed" =~ ^[0-9]+$ ]] || { echo "oracle_corpus.sh: COUNT and SEED are numbers" >&2; exit 2; }
GEN="$here/../tests/oracle/gen.js" COUNT="$count" SEED="$seed" node -e '
  const { generate } = require(process.env.GEN);
  const hands = generate(Number(process.env.SEED), Number(process.env.COUNT));
  process.stdout.write(hands.map(({ theme, ...s }) => JSON.stringify(s)).join("\n") + "\n");
' >"$out"

#!/usr/bin/env bash
# A scorer install that fails must stop the comparison with npm's own words,
# not leave it to fail later with nothing shown.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/bin"
cat >"$tmp/bin/npm" <<'NPM'
#!/bin/sh
echo "npm error code E404: package not found" >&2
exit 1
NPM
chmod +x "$tmp/bin/npm"
out="$(PATH="$tmp/bin:$PATH" bash "$here/run.sh" /bin/false "$tmp/work" 2>&1)"
rc=$?
fail() { echo "FAIL: $1"; echo "$out"; exit 1; }
[ "$rc" -ne 0 ] || fail "a failed install was reported as success"
grep -q "installing the pinned scorer failed" <<<"$out" || fail "the failure is not named"
grep -q "npm error code E404: package not found" <<<"$out" || fail "npm's error is not shown"
echo "ok"

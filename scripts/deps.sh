#!/usr/bin/env bash
# Installs the Debian packages the build, the data builder and the tests need,
# but only those that are missing, so a prepared machine pays nothing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic
  libpng-dev libjpeg-dev libvorbis-dev libcairo2-dev libimgui-dev
  xvfb xauth
  nlohmann-json3-dev
  libx11-dev libxtst-dev
  espeak-ng kakasi python3
  libfluidsynth-dev fluid-soundfont-gm libgstreamer1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libglm-dev
  glslang-dev glslang-tools spirv-tools libspirv-cross-c-shared-dev
  libassimp-dev
  libcdio-dev
)
if [ "${1:-}" = fuzz ]; then packages+=(clang libclang-rt-dev); fi  # the fuzz preset: clang, libFuzzer

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing ${#missing[@]} missing Debian packages and what they need, once (about a minute on a new"
  echo "machine, some 850 packages; later runs skip this): ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  log=$(mktemp /tmp/qm-deps.XXXXXX.log)
  echo "  reading the package lists"
  if ! $sudo_cmd apt-get update -q >"$log" 2>&1; then
    echo "apt-get update failed:" >&2; tail -20 "$log" >&2; exit 1
  fi
  # apt-get's own lines go to the log; a line every tenth of the way says how far it is.
  if ! DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q -o Dpkg::Use-Pty=0 --no-install-recommends \
        "${missing[@]}" 2>&1 | tee -a "$log" | awk '
      # Fetching, unpacking and setting up count a third of the way each.
      function step(what, n) {
        if (total == 0) return
        if (n > total) n = total
        pct = int((done_before[what] + n) * 100 / (3 * total))
        if (pct >= next_pct) { printf "  %3d%%  %s %d of %d\n", pct, what, n, total; next_pct = pct - pct % 10 + 10 }
      }
      / newly installed/ { total = $3 + 0; next_pct = 10; printf "  %d packages to fetch, unpack and set up\n", total }
      /^Get:/            { step("fetched", ++got) }
      /^Unpacking /      { done_before["unpacked"] = total; step("unpacked", ++unpacked) }
      /^Setting up /     { done_before["set up"] = 2 * total; step("set up", ++set) }
      /^(E|Err):/        { print }
      END                { fflush() }'; then
    echo "installing the packages failed (apt-get's log: $log):" >&2; tail -20 "$log" >&2; exit 1
  fi
  rm -f "$log"
  echo "  the packages are installed"
fi

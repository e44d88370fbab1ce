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
  libx11-dev
  espeak-ng kakasi python3
  libfluidsynth-dev fluid-soundfont-gm libgstreamer1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libglm-dev
  glslang-dev glslang-tools spirv-tools libspirv-cross-c-shared-dev
  libassimp-dev
  libcdio-dev libcdio-paranoia-dev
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
  echo "installing the missing packages, once (a few minutes; later runs skip this): ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

#!/usr/bin/env bash
# Writes data/licences/LICENSES.txt: the copyright notices and licence
# terms of every library, font and sound bank the game and its data
# builder stand on, taken from the Debian packages' copyright files, with
# the full texts of the licences those files refer to. The build copies
# the text into the game folder; the staff roll names it.
set -euo pipefail
cd "$(dirname "$0")/.."
out=data/licences/LICENSES.txt

# name | what it does here | Debian package whose copyright file holds the terms
parts=(
  "SDL2|window, input, sound output|libsdl2-2.0-0"
  "Mesa (OpenGL)|drawing|libglx-mesa0"
  "GLM|vector and matrix maths|libglm-dev"
  "FreeType|glyph outlines|libfreetype6"
  "fontconfig|font look-up|libfontconfig1"
  "IPA fonts|the game's typeface|fonts-ipafont-gothic"
  "cairo|the data builder's pictures|libcairo2"
  "pixman|cairo's pixel work|libpixman-1-0"
  "libpng|PNG pictures|libpng16-16"
  "libjpeg-turbo|JPEG pictures|libjpeg62-turbo"
  "libogg|Ogg streams|libogg0"
  "libvorbis|Vorbis music and voices|libvorbis0a"
  "FluidSynth|MIDI music|libfluidsynth3"
  "FluidR3 GM sound font|the instruments of the MIDI music|fluid-soundfont-gm"
  "GStreamer|media playback|libgstreamer1.0-0"
  "Dear ImGui|dialogs|libimgui-dev"
  "glslang|effect shaders to SPIR-V|glslang-dev"
  "SPIRV-Cross|SPIR-V to GLSL|libspirv-cross-c-shared0"
  "eSpeak NG|the data builder's voices|espeak-ng"
  "KAKASI|the data builder's kana readings of the voiced lines|kakasi"
  "libcdio|CD audio|libcdio19"
  "nlohmann/json|the hand-scoring tool's input|nlohmann-json3-dev"
)

{
  echo "ソルヴァ麻雀 - licences of the software it stands on"
  echo
  echo "The game and its data builder use the libraries, fonts and sound bank listed"
  echo "below. Each section holds the copyright notices and licence terms of one of"
  echo "them as its packagers give them; the licences they refer to by name follow"
  echo "in full at the end. The libraries under the GNU Lesser General Public"
  echo "License are used as shared libraries of the system and may be replaced."
  echo
  for p in "${parts[@]}"; do
    IFS='|' read -r name role pkg <<<"$p"
    printf '  %-24s %s\n' "$name" "$role"
  done
  for p in "${parts[@]}"; do
    IFS='|' read -r name role pkg <<<"$p"
    echo
    echo "================================================================================"
    echo "== $name ($role)"
    echo "================================================================================"
    echo
    cat "/usr/share/doc/$pkg/copyright"
  done
  # The licences the game's libraries and data are under. (libcdio's manual is under the GFDL; the game
  # ships no manual of it, so that text is not carried.)
  for l in GPL-2 GPL-3 LGPL-2 LGPL-2.1 MPL-1.1 Apache-2.0; do
    echo
    echo "================================================================================"
    echo "== Licence text: $l"
    echo "================================================================================"
    echo
    cat "/usr/share/common-licenses/$l"
  done
} >"$out"
echo "wrote $out ($(wc -c <"$out") bytes)"

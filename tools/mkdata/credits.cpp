/*
 * Holds two fixed tables, each built on the first call and handed out by reference afterwards. The
 * sheet's rows are found by position, while the library names are a plain list kept by hand beside
 * them.
 */
#include "mkdata/credits.h"

namespace qmtool {

// A row's index is its line number, and the ranges in the header count on it: kCreditLibs 15 to
// kCreditLibsEnd 23 covers rows 15-22, the end excluded. Inserting a row shifts each range after
// it.
const std::vector<CreditLine>& credit_lines() {
  static const std::vector<CreditLine> lines = {
      // 0, 1: over the title picture, first
      {"ソルヴァ麻雀", true},
      {"　二人打ち・四人打ちの麻雀", false},
      // 2-10: the game's parts
      {"ゲームを形づくるもの", true},
      {"　ルール：牌・和了・点数計算", false},
      {"　技：キャラクターの技と運", false},
      {"　対局：対局の進行とＣＰＵの打ち手", false},
      {"　フロントエンド：画面・物語・記録", false},
      {"　エンジン：描画・音・入力", false},
      {"　プラットフォーム：窓・音・ファイル", false},
      {"　データ：絵・音楽・声を作る道具", false},
      {"　テスト：自動の対局と画面の検証", false},
      // 11, 12: a row of their own, after 13, 14
      {"スペシャルサンクス", true},
      {"　遊んでくれたあなた", false},
      // 13, 14: a row of their own, after the characters
      {"ライセンス表記", true},
      {"　ゲームフォルダの LICENSES.txt", false},
      // 15-22: the libraries
      {"使用ライブラリ・フォント", true},
      {"　SDL2・Mesa (OpenGL)・GLM・nlohmann/json", false},
      {"　FreeType・fontconfig・IPAフォント", false},
      {"　cairo・pixman・libpng・libjpeg-turbo", false},
      {"　libogg・libvorbis・FluidSynth", false},
      {"　FluidR3 GM sound font・GStreamer", false},
      {"　Dear ImGui・glslang・SPIRV-Cross", false},
      {"　eSpeak NG・KAKASI・libcdio", false},
      {"", false},
  };
  return lines;
}

// Not derived from the rows above, which join several libraries with "・" and write some in
// Japanese.
const std::vector<std::string>& credit_libraries() {
  static const std::vector<std::string> names = {
      "SDL2",      "Mesa (OpenGL)", "GLM",       "FreeType",    "fontconfig",  "IPA fonts",  "cairo",
      "pixman",    "libpng",        "libjpeg-turbo", "libogg",  "libvorbis",   "FluidSynth", "FluidR3 GM sound font",
      "GStreamer", "Dear ImGui",    "glslang",   "SPIRV-Cross", "eSpeak NG",   "libcdio",    "nlohmann/json",
      "KAKASI",
  };
  return names;
}

}  // namespace qmtool

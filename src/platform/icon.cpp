/*
 * Turns a text picture into pixels and then into an SDL surface for a window icon. LoadImageA
 * calls icon_load, which reads icons.txt whole and hands it to icon_parse; that finds the named
 * block, builds its palette and translates each character into a colour. The reason for a failed
 * parse travels back through why, and LoadImageA prints it.
 */
#include "platform/icon.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "platform/dialog_ui.h"
#include "platform/kernel.h"
#include "platform/window.h"

namespace {

constexpr DWORD kResourceNotFound = 1814;
constexpr int kIconMax = 256;

bool colour(const std::string& hex, uint32_t* argb) {
  if (hex.size() != 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
  // RRGGBBAA becomes AARRGGBB: FF8040C0 gives C0FF8040.
  const uint32_t rgba = uint32_t(std::stoul(hex, nullptr, 16));
  *argb = (rgba & 0xFF) << 24 | rgba >> 8;
  return true;
}

}  // namespace

bool icon_parse(const std::string& text, const char* name, icon_picture* out, std::string* why) {
  std::istringstream in(text);
  std::string line;
  int n = 0;
  auto fail = [&](const std::string& reason) {
    *why = "line " + std::to_string(n) + ": " + reason;
    return false;
  };
  while (std::getline(in, line)) {
    ++n;
    std::istringstream ls(line);
    std::string word, found;
    int w = 0, h = 0;
    // Lines are skipped until the header "icon NAME W H" of the wanted name, so mistakes in the
    // blocks before it go unnoticed.
    if (!(ls >> word) || word != "icon" || !(ls >> found) || found != name) continue;
    if (!(ls >> w >> h) || w < 1 || h < 1 || w > kIconMax || h > kIconMax) return fail("the size must be 1 to 256");
    // The palette starts empty for the icon, and a colour has to stand above the first row that
    // uses it.
    std::map<char, uint32_t> palette;
    icon_picture pic;
    pic.width = w, pic.height = h;
    while (std::getline(in, line)) {
      ++n;
      if (line == "end") break;
      // Tested before the rows, so no row can begin with "= ". The 12 characters are "= ", the
      // pixel's character, a blank and eight digits.
      if (line.rfind("= ", 0) == 0) {
        uint32_t c = 0;
        if (line.size() != 12 || line[3] != ' ' || !colour(line.substr(4), &c)) return fail("a colour is \"= C RRGGBBAA\"");
        palette[line[2]] = c;
        continue;
      }
      if (int(line.size()) != w) return fail("a row must hold " + std::to_string(w) + " pixels");
      if (int(pic.argb.size()) >= w * h) return fail("more rows than the height");
      for (char ch : line) {
        auto it = palette.find(ch);
        if (it == palette.end()) return fail(std::string("no colour for '") + ch + "'");
        pic.argb.push_back(it->second);
      }
    }
    if (int(pic.argb.size()) != w * h) return fail("fewer rows than the height");
    *out = std::move(pic);
    return true;
  }
  *why = std::string("no icon named ") + name;
  return false;
}

std::string icon_default_path() {
  std::string p = dialog_ui_default_path();
  // Without a slash rfind gives npos, and npos + 1 is 0: the path is then just icons.txt.
  return p.substr(0, p.rfind('/') + 1) + "icons.txt";
}

bool icon_load(const char* name, icon_picture* out, std::string* why) {
  // Cleared first, so an empty why tells LoadImageA that no parsing took place.
  why->clear();
  std::ifstream f(icon_default_path());
  if (!f || !name) return false;
  std::stringstream text;
  text << f.rdbuf();
  return icon_parse(text.str(), name, out, why);
}

// The picture at the size asked for (nearest pixel), or its own size when
// none is asked. The surfaces live as long as the program, like a loaded
// icon resource.
HANDLE LoadImageA(HINSTANCE, const char* name, UINT, int cx, int cy, UINT) {
  icon_picture pic;
  std::string why;
  if (!icon_load(name, &pic, &why)) {
    if (!why.empty()) std::fprintf(stderr, "QM: %s: %s\n", icon_default_path().c_str(), why.c_str());
    SetLastError(kResourceNotFound);
    return nullptr;
  }
  const int w = cx > 0 ? cx : pic.width, h = cy > 0 ? cy : pic.height;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    // Nearest pixel by integer division: a picture 32 wide drawn 16 wide takes column 5 * 32 / 16
    // = 10 for x = 5.
    for (int x = 0; x < w; ++x) row[x] = pic.argb[size_t(y * pic.height / h) * size_t(pic.width) + size_t(x * pic.width / w)];
  }
  // Owns the surfaces: the handle returned is borrowed, and each successful call adds another.
  static std::vector<std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>> kept;
  kept.emplace_back(s, SDL_FreeSurface);
  return s;
}

// The program's icons: pictures kept as text in the resources
// (resources/icons.txt), one character a pixel. LoadImageA (window.h)
// turns one into a window icon.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct icon_picture {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;  // rows top first
};

// The icon NAME of the text; false with the reason in *why when the text has
// none or it cannot be read.
bool icon_parse(const std::string& text, const char* name, icon_picture* out, std::string* why);
// The icons' file of the resources folder.
std::string icon_default_path();
// The icon NAME of that file; false when it cannot be read (*why empty) or
// holds no such icon (*why the reason).
bool icon_load(const char* name, icon_picture* out, std::string* why);

// Conversion between the game's Shift-JIS (code page 932) and UTF-8.
#pragma once
#include <string>
#include <string_view>

// Invalid input bytes become '?' so a damaged text still shows.
std::string cp932_to_utf8(std::string_view sjis);
// Characters code page 932 cannot hold become '?'.
std::string utf8_to_cp932(std::string_view utf8);
// False when the text holds a character code page 932 cannot hold, or
// invalid UTF-8; `out` then holds the '?'-substituted text.
bool utf8_to_cp932_exact(std::string_view utf8, std::string& out);

// Shift-JIS lead byte by the engine's rule (0x81-0x9F, 0xE0-0xFE).
inline bool sjis_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFE); }

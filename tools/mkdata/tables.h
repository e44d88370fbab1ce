// The tables the program and the data share, read from data/: message
// keys, speech lines, picture list; and the message sources. Texts come
// back in code page 932, as the game stores them.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace qmtool {

inline constexpr int kMesKeys = 1024;
inline constexpr int kSerifuRows = 25;
inline constexpr int kSerifuLines = 40;
inline constexpr int kSerifuChars = 28;

// Key names by key number; empty slots are empty strings.
bool load_mes_keys(const std::string& data_dir, std::vector<std::string>& keys, std::string& err);

struct SerifuTable {
  std::array<std::array<std::string, kSerifuLines>, kSerifuRows> lines;
  std::array<int, kSerifuChars> row_of_char{};
};
bool load_serifu(const std::string& data_dir, SerifuTable& out, std::string& err);

struct PictureDef {
  std::string label;
  std::string recipe;
  int kind = 5;
};
bool load_pictures(const std::string& data_dir, std::vector<PictureDef>& out, std::string& err);

struct MesEntry {
  std::string key;                 // code page 932
  std::vector<std::string> lines;  // code page 932
  std::vector<int> line_no = {};   // each line's line in its source file
};
// One message source (see data/mes/mes_00.txt); keys must be in `keys`.
bool load_mes_source(const std::string& path, const std::vector<std::string>& keys, std::vector<MesEntry>& out,
                     std::string& err);

// The generated C++ header of the message keys and speech tables, and the
// one of the picture labels.
std::string mes_tables_header(const std::vector<std::string>& keys, const SerifuTable& serifu);
std::string pic_names_header(const std::vector<PictureDef>& pics);

}  // namespace qmtool

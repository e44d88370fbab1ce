// Rows of a tab-separated data table: cells split at tabs, comment lines
// (starting with '#') and blank lines skipped. An unreadable file gives none.
#pragma once
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::vector<std::string>> tsv_rows(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    // As getline at each tab: a tab ending the line opens no empty cell.
    for (size_t at = 0; at < line.size();) {
      const size_t tab = std::min(line.find('\t', at), line.size());
      cells.push_back(line.substr(at, tab - at));
      at = tab + 1;
    }
    rows.push_back(cells);
  }
  return rows;
}

// The per-character picture families (faces, stand pictures, portraits,
// SD pictures, cut-ins), the techniques' cut-ins and the pair stand
// pictures of the special matches, all framed from the figures of
// portrait.h, and the archive QM_CHR.DAT that holds them.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "base/data_set.h"
#include "mkdata/texfile_write.h"

namespace qmtool {

inline constexpr const char* kChrArchive = kArchivePortraits;

struct PicJob {
  std::string label;
  std::string family;  // the contact sheet it belongs to
  int kind = 5;
  std::function<Image()> draw;
};

// Every picture of QM_CHR.DAT, in archive order; nothing is drawn yet.
bool chr_picture_jobs(const std::string& data_dir, std::vector<PicJob>& jobs, std::string& err);

// Draws the jobs on every processor; out[i] is the container of jobs[i].
bool render_jobs(const std::vector<PicJob>& jobs, std::vector<Bytes>* containers, std::vector<Image>* images,
                 std::string& err);

// Writes QM_CHR.DAT into the game folder and names it in the boot list.
bool build_chr_data(const std::string& data_dir, const std::string& game_dir, std::string& err);

// One PNG per family under out_dir, each picture with its label, for review.
bool write_contact_sheets(const std::vector<PicJob>& jobs, const std::string& out_dir, std::string& err);

// The technique picture names by id (0..285; empty where no technique is).
bool load_waza_pics(const std::string& data_dir, std::vector<std::string>& names, std::string& err);
inline constexpr int kWazaPicNum = 286;
// waza_pics.h: the technique picture names as the program's waza_pic_tbl.
std::string waza_pics_header(const std::vector<std::string>& names);
bool build_waza_header(const std::string& data_dir, const std::string& out_dir, std::string& err);

}  // namespace qmtool

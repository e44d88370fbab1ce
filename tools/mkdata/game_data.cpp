/*
 * Turns the source folder into the two archives with their boot list, and into two headers for the
 * program. Each step returns false with its message in err, and the first failure ends the build.
 * Texts that do not fit their windows are gathered in a refused list instead, so one run can
 * report many of them. The archives are filled in memory first and written at the end.
 */
#include "mkdata/game_data.h"

#include <cstdio>
#include <filesystem>

#include "common/tsv.h"
#include "mkdata/archive_write.h"
#include "mkdata/effect_build.h"
#include "mkdata/mes_write.h"
#include "mkdata/para_build.h"
#include "mkdata/pictures.h"
#include "mkdata/pictures_match.h"
#include "mkdata/tables.h"
#include "mkdata/text_layout.h"

namespace qmtool {

namespace {

// draw_picture gets nothing but the recipe, so the matched pictures and the source folder have to
// be set up before the loop. A failing picture puts its label before the message.
bool add_pictures(const std::string& data_dir, ArchiveWriter& cg, std::string& err) {
  std::vector<PictureDef> pics;
  if (!load_pictures(data_dir, pics, err)) return false;
  if (!match_pictures_load(data_dir, err)) return false;
  picture_source_dir_set(data_dir);
  for (const PictureDef& p : pics) {
    Image img;
    Bytes data;
    TexfileOptions opt;
    opt.kind = p.kind;
    if (!draw_picture(p.recipe, img, err) || !texfile_write(img, opt, data, err) || !cg.add(p.label, data, err)) {
      err = p.label + ": " + err;
      return false;
    }
  }
  return true;
}

// File f = 2 reads /mes/mes_02.txt and becomes the entry DID_MES_02_DAT. All four share one key
// list.
bool add_messages(const std::string& data_dir, ArchiveWriter& arc, std::string& err) {
  std::vector<std::string> keys;
  if (!load_mes_keys(data_dir, keys, err)) return false;
  std::vector<std::string> refused;
  for (int f = 0; f < 4; ++f) {
    char name[32], label[32];
    std::snprintf(name, sizeof name, "/mes/mes_%02d.txt", f);
    std::snprintf(label, sizeof label, "DID_MES_%02d_DAT", f);
    std::vector<MesEntry> entries;
    if (!load_mes_source(data_dir + name, keys, entries, err)) return false;
    // The name passed for messages starts with a fixed "data", so refusals read the same wherever
    // data_dir lies.
    mes_entries_lay_out(std::string("data") + name, keys, entries, refused);
    // After a first refusal nothing more is added, but the loop goes on so that the later files'
    // refusals are listed too.
    if (refused.empty() && !arc.add(label, mes_write(entries), err)) return false;
  }
  if (!refused.empty()) err = refusals_text(refused);
  return refused.empty();
}

}  // namespace

bool build_game_data(const std::string& data_dir, const std::string& game_dir, std::string& err) {
  std::error_code ec;
  std::filesystem::create_directories(game_dir, ec);
  ArchiveWriter cg, arc;
  Bytes para;
  bool drawn = add_pictures(data_dir, cg, err);
  // Runs before the result is tested, so the picture code is shut down on failure as well.
  pictures_shutdown();
  if (!drawn || !add_messages(data_dir, arc, err)) return false;
  std::vector<std::string> refused;
  if (!build_para_dat(data_dir, para, err, &refused)) return false;
  if (!refused.empty()) return err = refusals_text(refused), false;
  if (!arc.add("DID_SV_PARA_DAT", para, err)) return false;
  if (!arc.add("DID_BIC_FX", build_bicubic_fx(), err)) return false;
  std::string boot = std::string(kPictureArchive) + "\r\n" + kDataArchive + "\r\n";
  // The boot list comes last: if an archive fails to write, no new list is written to name it.
  return cg.write(game_dir + "/" + kPictureArchive, err) && arc.write(game_dir + "/" + kDataArchive, err) &&
         write_file(game_dir + "/" + kBootList, Bytes(boot.begin(), boot.end()), err);
}

bool build_headers(const std::string& data_dir, const std::string& out_dir, std::string& err) {
  std::vector<std::string> keys;
  SerifuTable serifu;
  std::vector<PictureDef> pics;
  if (!load_mes_keys(data_dir, keys, err) || !load_serifu(data_dir, serifu, err) || !load_pictures(data_dir, pics, err))
    return false;
  std::vector<std::string> refused;
  // Works on the loaded table in place, so it must come before the header text is made from
  // serifu.
  serifu_lay_out(serifu, refused);
  if (!refused.empty()) return err = refusals_text(refused), false;
  return write_if_changed(out_dir + "/mes_tables.h", mes_tables_header(keys, serifu), err) &&
         write_if_changed(out_dir + "/pic_names.h", pic_names_header(pics), err);
}

}  // namespace qmtool

// Every label the program can ask for is in the data set the build wrote.
// The labels come from the program's own sources: each string literal that
// names a picture, voice, data or sound entry, with the formats expanded
// over the tables that feed them (character codes, technique pictures,
// voice lines), and the voice tags of the speech lines.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/filectrl.h"
#include "base/tsv_rows.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rows of a data table under data/.
std::vector<std::vector<std::string>> tsv(const std::string& name) {
  return tsv_rows((fs::path(QM_SOURCE_DIR) / "data" / name).string());
}

// Literals of the sources that name an entry, with the files naming them.
std::map<std::string, std::set<std::string>> source_labels() {
  static const std::regex kLiteral(R"re("((?:CID|VID|DID|SEID)_[A-Za-z0-9_%]*)")re");
  std::map<std::string, std::set<std::string>> out;
  for (auto& e : fs::recursive_directory_iterator(fs::path(QM_SOURCE_DIR) / "src")) {
    auto ext = e.path().extension();
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::string text = read_text(e.path());
    for (std::sregex_iterator m(text.begin(), text.end(), kLiteral), end; m != end; ++m) {
      std::string label = (*m)[1];
      if (label.back() == '_') continue;  // a prefix the code completes itself
      out[label].insert(fs::relative(e.path(), QM_SOURCE_DIR).string());
    }
  }
  return out;
}

struct Tables {
  std::vector<std::string> codes;     // character codes of ids 1..24
  std::vector<std::string> roster;    // ids 1..20
  std::vector<std::string> waza_pics;
  std::vector<int> waza_sounds;
  int sp_entries = 0;
};

Tables tables() {
  Tables t;
  for (const auto& r : tsv("chr/chr_names.tsv")) {
    int id = std::stoi(r[0]);
    if (id >= 1 && id <= 24) t.codes.push_back(r[1]);
    if (id >= 1 && id <= 20) t.roster.push_back(r[1]);
    if (id >= 40 && id <= 63 && r.size() > 2 && !r[2].empty()) ++t.sp_entries;
  }
  for (const auto& r : tsv("chr/waza_pic.tsv")) t.waza_pics.push_back(r[1]);
  std::set<int> sounds;
  for (const auto& r : tsv("para/waza.tsv"))
    if (r.size() > 6 && std::stoi(r[6]) > 0) sounds.insert(std::stoi(r[6]));
  t.waza_sounds.assign(sounds.begin(), sounds.end());
  return t;
}

std::string fmt(const char* f, const std::string& a, const std::string& b = "") {
  char buf[96];
  std::snprintf(buf, sizeof buf, f, a.c_str(), b.c_str());
  return buf;
}
std::string fmt_n(const char* f, int a, int b = 0) {
  char buf[96];
  std::snprintf(buf, sizeof buf, f, a, b);
  return buf;
}

using Expand = std::function<std::vector<std::string>(const Tables&)>;

std::vector<std::string> over(const std::vector<std::string>& values, const char* f) {
  std::vector<std::string> out;
  for (const std::string& v : values) out.push_back(fmt(f, v));
  return out;
}

// Each label format the program forms, with the labels it can form. An
// empty list marks a format whose label the program checks for before it
// loads it (an optional variant).
const std::map<std::string, Expand>& formats() {
  static const char* const kPerCharacter[] = {
      "CID_CHR_STAND_%s", "CID_CHR_STAND_B_%s", "CID_CHR_STAND_P4_%s", "CID_CHR_BTL_FACE_%s", "CID_CHR_V4_FACE_%s",
      "CID_BTL_FACE_%s_A", "CID_BTL_FACE_%s_B", "CID_BTL_FACE_%s_C", "CID_BTL_FACE_%s_D", "CID_CHR_S_FACE_%s",
      "CID_CHR_FACE32_%s", "CID_CHR_ITEM_%s", "CID_CHR_SD_00_%s", "CID_CHR_SD_00_%s_K", "CID_CHR_BTL_SEL_%s",
      "CID_CHR_SAVE_%s"};
  static const std::map<std::string, Expand> f = [] {
    std::map<std::string, Expand> m;
    for (const char* p : kPerCharacter) m[p] = [p](const Tables& t) { return over(t.codes, p); };
    m["CID_CHR_S_SD_00_%s"] = [](const Tables& t) {
      auto v = over(t.codes, "CID_CHR_S_SD_00_%s");
      v.push_back("CID_CHR_S_SD_00_OFF");  // an empty partner slot
      return v;
    };
    m["CID_CHR_SEL_%s"] = [](const Tables& t) { return over(t.roster, "CID_CHR_SEL_%s"); };
    m["CID_CHR_FACE32_%s"] = [](const Tables& t) {
      auto v = over(t.codes, "CID_CHR_FACE32_%s");
      v.push_back("CID_CHR_FACE32_MAX");  // the history rows' opponent not met yet (id 63)
      return v;
    };
    m["CID_CHR_BTL_%s_%s"] = [](const Tables& t) {
      std::vector<std::string> v;
      for (const char* kind : {"RITI", "TUMO", "RON", "LOSE", "RGUHO", "GUHO"})
        for (const std::string& c : t.codes) v.push_back(fmt("CID_CHR_BTL_%s_%s", kind, c));
      return v;
    };
    m["CID_%s"] = [](const Tables& t) {
      std::vector<std::string> v;
      for (const std::string& w : t.waza_pics) v.push_back("CID_" + w);
      return v;
    };
    m["CID_%s%s"] = m["CID_%s"];  // a technique's cut-in with an empty variant suffix
    m["CID_BTL_FACE_%s_%c"] = [](const Tables& t) {
      std::vector<std::string> v;
      for (const char* e : {"A", "B", "C", "D"})
        for (const std::string& c : t.codes) v.push_back(fmt("CID_BTL_FACE_%s_%s", c, e));
      return v;
    };
    for (const char* per_seat : {"CID_MA_SERIFU_BG_P%d", "CID_MA_V4_BG_P%d"})  // one per seat position
      m[per_seat] = [per_seat](const Tables&) {
        std::vector<std::string> v;
        for (int n = 1; n <= 4; ++n) v.push_back(fmt_n(per_seat, n));
        return v;
      };
    m["CID_CHR_STAND_SP%02d"] = [](const Tables& t) {
      std::vector<std::string> v;
      for (int n = 1; n <= t.sp_entries; ++n) v.push_back(fmt_n("CID_CHR_STAND_SP%02d", n));
      return v;
    };
    m["CID_CHRSEL_NEW_MES2_%d"] = [](const Tables&) {  // the six starting heroes' messages
      std::vector<std::string> v;
      for (int n = 1; n <= 6; ++n) v.push_back(fmt_n("CID_CHRSEL_NEW_MES2_%d", n));
      return v;
    };
    m["VID_MJ_SYS_%02d_%03d"] = [](const Tables&) {
      std::vector<std::string> v;
      for (int s = 1; s <= 4; ++s)
        for (int n = 0; n < 72; ++n) v.push_back(fmt_n("VID_MJ_SYS_%02d_%03d", s, n));
      return v;
    };
    m["SEID_WAZA_SE_%02d"] = [](const Tables& t) {
      std::vector<std::string> v;
      for (int n : t.waza_sounds) v.push_back(fmt_n("SEID_WAZA_SE_%02d", n));
      return v;
    };
    m["CID_P2_%s"] = m["CID_P2_CHR_BTL_%s_%s"] = [](const Tables&) { return std::vector<std::string>{}; };
    return m;
  }();
  return f;
}

// Labels the sources name whose pictures come with the screens that show
// them and are drawn on those screens' own branches of the data builder.
// The check lists them apart and fails on every other missing label.
std::set<std::string> drawn_elsewhere() {
  std::set<std::string> out;
  std::istringstream in(read_text(fs::path(QM_SOURCE_DIR) / "tests/base/labels_drawn_elsewhere.txt"));
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') out.insert(line);
  return out;
}

class LabelCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(QM_GAME_DATA_DIR);
    cls_filectrl_init();
    ASSERT_EQ(cls_filectrl_boot(), 0);
  }
  void TearDown() override {
    cls_filectrl_reset();
    fs::current_path(old_);
  }
  // The missing labels of a list, each with where it comes from.
  static void expect_present(const std::vector<std::string>& labels, const std::string& from,
                             const std::set<std::string>& elsewhere, std::vector<std::string>& pending) {
    for (const std::string& l : labels) {
      if (cls_filectrl_label_chk(l.c_str())) continue;
      if (elsewhere.count(l)) pending.push_back(l);
      else ADD_FAILURE() << "missing label " << l << " (" << from << ")";
    }
  }
  fs::path old_;
  friend struct LabelCheckProbe;
};

struct LabelCheckProbe : LabelCheck {
  using LabelCheck::expect_present;
};

}  // namespace

// Labels the program only asks whether they are present: an extra data set.
const std::set<std::string> kPresenceOnly = {"DID_DL", "DID_DL_DAT"};

TEST_F(LabelCheck, EveryLabelTheSourcesNameIsBuilt) {
  const Tables t = tables();
  const std::set<std::string> elsewhere = drawn_elsewhere();
  std::vector<std::string> pending;
  auto labels = source_labels();
  ASSERT_GT(labels.size(), 50u);
  for (const auto& [label, files] : labels) {
    std::string from = *files.begin();
    if (kPresenceOnly.count(label)) continue;
    if (label.find('%') == std::string::npos) {
      expect_present({label}, from, elsewhere, pending);
      continue;
    }
    auto f = formats().find(label);
    if (f == formats().end()) {
      ADD_FAILURE() << "label format " << label << " (" << from << ") has no expansion in this check";
      continue;
    }
    expect_present(f->second(t), from, elsewhere, pending);
  }
  for (const std::string& p : pending) std::printf("label drawn elsewhere, not in this data set yet: %s\n", p.c_str());
}

TEST_F(LabelCheck, EveryFormatOfTheScreensExpandsToBuiltLabels) {
  // The formats above, whether or not a screen of this tree forms them yet.
  const Tables t = tables();
  const std::set<std::string> elsewhere = drawn_elsewhere();
  std::vector<std::string> pending;
  for (const auto& [format, expand] : formats()) {
    std::vector<std::string> labels = expand(t);
    expect_present(labels, "format " + format, elsewhere, pending);
  }
  EXPECT_EQ(t.waza_pics.size(), 153u);
  EXPECT_EQ(t.codes.size(), 24u);
}

void check_one(const char* label) {
  std::vector<std::string> pending;
  LabelCheckProbe::expect_present({label}, "probe", {}, pending);
}

TEST_F(LabelCheck, AMissingLabelFailsTheCheckByName) {
  EXPECT_NONFATAL_FAILURE(check_one("CID_NO_SUCH_PICTURE"), "missing label CID_NO_SUCH_PICTURE (probe)");
  check_one("CID_CHR_STAND_SORA");  // and a present one passes
}

TEST_F(LabelCheck, EveryVoiceTagOfTheSpeechLinesIsBuilt) {
  static const std::regex kTag(R"(\[(VID_[A-Z0-9_]+)\])");
  std::vector<std::string> tags;
  for (const auto& r : tsv("serifu.tsv"))
    for (const std::string& cell : r)
      for (std::sregex_iterator m(cell.begin(), cell.end(), kTag), end; m != end; ++m) tags.push_back((*m)[1]);
  std::vector<std::string> pending;
  expect_present(tags, "data/serifu.tsv", {}, pending);
  // The characters' calls are there for the speech lines to name.
  EXPECT_EQ(cls_filectrl_label_chk("VID_MJ_SORA_000"), 1);
  EXPECT_EQ(cls_filectrl_label_chk("VID_MJ_LUKAV_007"), 1);
}

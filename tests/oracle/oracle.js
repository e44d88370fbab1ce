// Scores seeded winning situations with the game's probe and with an
// independent scorer configured to this game's rules where it can be, and
// compares yaku, han, yakuman units, fu and points. Rules where the game
// differs are listed below with their reasons; a hand one of them touches is
// compared on the fields that rule leaves alone.
//   node oracle.js --probe PATH [--count N] [--seed S] [--show K]
"use strict";

const { spawnSync } = require("child_process");
const Majiang = require("@kobalab/majiang-core");
const { generate } = require("./gen.js");

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
const COUNT = +(args.count || 10000), SEED = +(args.seed || 20261219), SHOW = +(args.show || 15);

// ---- the independent scorer ----

const RULE = Majiang.rule({
  "赤牌": { m: 0, p: 0, s: 0 },
  "クイタンあり": true,
  "切り上げ満貫あり": false,
  "ダブル役満あり": true,
  "役満の複合あり": true,
  "数え役満あり": true,
  "連風牌は2符": true,
  "役満パオあり": false,
});

const suitOf = (k) => (k <= 9 ? "m" : k <= 18 ? "s" : k <= 27 ? "p" : "z");
const numOf = (k) => (k <= 9 ? k : k <= 18 ? k - 9 : k <= 27 ? k - 18 : k - 27);
const tile = (k) => suitOf(k) + numOf(k);

function handString(kinds) {
  let out = "";
  for (const s of ["m", "p", "s", "z"]) {
    const ns = kinds.filter((k) => suitOf(k) === s).map(numOf).sort();
    if (ns.length) out += s + ns.join("");
  }
  return out;
}

function meldString(m) {
  const s = suitOf(m.kinds[0]), n = m.kinds.map(numOf).sort();
  switch (m.type) {
    case "chi": return `${s}${n[0]}-${n[1]}${n[2]}`;
    case "pon": return `${s}${n.join("")}=`;
    case "minkan": return `${s}${n.join("")}=`;
    case "kakan": return `${s}${n.slice(0, 3).join("")}=${n[3]}`;
    default: return `${s}${n.join("")}`;
  }
}

const NAME_ID = {
  "立直": 5, "ダブル立直": 6, "一発": 7, "門前清自摸和": 8, "海底摸月": 9, "河底撈魚": 10, "嶺上開花": 11,
  "平和": 13, "断幺九": 14, "一盃口": 15, "対々和": 16, "三色同順": 17, "一気通貫": 18, "七対子": 19,
  "混全帯幺九": 20, "混一色": 21, "三暗刻": 22, "小三元": 24, "純全帯幺九": 25, "二盃口": 26, "混老頭": 27,
  "三色同刻": 28, "三槓子": 29, "清一色": 30, "槍槓": 31, "ドラ": 36, "裏ドラ": 36, "国士無双": 37,
  "国士無双十三面": 38, "四暗刻": 40, "四暗刻単騎": 41, "大三元": 43, "小四喜": 45, "大四喜": 46, "四槓子": 47,
  "字一色": 48, "清老頭": 49, "緑一色": 50, "九蓮宝燈": 51, "純正九蓮宝燈": 52, "天和": 53, "地和": 54,
};

function mjShoupai(s) {
  const hand = handString(s.concealed) + (s.tsumo ? tile(s.win) : "");
  return Majiang.Shoupai.fromString([hand].concat(s.melds.map(meldString)).join(","));
}

function oracleScore(s) {
  const shoupai = mjShoupai(s);
  const rongpai = s.tsumo ? null : tile(s.win) + "=";
  const param = Majiang.Util.hule_param({
    rule: RULE, zhuangfeng: s.round_wind, menfeng: s.seat_wind, lizhi: s.riichi || 0, yifa: !!s.ippatsu,
    qianggang: !!s.chankan, lingshang: !!s.rinshan, haidi: s.haitei ? 1 : s.houtei ? 2 : 0,
    tianhu: s.tenhou ? 1 : s.chiihou ? 2 : 0, baopai: s.dora_indicators.map(tile),
    fubaopai: s.riichi ? (s.ura_indicators || []).map(tile) : null,
  });
  const h = Majiang.Util.hule(shoupai, rongpai, param);
  const out = { agari: !!(h && h.defen), yaku: {}, han: 0, yakuman: 0, fu: 0, points: 0, split: [0, 0] };
  if (!out.agari) return out;
  for (const y of h.hupai) {
    let id = NAME_ID[y.name];
    if (id === undefined && /^(場風|自風|翻牌)/.test(y.name)) id = 12;
    if (id === undefined) throw new Error("unmapped yaku " + y.name);
    const v = y.fanshu === "*" ? 1001 : y.fanshu === "**" ? 1002 : y.fanshu;
    out.yaku[id] = v >= 1001 ? v : (out.yaku[id] || 0) + v;
  }
  out.yakuman = h.damanguan || 0;
  out.han = h.fanshu || 0;
  out.fu = h.fu || 0;
  // The total before payments are split, as a discard win would pay it.
  const dealer = s.seat_wind === 0;
  const base = out.yakuman ? 8000 * out.yakuman
    : out.han >= 13 ? 8000 : out.han >= 11 ? 6000 : out.han >= 8 ? 4000 : out.han >= 6 ? 3000
    : Math.min(out.fu << (2 + out.han), 2000);
  out.points = Math.ceil((base * (dealer ? 6 : 4)) / 100) * 100;
  if (s.tsumo) {
    const f = h.fenpei, w = s.seat_wind;
    out.split = dealer ? [-f[(w + 1) % 4], -f[(w + 1) % 4]] : [-f[0], -f[w === 1 ? 2 : 1]];
  }
  return out;
}

// Readings of the independent scorer, grouped by decomposition: the wait
// kinds the winning tile can take within one decomposition.
function waitGroups(s) {
  const shoupai = mjShoupai(s);
  const rongpai = s.tsumo ? null : tile(s.win) + "=";
  const groups = new Map();
  for (const m of Majiang.Util.hule_mianzi(shoupai, rongpai)) {
    if (m.length !== 5) continue;
    const key = m.map((x) => x.replace(/[+=\-_]!/, "")).sort().join(",");
    const w = m.find((x) => x.includes("!"));
    const plain = w.replace(/[+=\-_]!/, "");
    const kind = /^[mpsz](\d)\1[+=\-_]!$/.test(w) ? "tanki"
      : /^[mpsz](\d)\1\1/.test(plain) ? "shanpon"
      : /^[mps]\d\d[+=\-_]!\d$/.test(w) ? "kanchan"
      : /^[mps](123[+=\-_]!|7[+=\-_]!89)$/.test(w) ? "penchan" : "ryanmen";
    if (!groups.has(key)) groups.set(key, new Set());
    groups.get(key).add(kind);
  }
  return [...groups.values()];
}

// ---- the rules where this game differs ----

const has = (g, id) => g.yaku[id] !== undefined;
const isOpen = (s) => s.melds.some((m) => m.type !== "ankan");
const SCORE = ["han", "fu", "points", "split"];

function fourSameRuns(s) {
  if (isOpen(s)) return false;
  const c = new Array(35).fill(0);
  for (const k of s.concealed.concat([s.win])) c[k]++;
  for (let k = 1; k <= 25; k++) if (k < 28 && ((k - 1) % 9) < 7 && c[k] === 4 && c[k + 1] === 4 && c[k + 2] === 4) return true;
  return false;
}

const DIFFERENCES = [
  { id: "renhou", reason: "a first-turn discard win (人和) is worth mangan and stands alone (dora of 5 han and more replace it); the oracle has no such yaku",
    touches: (s) => !!s.renhou, skip: ["agari", "yaku", "han", "yakuman", "fu", "points", "split"] },
  { id: "sanrenkou", reason: "三連刻, three consecutive triplets of one suit, is a 2-han local yaku here: it can make a hand win, and it can make another reading the best",
    touches: (s, g) => has(g, 23), skip: ["agari", "yaku", ...SCORE] },
  { id: "suurenkou", reason: "四連刻, four consecutive triplets, is a local yakuman here",
    touches: (s, g) => has(g, 42), skip: ["yaku", "yakuman", ...SCORE] },
  { id: "daisharin", reason: "大車輪, seven pairs of circles 2-8, is a local yakuman here",
    touches: (s, g) => has(g, 44), skip: ["yaku", "yakuman", ...SCORE] },
  { id: "open_chuuren", reason: "nine gates is counted over melds as well: a called 1-2-3 still makes 九蓮宝燈",
    touches: (s, g) => (has(g, 51) || has(g, 52)) && s.melds.length > 0, skip: ["yaku", "yakuman", ...SCORE] },
  { id: "yakuman_units", reason: "each yakuman unit beyond the first adds 12,000 for a dealer (8,000 otherwise), not a whole yakuman",
    touches: (s, g) => g.yakuman >= 2, skip: ["points", "split"] },
  { id: "titoi_fu", reason: "seven pairs are paid as 25 fu but shown as 50 fu",
    touches: (s, g) => has(g, 19), skip: ["fu"] },
  { id: "open_20fu", reason: "an open discard win with nothing more scores 20 fu (the oracle raises it to 30)",
    touches: (s, g) => isOpen(s) && !s.tsumo && g.fu === 20, skip: ["fu", "points"] },
  { id: "ron_triplet_fu", reason: "a triplet completed by a discard keeps its concealed fu",
    touches: (s) => !s.tsumo && waitGroups(s).some((w) => w.has("shanpon")), skip: SCORE },
  { id: "wait_fu", reason: "the 2-fu wait bonus is given only when no reading of the winning tile in the decomposition is two-sided or a triplet wait (and 平和 when any reading is two-sided)",
    touches: (s) => waitGroups(s).some((w) => (w.has("ryanmen") || w.has("shanpon")) && (w.has("kanchan") || w.has("penchan") || w.has("tanki"))),
    skip: SCORE, ignore: [13] },
  { id: "sanshoku_ittsu_open", reason: "三色同順 and 一気通貫 lose a han only when one of their own runs is a chi, not for any call",
    touches: (s, g) => isOpen(s) && (g.yaku[17] === 2 || g.yaku[18] === 2), skip: SCORE, ignore: [17, 18] },
  { id: "four_same_runs", reason: "一盃口 and 二盃口 count the kinds that start two or more concealed runs, so four identical runs are 一盃口",
    touches: (s) => fourSameRuns(s), skip: ["yaku", ...SCORE] },
  { id: "equal_points_tie", reason: "among readings of equal points a later one with more fu (limit hands show 0 fu) or more han replaces the kept one; the oracle keeps the one with more han, then more fu; between limit hands of equal han the game keeps the first",
    touches: (s, g, m) => g.agari && m.agari && !g.yakuman && g.points === m.points &&
      (g.han < m.han || (g.han === m.han && g.han >= 5 && yakuText(g.yaku, []) !== yakuText(m.yaku, []))), skip: ["yaku", "han", "fu"] },
];

// ---- comparison ----

function gameSide(o) {
  const yaku = {};
  for (const [id, v] of o.yaku) yaku[id] = v;
  return { agari: o.agari, yaku, han: o.han, yakuman: o.yakuman, fu: o.fu, points: o.points, split: o.tsumo_split, rank: o.rank };
}

function yakuText(y, ignore) {
  return Object.keys(y).filter((id) => !ignore.includes(+id)).sort((a, b) => a - b).map((id) => `${id}:${y[id]}`).join(" ");
}

function compare(s, g, m) {
  const hits = DIFFERENCES.filter((d) => d.touches(s, g, m));
  const skip = new Set(hits.flatMap((d) => d.skip));
  const ignore = hits.flatMap((d) => d.ignore || []);
  const bad = [];
  const check = (f, a, b) => { if (!skip.has(f) && JSON.stringify(a) !== JSON.stringify(b)) bad.push(`${f}: game ${JSON.stringify(a)} oracle ${JSON.stringify(b)}`); };
  check("agari", g.agari, m.agari);
  if (g.agari && m.agari) {
    check("yaku", yakuText(g.yaku, ignore), yakuText(m.yaku, ignore));
    check("yakuman", g.yakuman, m.yakuman);
    if (!g.yakuman) check("han", g.han === 15 ? "13+" : g.han, m.han >= 13 ? "13+" : m.han);
    if (!g.yakuman && g.han <= 4 && !has(g, 19)) check("fu", g.fu, m.fu);
    check("points", g.points, m.points);
    if (s.tsumo) check("split", g.split, m.split);
  }
  return { bad, hits };
}

function main() {
  const hands = generate(SEED, COUNT);
  const input = hands.map(({ theme, ...s }) => JSON.stringify(s)).join("\n") + "\n";
  const run = spawnSync(args.probe, [], { input, maxBuffer: 1 << 28 });
  if (run.status !== 0) { console.error("probe failed", run.stderr.toString()); process.exit(2); }
  const lines = run.stdout.toString().trim().split("\n");
  if (lines.length !== hands.length) { console.error(`probe answered ${lines.length} of ${hands.length} lines`); process.exit(2); }
  let passed = 0, failed = 0;
  const touched = {}, themes = {};
  hands.forEach((s, i) => {
    const o = JSON.parse(lines[i]);
    themes[s.theme] = (themes[s.theme] || 0) + 1;
    if (o.error) { failed++; if (failed <= SHOW) console.log(`#${i} probe error ${o.error}\n  ${JSON.stringify(s)}`); return; }
    const g = gameSide(o), m = oracleScore(s);
    const { bad, hits } = compare(s, g, m);
    hits.forEach((d) => (touched[d.id] = (touched[d.id] || 0) + 1));
    if (!bad.length) { passed++; return; }
    failed++;
    if (failed <= SHOW) console.log(`#${i} [${s.theme}] ${bad.join("; ")}\n  ${JSON.stringify(s)}\n  game ${lines[i]}`);
  });
  console.log("themes: " + Object.entries(themes).map(([k, v]) => `${k} ${v}`).join(", "));
  console.log("differences touched: " + DIFFERENCES.map((d) => `${d.id} ${touched[d.id] || 0}`).join(", "));
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main();

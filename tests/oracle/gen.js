// Seeded generator of varied winning situations in the probe's input form.
// Kinds: 1-9 characters, 10-18 bamboo, 19-27 circles, 28-31 winds, 32-34 dragons.
"use strict";

function mulberry32(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

class Rand {
  constructor(seed) { this.next = mulberry32(seed); }
  int(n) { return Math.floor(this.next() * n); }
  pick(a) { return a[this.int(a.length)]; }
  chance(p) { return this.next() < p; }
  shuffled(a) {
    const b = a.slice();
    for (let i = b.length - 1; i > 0; i--) { const j = this.int(i + 1); [b[i], b[j]] = [b[j], b[i]]; }
    return b;
  }
}

const SUITS = [0, 9, 18];
const HONOURS = [28, 29, 30, 31, 32, 33, 34];
const WINDS = [28, 29, 30, 31];
const DRAGONS = [32, 33, 34];
const GREEN = [11, 12, 13, 15, 17, 33];
const num = (k) => ((k - 1) % 9) + 1;
const isHonour = (k) => k >= 28;
const isTerminal = (k) => !isHonour(k) && (num(k) === 1 || num(k) === 9);
const isSimple = (k) => !isHonour(k) && !isTerminal(k);
const range = (a, b) => Array.from({ length: b - a + 1 }, (_, i) => a + i);
const ALL = range(1, 34);

// A hand under construction: sets, a pair and the copies they use.
class Build {
  constructor() { this.used = new Array(35).fill(0); this.sets = []; this.pair = 0; }
  free(k, n) { return this.used[k] + n <= 4; }
  tri(k) { if (!this.free(k, 3)) return false; this.used[k] += 3; this.sets.push({ t: "tri", k }); return true; }
  run(k) {
    if (isHonour(k) || num(k) > 7 || ![0, 1, 2].every((d) => this.free(k + d, 1))) return false;
    for (const d of [0, 1, 2]) this.used[k + d]++;
    this.sets.push({ t: "run", k });
    return true;
  }
  setPair(k) { if (!this.free(k, 2)) return false; this.used[k] += 2; this.pair = k; return true; }
}

function runStarts(kinds) { return kinds.filter((k) => !isHonour(k) && num(k) <= 7 && kinds.includes(k + 1) && kinds.includes(k + 2)); }

// Themes bend the choice of sets towards the yaku families.
function themeKinds(r, theme) {
  const suit = r.pick(SUITS);
  const suitKinds = range(suit + 1, suit + 9);
  switch (theme) {
    case "tanyao": return { tri: ALL.filter(isSimple), run: runStarts(ALL.filter(isSimple)), pair: ALL.filter(isSimple) };
    case "honitsu": return { tri: suitKinds.concat(HONOURS), run: runStarts(suitKinds), pair: suitKinds.concat(HONOURS) };
    case "chinitsu": return { tri: suitKinds, run: runStarts(suitKinds), pair: suitKinds };
    case "chanta": {
      const y = ALL.filter((k) => !isSimple(k));
      return { tri: y, run: ALL.filter((k) => !isHonour(k) && (num(k) === 1 || num(k) === 7)), pair: y };
    }
    case "junchan": {
      const t = ALL.filter(isTerminal);
      return { tri: t, run: ALL.filter((k) => !isHonour(k) && (num(k) === 1 || num(k) === 7)), pair: t };
    }
    case "toitoi": return { tri: ALL, run: [], pair: ALL };
    case "honroutou": return { tri: ALL.filter((k) => !isSimple(k)), run: [], pair: ALL.filter((k) => !isSimple(k)) };
    case "chinroutou": return { tri: ALL.filter(isTerminal), run: [], pair: ALL.filter(isTerminal) };
    case "tsuuiisou": return { tri: HONOURS, run: [], pair: HONOURS };
    case "ryuuiisou": return { tri: GREEN, run: [11], pair: GREEN };
    default: return { tri: ALL, run: runStarts(ALL), pair: ALL };
  }
}

// Fixed cores some themes start from; the rest is filled freely.
function themeCore(r, b, theme) {
  const s = r.pick(SUITS);
  const others = SUITS.filter((x) => x !== s);
  switch (theme) {
    case "sanshoku": { const n = 1 + r.int(7); return SUITS.every((x) => b.run(x + n)); }
    case "ittsu": return [1, 4, 7].every((n) => b.run(s + n));
    case "doukou": { const n = 1 + r.int(9); return SUITS.every((x) => b.tri(x + n)); }
    case "sanrenkou": { const n = 1 + r.int(7); return [0, 1, 2].every((d) => b.tri(s + n + d)); }
    case "suurenkou": { const n = 1 + r.int(6); return [0, 1, 2, 3].every((d) => b.tri(s + n + d)); }
    case "shousangen": { const d = r.shuffled(DRAGONS); return b.tri(d[0]) && b.tri(d[1]) && b.setPair(d[2]); }
    case "daisangen": return DRAGONS.every((d) => b.tri(d));
    case "shousuushii": { const w = r.shuffled(WINDS); return b.tri(w[0]) && b.tri(w[1]) && b.tri(w[2]) && b.setPair(w[3]); }
    case "daisuushii": return WINDS.every((w) => b.tri(w));
    case "iipeikou": { const n = 1 + r.int(7); return b.run(s + n) && b.run(s + n); }
    case "ryanpeikou": { const n = 1 + r.int(7), m = 1 + r.int(7); const t = r.pick(others); return b.run(s + n) && b.run(s + n) && b.run(t + m) && b.run(t + m); }
    case "yakuhai": return b.tri(r.pick(HONOURS));
    case "pinfu": return true;
    default: return true;
  }
}

function buildStandard(r, theme) {
  for (let attempt = 0; attempt < 50; attempt++) {
    const b = new Build();
    if (!themeCore(r, b, theme)) continue;
    const tk = themeKinds(r, theme);
    const runsOnly = theme === "pinfu";
    let ok = true;
    while (b.sets.length < 4 && ok) {
      let placed = false;
      for (let i = 0; i < 20 && !placed; i++) {
        const wantRun = runsOnly || (tk.run.length > 0 && (tk.tri.length === 0 || r.chance(0.6)));
        placed = wantRun ? b.run(r.pick(tk.run.length ? tk.run : runStarts(ALL))) : b.tri(r.pick(tk.tri));
      }
      ok = placed;
    }
    if (!ok) continue;
    if (!b.pair) {
      let pk = tk.pair;
      if (runsOnly) pk = ALL.filter((k) => k < 28 || k === 30 || k === 31);
      for (let i = 0; i < 20 && !b.pair; i++) b.setPair(r.pick(pk));
      if (!b.pair) continue;
    }
    return b;
  }
  return null;
}

function expand(set) { return set.t === "run" ? [set.k, set.k + 1, set.k + 2] : [set.k, set.k, set.k]; }

function sitBase(r) {
  return { round_wind: r.chance(0.85) ? r.int(2) : r.int(4), seat_wind: r.int(4) };
}

// Melds: some sets are called or made kans; the winning tile comes from the rest.
function standardSituation(r, theme) {
  const b = buildStandard(r, theme);
  if (!b) return null;
  const closedTheme = ["pinfu", "iipeikou", "ryanpeikou"].includes(theme);
  const pOpen = closedTheme ? 0 : r.pick([0, 0, 0.2, 0.4, 0.7]);
  const pKan = r.pick([0, 0.1, 0.3, 0.8]);
  const melds = [];
  const concealed = [];
  b.sets.forEach((s, i) => {
    const canKan = s.t === "tri" && b.free(s.k, 1);
    const last = i === b.sets.length - 1 && melds.length === 3;
    if (canKan && r.chance(pKan)) {
      b.used[s.k]++;
      const type = r.chance(pOpen > 0 ? 0.4 : 1) ? "ankan" : r.pick(["minkan", "kakan"]);
      melds.push({ type, kinds: [s.k, s.k, s.k, s.k] });
    } else if (!last && r.chance(pOpen)) {
      melds.push({ type: s.t === "run" ? "chi" : "pon", kinds: expand(s) });
    } else {
      concealed.push(...expand(s));
    }
  });
  concealed.push(b.pair, b.pair);
  const wi = r.int(concealed.length);
  const win = concealed.splice(wi, 1)[0];
  return { concealed, melds, win, used: b.used };
}

function titoiSituation(r) {
  const pools = [ALL, ALL, range(20, 26), HONOURS.concat([1, 9, 10, 18, 19, 27]), range(1, 9).concat(HONOURS), range(19, 27)];
  const pool = r.pick(pools);
  if (pool.length < 7) return null;
  const kinds = r.shuffled(pool).slice(0, 7);
  const tiles = kinds.flatMap((k) => [k, k]);
  const win = tiles.splice(r.int(tiles.length), 1)[0];
  const used = new Array(35).fill(0);
  kinds.forEach((k) => (used[k] += 2));
  return { concealed: tiles, melds: [], win, used };
}

function kokusiSituation(r) {
  const y = [1, 9, 10, 18, 19, 27, 28, 29, 30, 31, 32, 33, 34];
  const tiles = y.concat([r.pick(y)]);
  const win = tiles.splice(r.int(tiles.length), 1)[0];
  const used = new Array(35).fill(0);
  tiles.concat([win]).forEach((k) => used[k]++);
  return { concealed: tiles, melds: [], win, used };
}

function tyurenSituation(r) {
  const s = r.pick(SUITS);
  const base = [1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9].map((n) => s + n);
  const tiles = base.concat([s + 1 + r.int(9)]);
  const win = tiles.splice(r.int(tiles.length), 1)[0];
  const used = new Array(35).fill(0);
  tiles.concat([win]).forEach((k) => used[k]++);
  const melds = [];
  // Now and then the 1-2-3 is called: the game still counts the pattern.
  if (r.chance(0.2) && win !== s + 1 && win !== s + 2 && win !== s + 3) {
    for (const n of [1, 2, 3]) tiles.splice(tiles.indexOf(s + n), 1);
    melds.push({ type: "chi", kinds: [s + 1, s + 2, s + 3] });
  }
  return { concealed: tiles, melds, win, used };
}

const THEMES = [
  ["free", 30], ["tanyao", 8], ["pinfu", 8], ["honitsu", 6], ["chinitsu", 4], ["chanta", 4], ["junchan", 3],
  ["toitoi", 5], ["yakuhai", 6], ["sanshoku", 4], ["ittsu", 4], ["doukou", 2], ["sanrenkou", 2], ["suurenkou", 1],
  ["shousangen", 2], ["daisangen", 1], ["shousuushii", 1], ["daisuushii", 1], ["iipeikou", 4], ["ryanpeikou", 2],
  ["honroutou", 2], ["chinroutou", 1], ["tsuuiisou", 1], ["ryuuiisou", 1],
  ["@titoi", 7], ["@kokusi", 2], ["@tyuren", 2],
];
const THEME_TOTAL = THEMES.reduce((a, t) => a + t[1], 0);

function pickTheme(r) {
  let x = r.int(THEME_TOTAL);
  for (const [name, w] of THEMES) { if (x < w) return name; x -= w; }
  return "free";
}

function indicators(r, used, n) {
  const out = [];
  while (out.length < n) {
    const k = 1 + r.int(34);
    if (used[k] < 4) { used[k]++; out.push(k); }
  }
  return out;
}

// Turn state: riichi, draws, first-turn wins and the dora.
function dress(r, h, base) {
  const closed = h.melds.every((m) => m.type === "ankan");
  const kans = h.melds.filter((m) => m.type.endsWith("kan")).length;
  const s = Object.assign({ concealed: h.concealed, melds: h.melds, win: h.win }, base);
  s.tsumo = r.chance(0.5);
  if (closed) s.riichi = r.pick([0, 0, 1, 1, 1, 2]);
  if (s.riichi && r.chance(0.3)) s.ippatsu = true;
  if (s.tsumo && kans > 0 && r.chance(0.4)) s.rinshan = true;
  if (s.tsumo && r.chance(0.06)) s.haitei = true;
  if (!s.tsumo && r.chance(0.06)) s.houtei = true;
  if (!s.tsumo && !s.houtei && r.chance(0.04)) s.chankan = true;
  if (h.melds.length === 0 && !s.riichi && !s.rinshan && !s.haitei && !s.houtei && !s.chankan && r.chance(0.04)) {
    if (s.tsumo) s[s.seat_wind === 0 ? "tenhou" : "chiihou"] = true;
    else if (s.seat_wind !== 0) s.renhou = true;
  }
  s.dora_indicators = indicators(r, h.used, Math.min(5, 1 + kans));
  if (s.riichi) s.ura_indicators = indicators(r, h.used, s.dora_indicators.length);
  return s;
}

function situation(r) {
  for (;;) {
    const theme = pickTheme(r);
    const h = theme === "@titoi" ? titoiSituation(r) : theme === "@kokusi" ? kokusiSituation(r)
      : theme === "@tyuren" ? tyurenSituation(r) : standardSituation(r, theme);
    if (h) return Object.assign(dress(r, h, sitBase(r)), { theme });
  }
}

function generate(seed, count) {
  const r = new Rand(seed);
  const out = [];
  for (let i = 0; i < count; i++) out.push(situation(r));
  return out;
}

module.exports = { generate };

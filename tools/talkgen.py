#!/usr/bin/env python3
"""Writes data/mes/mes_01.txt, the conversations before the versus and the
special matches, from the authored tables under data/talk/ and what the
character tables say of each character (name, epithet, techniques, emblem).

    tools/talkgen.py DATA_DIR            rewrites DATA_DIR/mes/mes_01.txt
    tools/talkgen.py --check DATA_DIR    fails when the file is not what the
                                         tables give, or when the conversations
                                         break one of the rules below

Every spoken page carries the voice tag VID_EV_<code>_<message>_<page>, which
the data builder speaks in the speaker's voice.

The rules every build of the conversations keeps (check()):
- no page, names and technique names taken out, is said more than three
  times over all conversations, and within one hero's versus conversations
  the hero never says a page twice;
- a remark on a technique comes from the bank of that technique's kind
  (data/talk/kinds.tsv) and names it;
- an answer to kind words never follows a curt greeting;
- a line that speaks of a past between the two (the pair and rival banks)
  stands only where the two have that tie, and no other bank uses the words
  of a shared past;
- a page fits the message window: cut at its columns it opens no line with a
  closing mark and needs no more lines than the window shows."""
import hashlib
import os
import re
import sys

EMBLEM = {"wind": "風", "sword": "剣", "wave": "波", "eye": "眼", "ring": "鉄輪", "flower": "花", "clock": "時計",
          "circle": "円相", "feather": "羽根", "bell": "鈴", "snow": "雪", "spark": "火花", "heart": "ハート",
          "bomb": "爆弾", "wing": "翼", "fan": "扇", "drop": "雫", "bolt": "稲妻", "moon": "月", "star": "星",
          "crown": "冠"}
# Music of a conversation by how the two stand to each other (names of the
# script's music table): the select theme, the versus theme, its fast form.
MUSIC = {"first": "M03", "pair": "M02", "rival": "M05"}
# Sound effects: a chime on meeting, a sting on a rivalry, a flourish at the end.
SE_OPEN = {"first": "05", "pair": "16", "rival": "31"}
SE_CLOSE = ["26", "35", "43", "48", "51"]
# Two forms of one person (they never meet across a table).
FORMS = [("KAGE", "RIKU"), ("ARAS", "NAGI")]
KINDS = ("heal", "guard", "strike", "luck", "sight")
RELS = ("first", "pair", "rival")
# How a character greets: warmly, or curtly (the answers to kind words do not follow it).
MANNERS = ("warm", "curt")
# The banks of a character's file and what each holds.
BANKS = [f"open {r}" for r in RELS] + [f"reply {r}" for r in RELS] + [f"tech {k}" for k in KINDS] + \
        [f"boast {k}" for k in KINDS] + ["ask"] + [f"close {r}" for r in RELS]
# Banks whose lines end a character's part: they open with its face, "+" smiling or "=" plain.
FACED = ("boast", "close")
# Words of a shared past; only the pair and rival banks may use them.
PAST = ("この前", "前の勝負", "前回", "あの日", "あの時", "あの夜", "あの勝負", "あの夢", "また会", "また来", "久しぶり",
        "組んだ時", "組んで打", "組んでいた", "いっしょに打った", "以前", "再戦", "リベンジ", "借りを", "借りは", "の借り")
# The message window of the conversations: 32 columns, 4 lines, wrapped
# lines indented under the text after the speaker's name and "「".
COLUMNS, LINES = 32, 4
CLOSING = "。、」』！？"
BOUND = 3


def rows(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                yield line.split("\t")


def sections(path):
    out, cur = {}, None
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("%"):
                continue
            if line.startswith("[") and line.endswith("]"):
                cur = out.setdefault(line[1:-1], [])
                continue
            if cur is None:
                sys.exit(f"{path}:{n}: text before the first section")
            cur.append((n, line))
    return out


def digest(*key):
    return int(hashlib.sha1("/".join(map(str, key)).encode()).hexdigest(), 16)


class Chara:
    pass


class Line:
    """One authored line of a character's bank."""

    def __init__(self, owner, bank, n, text):
        self.owner, self.bank, self.n = owner, bank, n
        self.face = None
        if bank.split()[0] in FACED:
            if text[:2] not in ("+ ", "= "):
                sys.exit(f"talk/lines/{owner}.txt:{n}: a [{bank}] line opens with its face, '+ ' or '= '")
            self.face, text = text[0] == "+", text[2:]
        # "~ " opens an answer to kind words, which a curt greeting never gets.
        self.kind_words = text.startswith("~ ")
        if self.kind_words:
            text = text[2:]
        self.text = text
        self.ask = None
        if bank == "ask":
            parts = text.split("|")
            if len(parts) != 3:
                sys.exit(f"talk/lines/{owner}.txt:{n}: an ask is question | choices | answer")
            self.ask = parts
        self.uses = 0        # pages said over all conversations
        self.hero_uses = 0   # pages said by the owner as the hero


def load(data):
    chars = {}
    names = {}
    for c in rows(os.path.join(data, "chr", "chr_names.tsv")):
        names[int(c[0])] = (c[1] if len(c) > 1 else "", c[2] if len(c) > 2 else "")
    for i in range(1, 21):
        ch = Chara()
        ch.id, (ch.code, ch.name) = i, names[i]
        chars[ch.code] = ch
    by_id = {ch.id: ch for ch in chars.values()}
    for c in rows(os.path.join(data, "chr", "ending.tsv")):
        if int(c[0]) in by_id:
            by_id[int(c[0])].title = c[1]
    for c in rows(os.path.join(data, "chr", "looks.tsv")):
        if c[0] in chars:
            chars[c[0]].emblem = EMBLEM[c[11]]
    waza_name = {c[0]: c[1] for c in rows(os.path.join(data, "para", "waza.tsv"))}
    kind = {}
    for c in rows(os.path.join(data, "talk", "kinds.tsv")):
        if c[1] not in KINDS + ("none",):
            sys.exit(f"kinds.tsv: technique {c[0]} has no kind of {KINDS + ('none',)}")
        kind[waza_name[c[0]]] = c[1]
    for ch in chars.values():
        ch.waza = []
    for c in rows(os.path.join(data, "chr", "waza_pic.tsv")):
        code = c[1].split("_")[1]
        if code in chars and c[0] in waza_name:
            if waza_name[c[0]] not in kind:
                sys.exit(f"kinds.tsv: technique {c[0]} ({waza_name[c[0]]}) has no row")
            chars[code].waza.append(waza_name[c[0]])
    # A form without techniques of its own fights with those of the person it is.
    for form, person in FORMS:
        if not chars[form].waza:
            chars[form].waza = list(chars[person].waza)
    for ch in chars.values():
        ch.by_kind = {k: [w for w in ch.waza if kind[w] == k] for k in KINDS}
        ch.spoken = {}  # how often each technique was spoken of so far
        path = os.path.join(data, "talk", "lines", ch.code + ".txt")
        sec = sections(path)
        ch.addr, ch.manner = "", None
        ch.banks = {b: [] for b in BANKS}
        for bank, lines in sec.items():
            if bank == "addr":
                ch.addr = lines[0][1].strip() if lines else ""
                continue
            if bank == "manner":
                ch.manner = lines[0][1].strip() if lines else ""
                if ch.manner not in MANNERS:
                    sys.exit(f"{path}: [manner] is one of {MANNERS}")
                continue
            if bank not in ch.banks:
                sys.exit(f"{path}: [{bank}] is no bank of {BANKS}")
            ch.banks[bank] = [Line(ch.code, bank, n, t) for n, t in lines]
        if ch.manner is None:
            sys.exit(f"{path}: no [manner]")
    ties = {}
    for c in rows(os.path.join(data, "talk", "ties.tsv")):
        if c[0] == "first":
            ties[(c[1], c[2])] = "first"
        else:
            ties.setdefault(frozenset(c[:2]), "rival")
    specials = {}
    name_to = {ch.name: ch for ch in chars.values()}
    for i, (code, name) in names.items():
        if i >= 40 and "＆" in name:
            a, b = name.split("＆")
            specials[i] = (name_to[a], name_to[b])
            ties[frozenset((name_to[a].code, name_to[b].code))] = "pair"
    keys = {}
    for c in rows(os.path.join(data, "mes_keys.tsv")):
        keys[c[1]] = int(c[0])
    return chars, ties, specials, keys, kind, sections(os.path.join(data, "talk", "pair_scenes.txt"))


def relation(ties, h, o):
    """How hero h stands to opponent o. A hero's first opponents in a new game
    meet it for the first time, whatever ties the two have elsewhere."""
    if ties.get((h.code, o.code)) == "first":
        return "first"
    return ties.get(frozenset((h.code, o.code)), "first")


class Page:
    def __init__(self, speaker, other, line, text, waza=None, part=None):
        self.speaker, self.other, self.line, self.text = speaker, other, line, text
        self.waza, self.part = waza, part


def fill(text, me, other, ow="", mw=""):
    return text.format(o=other.name + me.addr, on=other.name, ot=other.title, oe=other.emblem, ow=ow, mw=mw)


class Picker:
    """Chooses lines so that the bounds hold: a line is said at most BOUND
    times in all, and at most once by its owner as the hero."""

    def choose(self, cands, hero, *salt, fits=None):
        ok = [ln for ln in cands if ln.uses < BOUND and not (hero and ln.hero_uses)]
        if not ok:
            return None
        # A line the window would cut badly here is the last resort.
        if fits and any(fits(ln) for ln in ok):
            ok = [ln for ln in ok if fits(ln)]
        low = min(ln.uses for ln in ok)
        ok = [ln for ln in ok if ln.uses == low]
        ln = ok[digest(*salt) % len(ok)]
        return ln

    def take(self, ln, hero):
        ln.uses += 1
        if hero:
            ln.hero_uses += 1


def fits(speaker, text):
    lines = window_lines(speaker.name, text)
    return len(lines) <= LINES and not any(ln[:1] in CLOSING for ln in lines[1:])


def pick_line(pk, ch, other, bank, hero, *salt):
    cands = [ln for ln in ch.banks[bank] if not (ln.kind_words and other.manner == "curt")]
    ln = pk.choose(cands, hero, ch.code, bank, *salt, fits=lambda ln: fits(ch, fill(ln.text, ch, other)))
    if ln is None:
        sys.exit(f"talk/lines/{ch.code}.txt: [{bank}] has too few lines for its conversations")
    pk.take(ln, hero)
    return ln


def rotated(seq, *salt):
    k = digest(*salt) % len(seq)
    return seq[k:] + seq[:k]


def pick_waza(speaker, other, ln, wazas, slot, owner, *salt):
    """The technique a line speaks of: one the window cuts well, the one of
    its owner spoken of least so far first."""
    order = sorted(rotated(wazas, speaker.code, other.code, *salt), key=lambda w: owner.spoken.get(w, 0))
    w = next((w for w in order if fits(speaker, fill(ln.text, speaker, other, **{slot: w}))), order[0])
    owner.spoken[w] = owner.spoken.get(w, 0) + 1
    return w


def spoken(ch, k):
    return sum(ch.spoken.get(w, 0) for w in ch.by_kind[k])


def pick_remark(pk, speaker, other, owner, bank, slot, hero, order, *salt):
    """A line of speaker's "<bank> <kind>" banks on one of owner's techniques
    (owner is speaker or other), from the kind that order(kind, line) puts
    first among the lines the window cuts well."""
    best = None
    for k in KINDS:
        wazas = owner.by_kind[k]
        if not wazas:
            continue
        ok = lambda ln: any(fits(speaker, fill(ln.text, speaker, other, **{slot: w})) for w in wazas)
        ln = pk.choose(speaker.banks[f"{bank} {k}"], hero, speaker.code, bank, k, *salt, fits=ok)
        if ln is None:
            continue
        score = (0 if ok(ln) else 1,) + order(k, ln) + (digest(k, *salt) % 97,)
        if best is None or score < best[0]:
            best = (score, k, ln)
    if best is None:
        sys.exit(f"talk/lines/{speaker.code}.txt: too few [{bank} ...] lines for the techniques of {owner.code}")
    _, k, ln = best
    pk.take(ln, hero)
    return ln, pick_waza(speaker, other, ln, owner.by_kind[k], slot, owner, *salt)


def pick_tech(pk, speaker, target, hero, *salt):
    """A remark of speaker on one of target's techniques: the hero's from the
    kind with the most unsaid lines (its bank must last all its
    conversations), the opponent's on the kind of the hero spoken of least
    so far."""
    def order(k, ln):
        if not hero:
            return (spoken(target, k), ln.uses)
        free = sum(1 for x in speaker.banks["tech " + k] if x.uses < BOUND and not x.hero_uses)
        return (ln.uses, -free, spoken(target, k))
    return pick_remark(pk, speaker, target, target, "tech", "ow", hero, order, *salt)


def pick_boast(pk, ch, other, *salt):
    return pick_remark(pk, ch, other, ch, "boast", "mw", False, lambda k, ln: (ln.uses,), *salt)


class Talk:
    def __init__(self, key, number, hero=None, opp=None, rel=None):
        self.key, self.number, self.hero, self.opp, self.rel = key, number, hero, opp, rel
        self.lines, self.pages = [], []

    def cmd(self, word, arg=None):
        self.lines.append(f"#{word}" if arg is None else f"#{word}:{arg}")

    def say(self, page):
        self.pages.append(page)
        n = len(self.pages)
        self.lines.append(f"[VID_EV_{page.speaker.code}_{self.number:03d}_{n:02d}]{page.speaker.name}「{page.text}」")


def plan_versus(pk, h, o, rel, key):
    """The hero's pages of one versus conversation (chosen first for every
    conversation, so each hero has its whole bank to itself)."""
    p = {}
    ln = pick_line(pk, h, o, "open " + rel, True, key)
    p["open"] = Page(h, o, ln, fill(ln.text, h, o))
    ln, w = pick_tech(pk, h, o, True, key)
    p["tech"] = Page(h, o, ln, fill(ln.text, h, o, ow=w), waza=w)
    ln = pick_line(pk, h, o, "close " + rel, True, key)
    p["close"] = Page(h, o, ln, fill(ln.text, h, o))
    return p


def versus(pk, t, hp):
    h, o, rel, key = t.hero, t.opp, t.rel, t.key
    ln = pick_line(pk, o, h, "reply " + rel, False, key)
    reply = Page(o, h, ln, fill(ln.text, o, h))
    ln, w = pick_tech(pk, o, h, False, key)
    remark = Page(o, h, ln, fill(ln.text, o, h, ow=w), waza=w)
    ask = None
    if digest(key) % 3 == 0:
        ln = pk.choose(o.banks["ask"], False, o.code, "ask", key,
                       fits=lambda ln: all(fits(o, fill(x, o, h)) for x in (ln.ask[0], ln.ask[2])))
        if ln is not None:
            pk.take(ln, False)
            ask = ln
    ln, w = pick_boast(pk, o, h, key)
    boast = Page(o, h, ln, fill(ln.text, o, h, mw=w), waza=w)
    t.cmd("TYPE_N")
    t.cmd("BGM", MUSIC[rel])
    t.cmd("XCG", "BG_VS")
    t.cmd("CG1", f"CHR_TALK_L_{h.code}")
    t.cmd("CG2", f"CHR_TALK_R_{o.code}")
    t.cmd("SE", SE_OPEN[rel])
    t.say(hp["open"])
    t.say(reply)
    t.say(remark)
    t.say(hp["tech"])
    if ask:
        q, choices, after = ask.ask
        t.say(Page(o, h, ask, fill(q, o, h), part=0))
        t.cmd("SEL", choices)
        t.say(Page(o, h, ask, fill(after, o, h), part=1))
    if boast.line.face:
        t.cmd("CG2", f"CHR_TALK_R_{o.code}_K")
    t.say(boast)
    if hp["close"].line.face:
        t.cmd("CG1", f"CHR_TALK_L_{h.code}_K")
    t.cmd("SE", SE_CLOSE[digest(key) % len(SE_CLOSE)])
    t.say(hp["close"])
    t.cmd("END")


def special(t, i, a, b, scene):
    who = {"A": a, "B": b}
    # The background over the whole screen, then the pair's picture in the
    # right-hand layout (moved 100 to the right, clear of the left edge).
    t.cmd("TYPE_N")
    t.cmd("BGM", "M06")
    t.cmd("XCG", "BG_PATO")
    t.cmd("TYPE_R")
    t.cmd("CG1", f"CHR_STAND_SP{i - 39:02d}")
    t.cmd("SE", "35")
    for n, line in scene:
        if line == "-":
            # The change of scene: the two side by side.
            t.cmd("FADEOUT_BK")
            t.cmd("TYPE_N")
            t.cmd("CG0", "BG_PLAYER")
            t.cmd("CG1", f"CHR_TALK_L_{a.code}")
            t.cmd("CG2", f"CHR_TALK_R_{b.code}")
            t.cmd("FADEIN")
            continue
        ask = line.startswith("?")
        tag, sep, text = line.lstrip("?").partition(": ")
        if tag not in who or not sep:
            sys.exit(f"pair_scenes.txt:{n}: expected A: or B: and a text")
        sp, other = who[tag], who["B" if tag == "A" else "A"]
        if ask:
            q, choices, after = text.split("|")
            t.say(Page(sp, other, None, q))
            t.cmd("SEL", choices)
            t.say(Page(sp, other, None, after))
            t.cmd("CG1", f"CHR_TALK_L_{a.code}_K")
            t.cmd("CG2", f"CHR_TALK_R_{b.code}_K")
            t.cmd("SE", "43")
        else:
            t.say(Page(sp, other, None, text))
    t.cmd("END")


def generate(data):
    chars, ties, specials, keys, kind, scenes = load(data)
    pk = Picker()
    order = sorted(chars.values(), key=lambda c: c.id)
    talks = []
    for h in order:
        for o in order:
            key = f"{h.code}x{o.code}"
            if h is o or key not in keys or keys[key] < 31 or keys[key] > 430:
                continue
            if frozenset((h.code, o.code)) in (frozenset(f) for f in FORMS):
                continue  # two forms of one person never meet
            talks.append(Talk(key, keys[key], h, o, relation(ties, h, o)))
    # The hero's pages first, over all conversations, each hero meeting the
    # opponents with the fewest kinds of technique first (they leave it the
    # least choice of remark).
    plans = {}
    for t in sorted(talks, key=lambda t: (t.hero.id, sum(1 for k in KINDS if t.opp.by_kind[k]), t.opp.id)):
        plans[t.key] = plan_versus(pk, t.hero, t.opp, t.rel, t.key)
    # Then the opponents' pages, after a curt greeting first (fewer answers fit it).
    for t in sorted(talks, key=lambda t: (t.hero.manner != "curt", sum(1 for k in KINDS if t.hero.by_kind[k]),
                                          t.hero.id, t.opp.id)):
        versus(pk, t, plans[t.key])
    for i, (a, b) in sorted(specials.items()):
        key = f"TEAMxSP_{i}"
        if str(i) not in scenes:
            sys.exit(f"pair_scenes.txt: no scene for special match {i}")
        t = Talk(key, keys[key], rel="pair")
        special(t, i, a, b, scenes[str(i)])
        talks.append(t)
    return chars, ties, kind, talks


def render(talks):
    out = ['% Message file 01 ("DID_MES_01_DAT"); same format as mes_00.txt.',
           "% Written by tools/talkgen.py from data/talk/: edit the tables there and run it again.",
           "% The conversations before a versus match, one entry a hero and opponent",
           '% (key: hero code, "x", opponent code), and before the special matches.']
    for t in talks:
        out += [f"@{t.key}"] + t.lines
    return "\n".join(out) + "\n"


def window_lines(name, text):
    """The lines the message window shows of name「text」: cut at COLUMNS,
    every wrapped line indented by the name and "「"."""
    cells = list(name + "「" + text + "」")
    indent = len(name) + 1
    lines = [cells[:COLUMNS]]
    rest = cells[COLUMNS:]
    while rest:
        lines.append(rest[:COLUMNS - indent])
        rest = rest[COLUMNS - indent:]
    return ["".join(ln) for ln in lines]


def stripped(page, chars, waza):
    """A page with every name, epithet and technique name taken out."""
    text = page.text
    for w in sorted(waza, key=len, reverse=True):
        text = text.replace(w, "＊")
    for ch in sorted(chars.values(), key=lambda c: len(c.name), reverse=True):
        text = text.replace(ch.title, "＊").replace(ch.name, "＊")
    return text


def check(chars, ties, kind, talks):
    """Every rule the conversations keep; the faults found, one a line."""
    faults = []
    waza = set(kind)
    count, where = {}, {}
    for t in talks:
        for p in t.pages:
            s = stripped(p, chars, waza)
            count[s] = count.get(s, 0) + 1
            where.setdefault(s, t.key)
            if p.line is not None:
                bank = p.line.bank
                if bank.startswith("tech ") or bank.startswith("boast "):
                    k = bank.split()[1]
                    named = re.findall("『([^』]*)』", p.text)
                    if p.waza not in named or kind.get(p.waza) != k:
                        faults.append(f"{t.key}: a [{bank}] line of {p.line.owner} speaks of 『{p.waza}』 "
                                      f"({kind.get(p.waza)})")
                if p.line.kind_words and t.hero is not None and t.hero.manner == "curt":
                    faults.append(f"{t.key}: {p.line.owner} answers kind words to a curt greeting")
                rel = bank.split()[1] if bank.split()[0] in ("open", "reply", "close") else None
                if rel in ("pair", "rival") and t.rel != rel:
                    faults.append(f"{t.key}: a [{bank}] line of {p.line.owner} in a {t.rel} conversation")
                if rel not in ("pair", "rival"):
                    for word in PAST:
                        if word in p.text:
                            faults.append(f"{p.line.owner}.txt:{p.line.n}: [{bank}] speaks of a past ({word})")
            lines = window_lines(p.speaker.name, p.text)
            if len(lines) > LINES:
                faults.append(f"{t.key}: page {p.speaker.name}「{p.text}」 needs {len(lines)} lines")
            for ln in lines[1:]:
                if ln[:1] in CLOSING:
                    faults.append(f"{t.key}: page {p.speaker.name}「{p.text}」 opens a line with {ln[0]}")
    for s, n in count.items():
        if n > BOUND:
            faults.append(f"said {n} times (first in {where[s]}): {s}")
    said = {}
    for t in talks:
        if t.hero is None:
            continue
        for p in t.pages:
            if p.speaker is t.hero:
                s = stripped(p, chars, waza)
                if s in said.setdefault(t.hero.code, {}):
                    faults.append(f"{t.hero.code} says twice as the hero ({said[t.hero.code][s]}, {t.key}): {s}")
                said[t.hero.code][s] = t.key
    for t in talks:
        if t.hero is not None and t.rel != relation(ties, t.hero, t.opp):
            faults.append(f"{t.key}: a {t.rel} conversation between {t.hero.code} and {t.opp.code}")
    return sorted(set(faults), key=faults.index)


def main(argv):
    check_only = argv[1:2] == ["--check"]
    args = argv[2:] if check_only else argv[1:]
    if len(args) != 1:
        sys.exit("usage: talkgen.py [--check] DATA_DIR")
    chars, ties, kind, talks = generate(args[0])
    faults = check(chars, ties, kind, talks)
    for f in faults:
        print(f, file=sys.stderr)
    text = render(talks)
    path = os.path.join(args[0], "mes", "mes_01.txt")
    if check_only:
        with open(path, encoding="utf-8") as f:
            if f.read() != text:
                sys.exit(f"{path} is not what data/talk/ gives: run tools/talkgen.py {args[0]}")
        if faults:
            sys.exit(f"{len(faults)} faults in the conversations")
        return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    if faults:
        sys.exit(f"{len(faults)} faults in the conversations (written all the same)")


if __name__ == "__main__":
    main(sys.argv)

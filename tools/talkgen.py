#!/usr/bin/env python3
"""Writes data/mes/mes_01.txt, the conversations before the versus and the
special matches, from the authored tables under data/talk/ and what the
character tables say of each character (name, epithet, techniques, emblem,
strongest trait).

    tools/talkgen.py DATA_DIR            rewrites DATA_DIR/mes/mes_01.txt
    tools/talkgen.py --check DATA_DIR    fails when the file is not what the tables give

Every spoken page carries the voice tag VID_EV_<code>_<message>_<page>, which
the data builder speaks in the speaker's voice."""
import hashlib
import os
import sys

EMBLEM = {"wind": "風", "sword": "剣", "wave": "波", "eye": "眼", "ring": "鉄輪", "flower": "花", "clock": "時計",
          "circle": "円相", "feather": "羽根", "bell": "鈴", "snow": "雪", "spark": "火花", "heart": "ハート",
          "bomb": "爆弾", "wing": "翼", "fan": "扇", "drop": "雫", "bolt": "稲妻", "moon": "月", "star": "星",
          "crown": "冠"}
# Music of a conversation by how the two stand to each other (names of the
# script's music table): the select theme, the versus theme, its fast form.
MUSIC = {"first": "M03", "tie": "M02", "rival": "M05"}
# Sound effects: a chime on meeting, a sting on a rivalry, a flourish at the end.
SE_OPEN = {"first": "05", "tie": "16", "rival": "31"}
SE_CLOSE = ["26", "35", "43", "48", "51"]
# Two forms of one person (they never meet across a table).
FORMS = [("KAGE", "RIKU"), ("ARAS", "NAGI")]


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


def pick(seq, *key):
    h = int(hashlib.sha1("/".join(map(str, key)).encode()).hexdigest(), 16)
    return seq[h % len(seq)]


class Chara:
    pass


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
    for c in rows(os.path.join(data, "para", "chr.tsv")):
        i = int(c[0])
        if i in by_id:
            hai, ten, riti, tumo, sp, chg = (int(x) for x in c[2:8])
            four = {"hai": hai, "ten": ten, "riti": riti, "tumo": tumo}
            if sp >= 150:
                trait = "sp"
            elif chg >= 40:
                trait = "chg"
            elif len(set(four.values())) == 1:
                trait = "even"
            else:
                trait = max(four, key=lambda k: four[k])
            by_id[i].trait = trait
    waza_name = {c[0]: c[1] for c in rows(os.path.join(data, "para", "waza.tsv"))}
    for ch in chars.values():
        ch.waza = []
    for c in rows(os.path.join(data, "chr", "waza_pic.tsv")):
        code = c[1].split("_")[1]
        if code in chars and c[0] in waza_name:
            chars[code].waza.append(waza_name[c[0]])
    # A form without techniques of its own fights with those of the person it is.
    for form, person in FORMS:
        if not chars[form].waza:
            chars[form].waza = list(chars[person].waza)
    talk = sections(os.path.join(data, "talk", "chars.txt"))
    for code, lines in talk.items():
        if code not in chars:
            sys.exit(f"chars.txt: [{code}] is no roster character")
        t = {}
        for n, line in lines:
            key, sep, val = line.partition(": ")
            if not sep and line.endswith(":"):
                key, val = line[:-1], ""
            t.setdefault(key, []).append(val)
        chars[code].t = t
    for ch in chars.values():
        if not hasattr(ch, "t"):
            sys.exit(f"chars.txt: no section for {ch.code}")
    ties = {}
    for c in rows(os.path.join(data, "talk", "ties.tsv")):
        ties[frozenset(c[:2])] = "rival"
    specials = {}
    name_to = {ch.name: ch for ch in chars.values()}
    for i, (code, name) in names.items():
        if i >= 40 and "＆" in name:
            a, b = name.split("＆")
            specials[i] = (name_to[a], name_to[b])
            ties[frozenset((name_to[a].code, name_to[b].code))] = "tie"
    keys = {}
    for c in rows(os.path.join(data, "mes_keys.tsv")):
        keys[c[1]] = int(c[0])
    return chars, ties, specials, keys, sections(os.path.join(data, "talk", "pair_scenes.txt"))


class Script:
    def __init__(self, key, number):
        self.key, self.number, self.lines, self.page = key, number, [], 0

    def cmd(self, word, arg=None):
        self.lines.append(f"#{word}" if arg is None else f"#{word}:{arg}")

    def say(self, ch, text):
        self.page += 1
        self.lines.append(f"[VID_EV_{ch.code}_{self.number:03d}_{self.page:02d}]{ch.name}「{text}」")


def fill(text, me, other):
    addr = me.t["addr"][0]
    return text.format(o=other.name + addr, ot=other.title, ow=other.waza_pick, mw=me.waza_pick,
                       mt=me.title, oe=other.emblem, me=me.name)


def said(used, speaker, other, field, *salt):
    """A variant of the speaker's field that no conversation before has said."""
    texts = speaker.t[field]
    first = texts.index(pick(texts, speaker.code, other.code, field, *salt))
    for k in range(len(texts)):
        t = fill(texts[(first + k) % len(texts)], speaker, other)
        if t not in used:
            used.add(t)
            return t
    return fill(texts[first], speaker, other)


def versus(h, o, rel, key, number, used):
    s = Script(key, number)

    def line(speaker, other, field):
        return said(used, speaker, other, field, key)

    h.waza_pick = pick(h.waza, h.code, o.code, "h")
    o.waza_pick = pick(o.waza, o.code, h.code, "o")
    s.cmd("TYPE_N")
    s.cmd("BGM", MUSIC[rel])
    s.cmd("XCG", "BG_VS")
    s.cmd("CG1", f"CHR_TALK_L_{h.code}")
    s.cmd("CG2", f"CHR_TALK_R_{o.code}")
    s.cmd("SE", SE_OPEN[rel])
    opener = {"first": "meet", "tie": "tie", "rival": "rival"}[rel]
    s.say(h, line(h, o, opener))
    s.say(o, line(o, h, "reply_" + opener))
    s.say(h, line(h, o, "play_" + o.trait))
    s.say(o, line(o, h, "self"))
    # Each remarks on the technique the other will bring, one boasts of its own.
    s.say(o, line(o, h, "fear"))
    # The hero's remark on a technique of the opponent: another technique
    # when every variant on the first was said before (two forms share some).
    for k in range(len(o.waza)):
        h.waza_pick, o.waza_pick = pick(h.waza, h.code, o.code, "h2"), pick(o.waza, o.code, h.code, "o2", k)
        if any(fill(t, h, o) not in used for t in h.t["fear"]):
            break
    s.say(h, line(h, o, "fear"))
    if int(hashlib.sha1(key.encode()).hexdigest(), 16) % 3 == 0:
        q, choices, after = pick(o.t["ask"], h.code).split("|")
        s.say(o, fill(q, o, h))
        s.cmd("SEL", choices)
        s.say(o, fill(after, o, h))
    s.cmd("CG2", f"CHR_TALK_R_{o.code}_K")
    s.say(o, line(o, h, "boast"))
    s.cmd("CG1", f"CHR_TALK_L_{h.code}_K")
    s.cmd("SE", pick(SE_CLOSE, key))
    s.say(h, line(h, o, "close"))
    s.cmd("END")
    return s


def special(i, a, b, scene, key, number, used):
    s = Script(key, number)
    a.waza_pick, b.waza_pick = pick(a.waza, i, "a"), pick(b.waza, i, "b")
    who = {"A": a, "B": b}
    # The background over the whole screen, then the pair's picture in the
    # right-hand layout (moved 100 to the right, clear of the left edge).
    s.cmd("TYPE_N")
    s.cmd("BGM", "M06")
    s.cmd("XCG", "BG_PATO")
    s.cmd("TYPE_R")
    s.cmd("CG1", f"CHR_STAND_SP{i - 39:02d}")
    s.cmd("SE", "35")
    for n, line in scene:
        if line == "-":
            # A word on each other's techniques, then the change of scene.
            s.say(b, said(used, b, a, "fear", key))
            s.say(a, said(used, a, b, "boast", key))
            s.cmd("FADEOUT_BK")
            s.cmd("TYPE_N")
            s.cmd("CG0", "BG_PLAYER")
            s.cmd("CG1", f"CHR_TALK_L_{a.code}")
            s.cmd("CG2", f"CHR_TALK_R_{b.code}")
            s.cmd("FADEIN")
            continue
        ask = line.startswith("?")
        tag, sep, text = line.lstrip("?").partition(": ")
        if tag not in who or not sep:
            sys.exit(f"pair_scenes.txt:{n}: expected A: or B: and a text")
        if ask:
            q, choices, after = text.split("|")
            s.say(who[tag], q)
            s.cmd("SEL", choices)
            s.say(who[tag], after)
            s.cmd("CG1", f"CHR_TALK_L_{a.code}_K")
            s.cmd("CG2", f"CHR_TALK_R_{b.code}_K")
            s.cmd("SE", "43")
        else:
            s.say(who[tag], text)
    s.cmd("END")
    return s


def build(data):
    chars, ties, specials, keys, scenes = load(data)
    out = ['% Message file 01 ("DID_MES_01_DAT"); same format as mes_00.txt.',
           "% Written by tools/talkgen.py from data/talk/: edit the tables there and run it again.",
           "% The conversations before a versus match, one entry a hero and opponent",
           '% (key: hero code, "x", opponent code), and before the special matches.']
    used = set()
    order = sorted(chars.values(), key=lambda c: c.id)
    for h in order:
        for o in order:
            key = f"{h.code}x{o.code}"
            if h is o or key not in keys or keys[key] < 31 or keys[key] > 430:
                continue
            if frozenset((h.code, o.code)) in (frozenset(f) for f in FORMS):
                continue  # two forms of one person never meet
            rel = ties.get(frozenset((h.code, o.code)), "first")
            s = versus(h, o, rel, key, keys[key], used)
            out += [f"@{key}"] + s.lines
    for i, (a, b) in sorted(specials.items()):
        key = f"TEAMxSP_{i}"
        if str(i) not in scenes:
            sys.exit(f"pair_scenes.txt: no scene for special match {i}")
        s = special(i, a, b, scenes[str(i)], key, keys[key], used)
        out += [f"@{key}"] + s.lines
    return "\n".join(out) + "\n"


def main(argv):
    check = argv[1:2] == ["--check"]
    args = argv[2:] if check else argv[1:]
    if len(args) != 1:
        sys.exit("usage: talkgen.py [--check] DATA_DIR")
    text = build(args[0])
    path = os.path.join(args[0], "mes", "mes_01.txt")
    if check:
        with open(path, encoding="utf-8") as f:
            if f.read() != text:
                sys.exit(f"{path} is not what data/talk/ gives: run tools/talkgen.py {args[0]}")
        return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main(sys.argv)

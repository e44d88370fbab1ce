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

Which techniques a character has on screen comes from the technique lists
of src/techniques/chr_rec_tbl.cpp: a hero fights with its whole starting
list, an opponent with its list as it stands at EASY (the shortest, so the
technique is there at every difficulty), both only with the techniques of
the form the character comes to the table in (the member mask of
data/para/waza.tsv, bit of the list's first technique).

The rules every build of the conversations keeps (check()):
- no page, names and technique names taken out, is said more than three
  times over all conversations, and within one hero's versus conversations
  the hero never says a page twice; no speaker says a page in both
  conversations of a pairing (hero and opponent the other way round), nor a
  word twice in one conversation, and no two characters' lines read as one
  line with other nouns;
- a remark on a technique comes from the bank of that technique's kind
  (data/talk/kinds.tsv), names it, and says of it only what its description
  says it does (CLAIMS);
- a technique named anywhere is one that the speaker or the other on screen
  has, in its form and at every difficulty;
- no word is said twice around a technique's name, no technique is called
  「お技」, and a pause is written 「……」, never a lone 「…」;
- the opponent's first words answer the hero's opener: a greeting with a
  greeting, a question with an answer, a dare by taking it up, kind words
  with thanks; no other page ends on a question that nobody answers;
- partners and rivals know each other's techniques: a remark that asks what
  a technique does or knows it by hearsay ("? ") stands only at a first
  meeting, and a remark worded so carries the mark;
- a rivalry has one story: ties.tsv says who won the last match, and each
  rival line speaks from its speaker's side of it;
- each speaker calls each person one way, in the versus conversations and
  the special scenes alike;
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
# What an opener at a first meeting does, which the answer to it must meet:
# a greeting (or an invitation to sit), an invitation to play (shall we?),
# a question on the other's readiness or resolve (ready? strong enough?),
# a dare, kind words.
SHAPES = ("greet", "invite", "ready", "dare", "warm")
ASKING = ("invite", "ready")
# Words of one who receives the other (welcomes, seats, serves): an answer
# does not play host to an opener that already did.
HOST = re.compile(r"ようこそ|いらっしゃ|ご来店|お席|お座り|おかけ|お掛け|座って|座れ|座られよ|座りな|お参りくださ|どうぞ、こちらへ|"
                  r"ご用意|淹れた|一服")
# Words of an answer that need their ground in the opener.
ECHO = [(re.compile(r"こちらこそ"), re.compile(r"よろしく|お願い|頼"), "returns a greeting"),
        (re.compile(r"も(?:会えて|お会いできて)"), re.compile(r"会え|お会い|お目にかか|光栄|うれし|楽しみ"),
         "returns a pleasure at meeting"),
        (re.compile(r"礼は要ら|礼なんざ|礼を言う|過ぎた言葉|照れ|おだて|お上手|褒めても|ほめても"), re.compile(r"ありがと|感謝|光栄|うれし|褒|ほめ|見事|すごい|すげえ|かっこい|きれい|隙がない|"
                                                             r"いい目|いい顔|面構え|度胸|勇気|噂|名に恥じ|凛々し|澄んだ"),
         "waves away thanks or praise"),
        (re.compile(r"ご丁寧"), re.compile(r"ます|です|ござ|申し|いたし|光栄|存じ"), "thanks for courtesy never shown"),
        (re.compile(r"までもな"), None, "answers a question")]
SIDES = ("won", "lost")
# The banks of a character's file and what each holds.
BANKS = [f"open {r}" for r in RELS] + [f"reply {r}" for r in RELS] + [f"tech {k}" for k in KINDS] + \
        [f"boast {k}" for k in KINDS] + ["ask"] + [f"close {r}" for r in RELS]
# Banks whose lines end a character's part: they open with its face, "+" smiling or "=" plain.
FACED = ("boast", "close")
# Words of a shared past; only the pair and rival banks may use them.
PAST = ("この前", "前の勝負", "前回", "あの日", "あの時", "あの夜", "あの勝負", "あの夢", "また会", "また来", "久しぶり",
        "組んだ時", "組んで打", "組んでいた", "いっしょに打った", "以前", "再戦", "リベンジ", "借りを", "借りは", "の借り")
# Words that tell a rival's side of the last match.
LOST_WORDS = ("屈辱", "借り", "リベンジ", "雪辱", "取り返", "取り戻", "勝つ番", "負けた", "負け分", "負けは", "敗れ",
              "今度こそ", "今日こそ", "やり返", "仕返し", "泣いちゃった", "破れた")
WON_WORDS = ("また勝", "今日も勝", "返り討ち", "懲りずに", "懲りない", "勝ったのは", "勝たせてもら", "前も勝", "またわたし",
             "また俺", "また拙僧", "またおいら", "二度目", "何度来ても", "何度でも返")
# A remark that asks what a technique does, or knows it only by hearsay.
UNKNOWN = re.compile(r"噂|聞い|聞く|らしい|んだって|って本当|どんな技|技(?:か|なの|だろ|でしょ|ですか|だよね|ですよね|なんだろ)？"
                     r"|(?:でしょ|よね|だろ|かな|なの)？|ちゃう(?:の|のか|んですか)！")
# What a remark may say a technique does: a remark whose text (names taken
# out) matches the first pattern stands only on a technique whose
# description (data/para/waza.tsv) matches the second.
CLAIMS = [
    ("heals", r"回復|癒|いや[さしす]|元気|力を(?:取り)?戻|力が戻|立て直|息を吹き返|気を戻|涸れ|尽き", r"回復"),
    ("drains", r"削", r"削"),
    ("works on SP", r"ＳＰ", r"ＳＰ"),
    ("works on the wall", r"山", r"山|ツモ牌|配牌|交換|選んで"),
    ("calls good tiles", r"呼|招", r"上げ|積み|選|変え|変化|交換"),
    ("shapes its owner's hand", r"整|そろ|手がきれい", r"^(?!.*相手の手牌と)(?!.*全員).*(?:配牌|交換|変化|選|ツモ牌)"),
    ("stops a win", r"上がりを(?:止|消|防|潰)", r"ロン|上がり[をに]"),
    ("bans", r"封じ|封印|禁止|禁じ|使えなく", r"禁止|使えなく"),
    ("sees the hand", r"手(?:牌)?が見え|手(?:牌)?を(?:覗|のぞ|見|ご覧)|手の内を|覗|のぞ|透か|丸見え|手元が|見られ|見せつけ",
     r"手牌が見える"),
    ("reads the waits", r"待ち(?:牌|を|が|は)", r"待ち牌|手牌が見える"),
    ("stops", r"動けな|痺れ|しびれ|足止め|縫い止", r"行動停止"),
    ("upsets the hand", r"乱|荒ら|濁|めちゃくちゃ", r"破壊|ツモぎり|間違え|捨て牌|見えない|消す|おかしく|行動停止|毒|河"),
    ("halves", r"半分|半減", r"半減"),
    ("stops a ron", r"ロン", r"ロン|上がり"),
    ("stops a call", r"鳴き|鳴け|鳴か|チー|ポン", r"鳴き|チー|ポン"),
    ("works on the deal", r"配牌", r"配牌"),
    ("works on the dora", r"ドラ", r"ドラ"),
    ("works with riichi", r"リーチ", r"リーチ"),
    ("picks tiles", r"選", r"選"),
]
# Kanji that name a technique and, as the root of a verb, say what it does:
# 「『水の守り』で守られても」, 「『封じ手』で封じられても」 say it twice.
ROOTS = "守封癒禁縛砕舞喰縫乱導鎮隠返崩散流読鳴静"
# Technique names that are everyday words as well; said outside 『』 they
# name nothing.
COMMON = {"大勝負", "半分こ", "目利き", "以心伝心", "朧月", "神隠し", "小槌", "地雷", "鉄壁", "天窓", "夢見", "威圧",
          "天罰", "心眼", "未来視", "ないしょ話", "すりかえ", "お戻し", "打ち直し", "すり足", "静心", "剣気", "峰打ち",
          "縛鎖", "黒霧", "鉄爪", "毒花", "雷撃", "鷹の目", "花吹雪", "まどわし", "導火線", "さざ波", "受け流し",
          "影見", "影の手", "山崩し", "時の乱れ", "無の境地", "結びの守り", "共鳴リーチ", "嵐化"}
# Set phrases any polite speaker may share; two characters' lines are
# compared without them.
STOCK = re.compile(r"よろしくお願い(?:いた)?します|よろしく|ありがとうございま(?:す|した)|ありがとう|お願い(?:いた)?します|"
                   r"はじめまして|こんにちは|こんばんは|させていただきま|ていただきま|でございま|ございま|いたしま|"
                   r"お手やわらかに|お手柔らかに|始めましょう|いい勝負")
# How a speaker may follow a name: a suffix of address, or nothing.
SUFFIXES = ("お姉ちゃん", "の姉ちゃん", "姉ちゃん", "お兄ちゃん", "の兄ちゃん", "兄ちゃん", "の坊主", "ちゃん", "さん", "さま",
            "様", "殿", "どの", "くん", "君")
KATAKANA = re.compile(r"[\u30a0-\u30ff]")
# The message window of the conversations: 32 columns, 4 lines, wrapped
# lines indented under the text after the speaker's name and "「".
COLUMNS, LINES = 32, 4
CLOSING = "。、」』！？"
BOUND = 3
EASY = 0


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


class Waza:
    def __init__(self, wid, name, kind, mask=1, desc=""):
        self.id, self.name, self.kind, self.mask, self.desc = wid, name, kind, mask, desc


class Chara:
    """A roster character: its name, address, banks and the techniques it
    has on screen as the hero ("hero") and as an opponent ("opp")."""

    def __init__(self, i, code, name, title="", emblem="", addr="", addr_to=None):
        self.id, self.code, self.name, self.title, self.emblem = i, code, name, title, emblem
        self.addr, self.addr_to = addr, dict(addr_to or {})
        self.banks = {b: [] for b in BANKS}
        self.waza = {"hero": [], "opp": []}
        self.spoken = {}  # how often each technique was spoken of so far

    def call(self, other):
        """How this character names other."""
        return other.name + self.addr_to.get(other.code, self.addr)

    def by_kind(self, role, k):
        return [w.name for w in self.waza[role] if w.kind == k]

    def has(self, role):
        return {w.name for w in self.waza[role]}


class World:
    """What the conversations are made of: the roster, who knows whom, who
    won between rivals, and the techniques by name."""

    def __init__(self, chars, ties, winners, waza):
        self.chars, self.ties, self.winners, self.waza = chars, ties, winners, waza
        # What strip_text() takes out, the longest first.
        self.waza_names = sorted(waza, key=len, reverse=True)
        self.by_name_length = sorted(chars.values(), key=lambda c: len(c.name), reverse=True)

    def kind(self, name):
        w = self.waza.get(name)
        return w.kind if w else None


class Line:
    """One authored line of a character's bank. Its text may open with marks
    the bank asks for, in this order: the face ("+ " or "= ") of a closing
    line or a boast, the side ("won " or "lost ") of a rival line, the shape
    of an opener ("greet " ...) or the shapes a reply answers ("greet,warm "),
    and "? " on a remark that asks after the technique or has only heard of
    it."""

    def __init__(self, owner, bank, n, text):
        self.owner, self.bank, self.n = owner, bank, n
        where = f"talk/lines/{owner}.txt:{n}"
        head, rel = bank.split()[0], bank.split()[-1]
        self.face = None
        if head in FACED:
            if text[:2] not in ("+ ", "= "):
                sys.exit(f"{where}: a [{bank}] line opens with its face, '+ ' or '= '")
            self.face, text = text[0] == "+", text[2:]
        self.side = None
        if rel == "rival":
            word, _, rest = text.partition(" ")
            if word not in SIDES:
                sys.exit(f"{where}: a [{bank}] line opens with its side of the last match, 'won ' or 'lost '")
            self.side, text = word, rest
        self.shape, self.shapes = None, ()
        if bank == "open first":
            word, _, rest = text.partition(" ")
            if word not in SHAPES:
                sys.exit(f"{where}: an opener opens with its shape, one of {SHAPES}")
            self.shape, text = word, rest
        if bank == "reply first":
            word, _, rest = text.partition(" ")
            shapes = tuple(word.split(","))
            if not all(s in SHAPES for s in shapes):
                sys.exit(f"{where}: a reply opens with the shapes it answers, of {SHAPES}")
            self.shapes, text = shapes, rest
        self.unknown = False
        if head == "tech" and text.startswith("? "):
            self.unknown, text = True, text[2:]
        self.text = text
        self.ask = None
        if bank == "ask":
            parts = text.split("|")
            if len(parts) != 3:
                sys.exit(f"{where}: an ask is question | choices | answer")
            self.ask = parts
        self.uses = 0        # pages said over all conversations
        self.hero_uses = 0   # pages said by the owner as the hero


def table(src, name):
    """The rows of one constant table of the character records' source."""
    m = re.search(re.escape(name) + r"\[[^\]]*\]\[\d+\]\s*=\s*\{(.*?)\n\};", src, re.S)
    if not m:
        sys.exit(f"chr_rec_tbl.cpp: no table {name}")
    return [[int(x) for x in r.split(",") if x.strip()] for r in re.findall(r"\{([^{}]*)\}", m.group(1))]


def easy_list(row):
    """An opponent's list as it stands at EASY: -1 ends it, other marks are passed over."""
    out = []
    for v in row:
        if v <= -100 or v == -(EASY + 1):
            break
        if v > 0:
            out.append(v)
    return out


def load(data):
    names = {}
    for c in rows(os.path.join(data, "chr", "chr_names.tsv")):
        names[int(c[0])] = (c[1] if len(c) > 1 else "", c[2] if len(c) > 2 else "")
    chars = {}
    for i in range(1, 21):
        code, name = names[i]
        chars[code] = Chara(i, code, name)
    by_id = {ch.id: ch for ch in chars.values()}
    for c in rows(os.path.join(data, "chr", "ending.tsv")):
        if int(c[0]) in by_id:
            by_id[int(c[0])].title = c[1]
    for c in rows(os.path.join(data, "chr", "looks.tsv")):
        if c[0] in chars:
            chars[c[0]].emblem = EMBLEM[c[11]]
    kind = {}
    for c in rows(os.path.join(data, "talk", "kinds.tsv")):
        if c[1] not in KINDS + ("none",):
            sys.exit(f"kinds.tsv: technique {c[0]} has no kind of {KINDS + ('none',)}")
        kind[int(c[0])] = c[1]
    waza = {}
    for c in rows(os.path.join(data, "para", "waza.tsv")):
        wid = int(c[0])
        waza[wid] = Waza(wid, c[1], kind.get(wid), int(c[4]), c[-1])
    src_path = os.path.join(data, os.pardir, "src", "techniques", "chr_rec_tbl.cpp")
    with open(src_path, encoding="utf-8") as f:
        src = f.read()
    lists = {"hero": table(src, "waza_init_tbl"), "opp": [easy_list(r) for r in table(src, "waza_def_tbl")]}
    for ch in chars.values():
        first = lists["hero"][ch.id][0]
        form = waza[first].mask & -waza[first].mask
        for role, tbl in lists.items():
            for wid in tbl[ch.id]:
                if wid not in waza:
                    sys.exit(f"chr_rec_tbl.cpp: {ch.code} lists technique {wid}, which waza.tsv lacks")
                if waza[wid].kind is None:
                    sys.exit(f"kinds.tsv: technique {wid} ({waza[wid].name}) has no row")
                if waza[wid].mask & form:
                    ch.waza[role].append(waza[wid])
    for ch in chars.values():
        path = os.path.join(data, "talk", "lines", ch.code + ".txt")
        for bank, lines in sections(path).items():
            if bank == "addr":
                for n, t in lines:
                    code, eq, suffix = t.partition("=")
                    if not eq:
                        ch.addr = t.strip()
                    elif code in chars:
                        ch.addr_to[code] = suffix.strip()
                    else:
                        sys.exit(f"{path}:{n}: [addr] names no character {code}")
                continue
            if bank not in ch.banks:
                sys.exit(f"{path}: [{bank}] is no bank of {BANKS}")
            ch.banks[bank] = [Line(ch.code, bank, n, t) for n, t in lines]
    ties, winners = {}, {}
    for c in rows(os.path.join(data, "talk", "ties.tsv")):
        if c[0] == "first":
            ties[(c[1], c[2])] = "first"
        else:
            if len(c) < 3 or c[2] not in c[:2]:
                sys.exit(f"ties.tsv: the rivals {c[0]} and {c[1]} need the one who won their last match")
            ties.setdefault(frozenset(c[:2]), "rival")
            winners[frozenset(c[:2])] = c[2]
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
    world = World(chars, ties, winners, {w.name: w for w in waza.values() if w.kind})
    return world, specials, keys, sections(os.path.join(data, "talk", "pair_scenes.txt"))


def relation(ties, h, o):
    """How hero h stands to opponent o. A hero's first opponents in a new game
    meet it for the first time, whatever ties the two have elsewhere."""
    if ties.get((h.code, o.code)) == "first":
        return "first"
    return ties.get(frozenset((h.code, o.code)), "first")


class Page:
    """One spoken page. roles: which technique list of the speaker and of the
    other the page may draw on ("hero" or "opp"). answered: a question on it
    gets its answer on the next page (or the choice window)."""

    def __init__(self, speaker, other, line, text, waza=None, part=None, roles=("opp", "opp"), answered=False):
        self.speaker, self.other, self.line, self.text = speaker, other, line, text
        self.waza, self.part, self.roles, self.answered = waza, part, roles, answered


def fill(text, me, other, ow="", mw=""):
    return text.format(o=me.call(other), ot=other.title, oe=other.emblem, ow=ow, mw=mw)


class Picker:
    """Chooses lines so that the bounds hold: a line is said at most BOUND
    times in all, and at most once by its owner as the hero."""

    def choose(self, cands, hero, *salt, fits=None, prefer=()):
        if not cands:
            return None
        # Past the bounds only when the bank is spent (check() then says so).
        ok = [ln for ln in cands if ln.uses < BOUND and not (hero and ln.hero_uses)] or list(cands)
        # A line the window would cut badly here is the last resort; then
        # the preferences, each as far as some line meets it.
        for want in ((fits,) if fits else ()) + tuple(prefer):
            if any(want(ln) for ln in ok):
                ok = [ln for ln in ok if want(ln)]
        low = min(ln.uses for ln in ok)
        ok = [ln for ln in ok if ln.uses == low]
        return ok[digest(*salt) % len(ok)]

    def take(self, ln, hero):
        ln.uses += 1
        if hero:
            ln.hero_uses += 1


def fits(speaker, text):
    lines = window_lines(speaker.name, text)
    return len(lines) <= LINES and not any(ln[:1] in CLOSING for ln in lines[1:])


def fresh(world, ch, other, said):
    """A preference for lines that share no word with what ch said already
    in this conversation."""
    said = [strip_text(world, x) for x in said]

    def new(ln):
        own = strip_text(world, fill(ln.text, ch, other))
        return not any(echoed(own, x) for x in said)
    return new


def pick_line(pk, ch, other, bank, hero, *salt, prefer=()):
    ln = pk.choose(ch.banks[bank], hero, ch.code, bank, *salt, fits=lambda ln: fits(ch, fill(ln.text, ch, other)),
                   prefer=prefer)
    if ln is None:
        sys.exit(f"talk/lines/{ch.code}.txt: [{bank}] has too few lines for its conversations")
    pk.take(ln, hero)
    return ln


def rotated(seq, *salt):
    k = digest(*salt) % len(seq)
    return seq[k:] + seq[:k]


def claims_of(text):
    """What a line's own words say a technique does (names and placeholders taken out)."""
    bare = re.sub(r"『[^』]*』|\{[a-z]+\}", "＊", text)
    return [(what, need) for what, said, need in CLAIMS if re.search(said, bare)]


def says_right(world, ln, w):
    desc = world.waza[w].desc
    return all(re.search(need, desc) for _, need in claims_of(ln.text))


def doubled(world, text):
    """A word of a technique's name said again around it: 「守りの『鉄輪の守り』」,
    「『雪明かり』で、雪明かりの中から」."""
    outside = re.sub("『[^』]*』", "＊", text)
    for n in re.findall("『([^』]*)』", text):
        if n in world.waza:
            for part in [p for p in n.split("の") if len(p) >= 2] + [n]:
                if part in outside:
                    return part
            for k in ROOTS:
                m = re.search(k + "[\u3041-\u3093]", outside)
                if k in n and m:
                    return m.group(0)
    return None


def remark_ok(world, speaker, other, ln, w, slot, rel):
    return says_right(world, ln, w) and not doubled(world, fill(ln.text, speaker, other, **{slot: w})) \
        and not (ln.unknown and rel != "first")


def pick_waza(world, speaker, other, ln, wazas, slot, owner, rel, *salt):
    """The technique a line speaks of: one it says the right things of and
    the window cuts well, the one of its owner spoken of least so far first."""
    good = [w for w in wazas if remark_ok(world, speaker, other, ln, w, slot, rel)] or wazas
    order = sorted(rotated(good, speaker.code, other.code, *salt), key=lambda w: owner.spoken.get(w, 0))
    w = next((w for w in order if fits(speaker, fill(ln.text, speaker, other, **{slot: w}))), order[0])
    owner.spoken[w] = owner.spoken.get(w, 0) + 1
    return w


def spoken(ch, role, k):
    return sum(ch.spoken.get(w, 0) for w in ch.by_kind(role, k))


def pick_remark(world, pk, speaker, other, owner, role, bank, slot, hero, rel, order, *salt, said=(), avoid=()):
    """A line of speaker's "<bank> <kind>" banks on one of owner's techniques
    (owner is speaker or other, role the list it fights with), from the kind
    that order(kind, line) puts first among the lines that say the right
    things of some technique of the kind and that the window cuts well, and
    that are none of the lines avoid holds."""
    best = None
    for k in KINDS:
        wazas = owner.by_kind(role, k)
        if not wazas:
            continue
        right = lambda ln: any(remark_ok(world, speaker, other, ln, w, slot, rel) for w in wazas)
        ok = lambda ln: any(remark_ok(world, speaker, other, ln, w, slot, rel)
                            and fits(speaker, fill(ln.text, speaker, other, **{slot: w})) for w in wazas)
        new = fresh(world, speaker, other, said)
        other_line = lambda ln: ln not in avoid
        ln = pk.choose(speaker.banks[f"{bank} {k}"], hero, speaker.code, bank, k, *salt,
                       prefer=(ok, other_line, right, new))
        if ln is None:
            continue
        score = (0 if ok(ln) else 1 if right(ln) else 2, 0 if other_line(ln) else 1, 0 if new(ln) else 1) + \
            order(k, ln) + \
            (digest(k, *salt) % 97,)
        if best is None or score < best[0]:
            best = (score, k, ln)
    if best is None:
        sys.exit(f"talk/lines/{speaker.code}.txt: too few [{bank} ...] lines for the techniques of {owner.code}")
    _, k, ln = best
    pk.take(ln, hero)
    return ln, pick_waza(world, speaker, other, ln, owner.by_kind(role, k), slot, owner, rel, *salt)


def pick_tech(world, pk, speaker, target, role, hero, rel, *salt, said=(), avoid=()):
    """A remark of speaker on one of target's techniques: the hero's from the
    kind with the most unsaid lines (its bank must last all its
    conversations), the opponent's on the kind of the hero spoken of least
    so far."""
    def order(k, ln):
        if not hero:
            return (spoken(target, role, k), ln.uses)
        free = sum(1 for x in speaker.banks["tech " + k] if x.uses < BOUND and not x.hero_uses)
        return (ln.uses, -free, spoken(target, role, k))
    return pick_remark(world, pk, speaker, target, target, role, "tech", "ow", hero, rel, order, *salt, said=said,
                       avoid=avoid)


def pick_boast(world, pk, ch, other, rel, *salt, said=()):
    return pick_remark(world, pk, ch, other, ch, "opp", "boast", "mw", False, rel, lambda k, ln: (ln.uses,), *salt,
                       said=said)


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


class Replies:
    """How many more answers of each shape an opponent's bank can give, so
    that the heroes' openers, chosen first, leave each opponent an answer."""

    def __init__(self):
        self.left = {}

    def free(self, o, shape):
        if (o.code, shape) not in self.left:
            self.left[(o.code, shape)] = BOUND * sum(1 for ln in o.banks["reply first"] if shape in ln.shapes)
        return self.left[(o.code, shape)]

    def take(self, o, shape):
        self.left[(o.code, shape)] = self.free(o, shape) - 1


def plan_versus(world, pk, replies, h, o, rel, key):
    """The hero's pages of one versus conversation (chosen first for every
    conversation, so each hero has its whole bank to itself)."""
    p = {}
    prefer = (lambda ln: replies.free(o, ln.shape) > 0,) if rel == "first" else ()
    ln = pick_line(pk, h, o, "open " + rel, True, key, prefer=prefer)
    if rel == "first":
        replies.take(o, ln.shape)
    p["open"] = Page(h, o, ln, fill(ln.text, h, o), roles=("hero", "opp"), answered=ln.shape in ASKING)
    ln, w = pick_tech(world, pk, h, o, "opp", True, rel, key, said=[p["open"].text])
    p["tech"] = Page(h, o, ln, fill(ln.text, h, o, ow=w), waza=w, roles=("hero", "opp"))
    prefer = (lambda ln: ln.side == side(world, h, o),) if rel == "rival" else ()
    prefer += (fresh(world, h, o, [p["open"].text, p["tech"].text]),)
    ln = pick_line(pk, h, o, "close " + rel, True, key, prefer=prefer)
    p["close"] = Page(h, o, ln, fill(ln.text, h, o), roles=("hero", "opp"))
    return p


def misanswers(opener, opened, reply, replied):
    """How a reply (line and text) fails to answer the opener it follows."""
    out = []
    if opener.shape and opener.shape not in reply.shapes:
        out.append(f"does not answer its opener ({opener.shape})")
    if HOST.search(opened) and HOST.search(replied):
        out.append("plays host to one who already did")
    for said, ground, what in ECHO:
        if said.search(replied) and not (ground.search(opened) if ground else opener.shape in ASKING):
            out.append(f"{what} that was never made")
    return out


def side(world, a, b):
    """a's side of its last match against its rival b."""
    return "won" if world.winners.get(frozenset((a.code, b.code))) == a.code else "lost"


def versus(world, pk, t, hp, back=()):
    """The opponent's pages around the hero's; back holds the pages the
    opponent says as the hero of the conversation the other way round, which
    a player who plays both sides reads too: its pages keep clear of their
    lines and words."""
    h, o, rel, key = t.hero, t.opp, t.rel, t.key
    opener = hp["open"].line
    opened = hp["open"].text
    prefer = (lambda ln: not misanswers(opener, opened, ln, fill(ln.text, o, h)),)
    if rel == "rival":
        prefer = (lambda ln: ln.side == side(world, o, h),) + prefer
    earlier = [p.text for p in back]
    ln = pick_line(pk, o, h, "reply " + rel, False, key, prefer=prefer + (fresh(world, o, h, earlier),))
    reply = Page(o, h, ln, fill(ln.text, o, h), roles=("opp", "hero"))
    ln, w = pick_tech(world, pk, o, h, "hero", False, rel, key, said=[reply.text, *earlier],
                      avoid=[p.line for p in back])
    remark = Page(o, h, ln, fill(ln.text, o, h, ow=w), waza=w, roles=("opp", "hero"))
    said = [reply.text, remark.text, *earlier]
    ask = None
    if digest(key) % 3 == 0:
        ln = pk.choose(o.banks["ask"], False, o.code, "ask", key,
                       fits=lambda ln: all(fits(o, fill(x, o, h)) for x in (ln.ask[0], ln.ask[2])))
        if ln is not None:
            pk.take(ln, False)
            ask = ln
            said += [fill(x, o, h) for x in (ln.ask[0], ln.ask[2])]
    ln, w = pick_boast(world, pk, o, h, rel, key, said=said)
    boast = Page(o, h, ln, fill(ln.text, o, h, mw=w), waza=w, roles=("opp", "hero"))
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
        t.say(Page(o, h, ask, fill(q, o, h), part=0, roles=("opp", "hero"), answered=True))
        t.cmd("SEL", choices)
        t.say(Page(o, h, ask, fill(after, o, h), part=1, roles=("opp", "hero")))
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
    spoken_lines = [(n, line) for n, line in scene if line != "-"]
    nxt = {n: (spoken_lines[k + 1][1] if k + 1 < len(spoken_lines) else None)
           for k, (n, _) in enumerate(spoken_lines)}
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
            t.say(Page(sp, other, None, q, answered=True))
            t.cmd("SEL", choices)
            t.say(Page(sp, other, None, after))
            t.cmd("CG1", f"CHR_TALK_L_{a.code}_K")
            t.cmd("CG2", f"CHR_TALK_R_{b.code}_K")
            t.cmd("SE", "43")
        else:
            after = nxt[n]
            answered = after is not None and after.lstrip("?").partition(": ")[0] != tag
            t.say(Page(sp, other, None, text, answered=answered))
    t.cmd("END")


def generate(data):
    world, specials, keys, scenes = load(data)
    chars, ties = world.chars, world.ties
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
    replies = Replies()
    for t in sorted(talks, key=lambda t: (t.hero.id, sum(1 for k in KINDS if t.opp.by_kind("opp", k)), t.opp.id)):
        plans[t.key] = plan_versus(world, pk, replies, t.hero, t.opp, t.rel, t.key)
    # Then the opponents' pages, to the openers fewest answers fit first.
    def scarce(t):
        ln = plans[t.key]["open"].line
        return replies.free(t.opp, ln.shape) if t.rel == "first" else 0
    for t in sorted(talks, key=lambda t: (scarce(t), sum(1 for k in KINDS if t.hero.by_kind("hero", k)),
                                          t.hero.id, t.opp.id)):
        back = plans.get(f"{t.opp.code}x{t.hero.code}", {})
        versus(world, pk, t, plans[t.key], back=list(back.values()))
    for i, (a, b) in sorted(specials.items()):
        key = f"TEAMxSP_{i}"
        if str(i) not in scenes:
            sys.exit(f"pair_scenes.txt: no scene for special match {i}")
        t = Talk(key, keys[key], rel="pair")
        special(t, i, a, b, scenes[str(i)])
        talks.append(t)
    return world, talks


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


def stripped(page, world):
    """A page with every name, epithet and technique name taken out."""
    return strip_text(world, page.text)


def strip_text(world, text):
    for w in world.waza_names:
        text = text.replace(w, "＊")
    for ch in world.by_name_length:
        if ch.title:
            text = text.replace(ch.title, "＊")
        text = text.replace(ch.name, "＊")
    return text


def echoed(a, b, n=5):
    """A run of n letters (no marks, no names) with two kanji or more, which
    two pages of one speaker share (a word said twice, not an ending or a
    manner of speech)."""
    keep = lambda t: re.sub(r"[^\u3041-\u3096\u30a1-\u30fa\u4e00-\u9fff]", "", t)
    a, b = keep(a), keep(b)
    runs = {a[i:i + n] for i in range(len(a) - n + 1)}
    return next((r for r in (b[i:i + n] for i in range(len(b) - n + 1))
                 if r in runs and len(re.findall(r"[\u4e00-\u9fff]", r)) >= 2), None)


def skeleton(text):
    """A line's own words: placeholders, technique names, set phrases and
    marks taken out (a set phrase leaves a break, "・")."""
    text = STOCK.sub("・", re.sub(r"\{[a-z]+\}|『[^』]*』", "", text))
    return re.sub(r"[^\u3041-\u3096\u30a1-\u30fa\u4e00-\u9fff・]", "", text)


def alike(chars, n=8):
    """Lines of two characters that read as one line with other nouns: they
    share a run of n letters or more that is three fifths of the shorter."""
    lines = [(ch.code, ln, skeleton(ln.text)) for ch in chars.values() for bank, lns in ch.banks.items()
             for ln in lns if bank != "ask"]
    grams = {}
    for i, (_, _, t) in enumerate(lines):
        for k in range(len(t) - n + 1):
            if "・" not in t[k:k + n]:
                grams.setdefault(t[k:k + n], set()).add(i)
    out = []
    for i, j in sorted({(i, j) for ids in grams.values() for i in ids for j in ids if i < j}):
        (a, la, ta), (b, lb, tb) = lines[i], lines[j]
        if a == b:
            continue
        run = longest_run(ta, tb)
        if len(run) * 5 >= 3 * min(len(ta), len(tb)):
            out.append(f"{a}.txt:{la.n} and {b}.txt:{lb.n} read alike ({run})")
    return out


def longest_run(a, b):
    best = ""
    for i in range(len(a)):
        for j in range(len(best) + 1, len(a) - i + 1):
            if a[i:j] in b and "・" not in a[i:j]:
                best = a[i:j]
            else:
                break
    return best


def addressed(text, speaker, chars):
    """The people a page names, each with the form it is named in: the
    suffix after the name, or "" (names inside 『』 are titles, not people)."""
    bare = re.sub("『[^』]*』", "＊", text)
    out = []
    for ch in chars.values():
        if ch is speaker:
            continue
        for m in re.finditer(re.escape(ch.name), bare):
            before = bare[m.start() - 1:m.start()]
            after = bare[m.end():]
            if before and (KATAKANA.match(before) or before == "ー"):
                continue
            suffix = next((s for s in SUFFIXES if after.startswith(s)), "")
            if not suffix and after[:1] and (KATAKANA.match(after[:1])):
                continue
            out.append((ch, suffix))
    return out


def named_waza(world, text):
    """The techniques a page names: in 『』, or outside them by a name that is
    no everyday word."""
    out = [n for n in re.findall("『([^』]*)』", text) if n in world.waza]
    outside = re.sub("『[^』]*』", "＊", text)
    out += [n for n in world.waza if n not in COMMON and len(n) >= 3 and n in outside]
    return out


def check(world, talks):
    """Every rule the conversations keep; the faults found, one a line."""
    faults = []
    count, where = {}, {}
    forms = {}
    bare = {id(p): stripped(p, world) for t in talks for p in t.pages}
    for t in talks:
        for k, p in enumerate(t.pages):
            s = bare[id(p)]
            count[s] = count.get(s, 0) + 1
            where.setdefault(s, t.key)
            text = f"{p.speaker.name}「{p.text}」"
            for person, form in addressed(p.text, p.speaker, world.chars):
                forms.setdefault((p.speaker.code, person.code), {}).setdefault(person.name + form, t.key)
            mine, theirs = p.speaker.has(p.roles[0]), p.other.has(p.roles[1])
            for n in named_waza(world, p.text):
                if n not in mine and n not in theirs:
                    faults.append(f"{t.key}: {text} names 『{n}』, which neither {p.speaker.code} nor "
                                  f"{p.other.code} has on screen")
            word = doubled(world, p.text)
            if word:
                faults.append(f"{t.key}: {text} says 「{word}」 twice around a technique's name")
            if "お技" in p.text:
                faults.append(f"{t.key}: {text} calls a technique 「お技」")
            if re.search("(?<!…)…(?!…)", p.text):
                faults.append(f"{t.key}: {text} pauses with one mark (a pause is 「……」)")
            if p.text.rstrip("」").endswith("？") and not p.answered:
                faults.append(f"{t.key}: {text} asks a question nobody answers")
            ln = p.line
            if ln is not None:
                bank = ln.bank
                head = bank.split()[0]
                if head in ("tech", "boast"):
                    kd = bank.split()[1]
                    owner = p.speaker if head == "boast" else p.other
                    role = p.roles[0] if head == "boast" else p.roles[1]
                    named = re.findall("『([^』]*)』", p.text)
                    if p.waza not in named or world.kind(p.waza) != kd:
                        faults.append(f"{t.key}: a [{bank}] line of {ln.owner} speaks of 『{p.waza}』 "
                                      f"({world.kind(p.waza)})")
                    if p.waza not in owner.has(role):
                        faults.append(f"{t.key}: a [{bank}] line of {ln.owner} speaks of 『{p.waza}』, which "
                                      f"{owner.code} does not have on screen")
                    elif p.waza in world.waza:
                        for what, need in claims_of(p.text):
                            if not re.search(need, world.waza[p.waza].desc):
                                faults.append(f"{t.key}: {text} says 『{p.waza}』 {what}, which it does not")
                if head == "tech":
                    m = UNKNOWN.search(re.sub(r"『[^』]*』", "＊", ln.text))
                    if m and not ln.unknown:
                        faults.append(f"{ln.owner}.txt:{ln.n}: [{bank}] asks after a technique or knows it by "
                                      f"hearsay ({m.group(0)}) without '? '")
                    if ln.unknown and t.rel != "first":
                        faults.append(f"{t.key}: {ln.owner} asks after 『{p.waza}』 or knows it by hearsay in a "
                                      f"{t.rel} conversation")
                rel = bank.split()[1] if head in ("open", "reply", "close") else None
                if rel in ("pair", "rival") and t.rel != rel:
                    faults.append(f"{t.key}: a [{bank}] line of {ln.owner} in a {t.rel} conversation")
                if rel not in ("pair", "rival"):
                    for w in PAST:
                        if w in p.text:
                            faults.append(f"{ln.owner}.txt:{ln.n}: [{bank}] speaks of a past ({w})")
                if ln.side:
                    won = world.winners.get(frozenset((p.speaker.code, p.other.code)))
                    if won is not None and (ln.side == "won") != (won == p.speaker.code):
                        faults.append(f"{t.key}: {ln.owner} speaks as the one who {ln.side} the last match, "
                                      f"but {won} won it")
                    for w in LOST_WORDS if ln.side == "won" else WON_WORDS:
                        if w in ln.text:
                            faults.append(f"{ln.owner}.txt:{ln.n}: a rival line of the one who {ln.side} "
                                          f"speaks of the other side ({w})")
                if head == "reply" and k == 1 and t.pages[0].line is not None:
                    for what in misanswers(t.pages[0].line, t.pages[0].text, ln, p.text):
                        faults.append(f"{t.key}: {text} {what}")
            lines = window_lines(p.speaker.name, p.text)
            if len(lines) > LINES:
                faults.append(f"{t.key}: page {text} needs {len(lines)} lines")
            for wl in lines[1:]:
                if wl[:1] in CLOSING:
                    faults.append(f"{t.key}: page {text} opens a line with {wl[0]}")
    for s, n in count.items():
        if n > BOUND:
            faults.append(f"said {n} times (first in {where[s]}): {s}")
    for (sp, person), seen in forms.items():
        if len(seen) > 1:
            ways = ", ".join(f"{f} ({k})" for f, k in seen.items())
            faults.append(f"{sp} calls {person} more than one way: {ways}")
    for t in talks:
        for a, b in ((a, b) for i, a in enumerate(t.pages) for b in t.pages[i + 1:]):
            if a.speaker is b.speaker and a.line is not b.line:
                word = echoed(bare[id(a)], bare[id(b)])
                if word:
                    faults.append(f"{t.key}: {a.speaker.code} says 「{word}」 twice in one conversation")
    faults += alike(world.chars)
    pages = {t.key: {(p.speaker.code, bare[id(p)]) for p in t.pages} for t in talks if t.hero is not None}
    for t in talks:
        back = f"{t.opp.code}x{t.hero.code}" if t.hero is not None else None
        if back in pages and t.key < back:
            for sp, s in sorted(pages[t.key] & pages[back]):
                faults.append(f"{sp} says one page in {t.key} and in {back}: {s}")
    said = {}
    for t in talks:
        if t.hero is None:
            continue
        for p in t.pages:
            if p.speaker is t.hero:
                s = bare[id(p)]
                if s in said.setdefault(t.hero.code, {}):
                    faults.append(f"{t.hero.code} says twice as the hero ({said[t.hero.code][s]}, {t.key}): {s}")
                said[t.hero.code][s] = t.key
    for t in talks:
        if t.hero is not None and t.rel != relation(world.ties, t.hero, t.opp):
            faults.append(f"{t.key}: a {t.rel} conversation between {t.hero.code} and {t.opp.code}")
    return sorted(set(faults), key=faults.index)


def main(argv):
    check_only = argv[1:2] == ["--check"]
    args = argv[2:] if check_only else argv[1:]
    if len(args) != 1:
        sys.exit("usage: talkgen.py [--check] DATA_DIR")
    world, talks = generate(args[0])
    faults = check(world, talks)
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

#!/usr/bin/env python3
"""The conversation rules of tools/talkgen.py catch what they are for: each
case builds a conversation or two between three characters with one fault
and expects check() to name it; the clean set passes."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import talkgen as tg  # noqa: E402

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "data")

WAZA = {w.name: w for w in (
    tg.Waza(1, "風の壁", "guard", desc="相手のロンを無効にする。"),
    tg.Waza(2, "つむじ風", "luck", desc="次のツモ牌に変化を起こし、ツモアガリ率を上げる。"),
    tg.Waza(3, "雪明かり", "luck", desc="好きな牌を選んでツモれる。"),
    tg.Waza(4, "鉄爪", "strike", desc="相手のＳＰを削る。"),
    tg.Waza(5, "封の太刀", "strike", desc="１局の間、相手のリーチを禁止する。"),
    tg.Waza(6, "風読み", "sight", desc="１局の間、相手の待ち牌がわかる。"),
    tg.Waza(7, "鉄輪の守り", "guard", desc="相手が上がった時の点数を半減する。"),
    tg.Waza(8, "蘇りの舞", "heal", desc="破壊された配牌を元に戻す。"),
)}


def chara(i, code, name, hero, opp=None):
    ch = tg.Chara(i, code, name, title=name + "の人")
    ch.waza = {"hero": [WAZA[w] for w in hero], "opp": [WAZA[w] for w in (hero if opp is None else opp)]}
    return ch


# アオ has 雪明かり only as the hero (its list at EASY stops before it).
A = chara(1, "AAAA", "アオ", ["風の壁", "つむじ風", "雪明かり"], ["風の壁", "つむじ風"])
B = chara(2, "BBBB", "ベニ", ["鉄爪", "封の太刀", "風読み", "鉄輪の守り"])
C = chara(3, "CCCC", "クロ", ["蘇りの舞"])
CHARS = {c.code: c for c in (A, B, C)}
TIES = {frozenset(("AAAA", "CCCC")): "pair", frozenset(("AAAA", "BBBB")): "rival"}
WORLD = tg.World(CHARS, TIES, {frozenset(("AAAA", "BBBB")): "AAAA"}, WAZA)


def line(owner, bank, text="……", n=1):
    """A bank line with the marks its bank asks for put in front."""
    head, rel = bank.split()[0], bank.split()[-1]
    marks = "+ " if head in tg.FACED else ""
    if rel == "rival" and not text.split(" ")[0] in tg.SIDES:
        marks += "won "
    if bank == "open first" and text.split(" ")[0] not in tg.SHAPES:
        marks += "greet "
    if bank == "reply first" and not set(text.split(" ")[0].split(",")) <= set(tg.SHAPES):
        marks += "greet "
    return tg.Line(owner.code, bank, n, marks + text)


def talk(h, o, pages):
    """A versus conversation; a page is (speaker, line, text, technique)."""
    t = tg.Talk(f"{h.code}x{o.code}", 40, h, o, tg.relation(TIES, h, o))
    for speaker, ln, text, waza in pages:
        roles = ("hero", "opp") if speaker is h else ("opp", "hero")
        t.pages.append(tg.Page(speaker, o if speaker is h else h, ln, text, waza=waza, roles=roles))
    return t


def opening(h, o, opener, reply):
    """An opener of h and o's reply: (line text with its shape, page text) each."""
    return [(h, line(h, "open first", opener[0]), opener[1], None), (o, line(o, "reply first", reply[0]), reply[1], None)]


def clean():
    """Conversations that keep every rule."""
    return [
        talk(C, B, opening(C, B, ("greet はじめまして。", "はじめまして、ベニ。"), ("greet よろしく。", "よろしく、クロ。")) +
             [(B, line(B, "tech heal"), "クロの『蘇りの舞』、崩れた配牌が戻るのか。", "蘇りの舞"),
              (C, line(C, "tech guard"), "『鉄輪の守り』、固いね。", "鉄輪の守り"),
              (B, line(B, "boast strike"), "『鉄爪』で、クロのＳＰを削る。", "鉄爪")]),
        talk(A, C, [(A, line(A, "open pair"), "クロ、となりで打った仲だね。", None),
                    (C, line(C, "tech luck"), "アオの『雪明かり』、好きな牌を選ぶ技だ。", "雪明かり")]),
        talk(C, A, [(C, line(C, "open pair"), "アオ、向かい合うのは初めてだね。", None),
                    (A, line(A, "boast luck"), "『つむじ風』で、ツモを変えるよ。", "つむじ風")]),
        talk(A, B, [(A, line(A, "open rival", "won また来たね。"), "ベニ、また来たね。", None),
                    (B, line(B, "reply rival", "lost 今度こそ勝つ。"), "アオ、今度こそ勝つ。", None)]),
    ]


class Check(unittest.TestCase):
    def faults(self, talks):
        return tg.check(WORLD, talks)

    def test_clean_set_passes(self):
        self.assertEqual(self.faults(clean()), [])

    def test_each_fault_is_named(self):
        say = lambda h, o, pages: [talk(h, o, pages)]
        cases = [
            ("a line said a fourth time, names taken out",
             lambda: [talk(h, o, [(o, line(o, "tech guard"), f"『{w}』、固い。", w)])
                      for h, o, w in ((A, B, "鉄輪の守り"), (C, B, "鉄輪の守り"), (B, A, "風の壁"), (C, A, "風の壁"))],
             "said 4 times"),
            ("the hero says one line twice to two opponents",
             lambda: [talk(C, o, [(C, line(C, "close first"), f"始めよう、{o.name}。", None)]) for o in (A, B)],
             "says twice as the hero"),
            ("a remark from the bank of another kind",
             lambda: say(C, B, [(C, line(C, "tech strike"), "『鉄輪の守り』は痛い。", "鉄輪の守り")]), "speaks of 『鉄輪の守り』"),
            ("a remark that does not name its technique",
             lambda: say(C, B, [(C, line(C, "tech guard"), "固い守りだ。", "鉄輪の守り")]), "speaks of 『鉄輪の守り』"),
            ("a pair line between two who have no tie",
             lambda: say(C, B, [(C, line(C, "open pair"), "となりで打った仲だね。", None)]), "in a first conversation"),
            ("a first-meeting line that speaks of a past",
             lambda: say(C, B, opening(C, B, ("greet この前の続きだ。", "この前の続きだ。"), ("greet よろしく。", "よろしく。"))),
             "speaks of a past"),
            ("a page whose cut opens a line with a closing mark",
             lambda: say(C, B, [(C, line(C, "close first"), "あ" * 29 + "。", None)]), "opens a line with 。"),
            ("a page longer than the window",
             lambda: say(C, B, [(C, line(C, "close first"), "あ" * 150, None)]), "needs 6 lines"),
            ("a greeting answering an invitation to play",
             lambda: say(C, B, opening(C, B, ("invite 打とうか？", "ベニ、打とうか？"), ("greet よろしく。", "よろしく。"))),
             "does not answer its opener (invite)"),
            ("two hosts",
             lambda: say(C, B, opening(C, B, ("greet ようこそ。", "ようこそ、ベニ。"), ("greet いらっしゃいませ。", "いらっしゃいませ！"))),
             "plays host to one who already did"),
            ("a greeting returned that was never made",
             lambda: say(C, B, opening(C, B, ("greet 雨だね。", "雨だね、ベニ。"), ("greet こちらこそ。", "こちらこそよろしく。"))),
             "returns a greeting that was never made"),
            ("a boast that ends on a question",
             lambda: say(C, B, [(B, line(B, "boast strike"), "『鉄爪』、耐えられるか？", "鉄爪")]),
             "asks a question nobody answers"),
            ("an opponent naming a technique it lacks at EASY",
             lambda: say(C, A, [(A, line(A, "boast luck"), "『雪明かり』で選ぶよ。", "雪明かり")]),
             "which AAAA does not have on screen"),
            ("a technique of neither in the page",
             lambda: say(C, A, [(C, line(C, "close first"), "『封の太刀』が見たいな。", None)]), "which neither CCCC nor AAAA"),
            ("a seal that drains",
             lambda: say(C, B, [(C, line(C, "tech strike"), "『封の太刀』でＳＰを削る気か。", "封の太刀")]),
             "says 『封の太刀』 drains"),
            ("a broken deal restored called a heal",
             lambda: say(B, C, [(B, line(B, "tech heal"), "『蘇りの舞』で回復されたら困る。", "蘇りの舞")]),
             "says 『蘇りの舞』 heals"),
            ("reading the waits called seeing the hand",
             lambda: say(C, B, [(C, line(C, "tech sight"), "『風読み』で手が見えるのか。", "風読み")]),
             "says 『風読み』 sees the hand"),
            ("a word of the name said before it",
             lambda: say(C, B, [(C, line(C, "tech guard"), "守りの『鉄輪の守り』か。", "鉄輪の守り")]), "「守り」 twice"),
            ("the name said again after it",
             lambda: say(C, A, [(C, line(C, "tech luck"), "『雪明かり』で、雪明かりの中から選ぶのか。", "雪明かり")]),
             "「雪明かり」 twice"),
            ("the name's verb said again",
             lambda: say(C, B, [(C, line(C, "tech strike"), "『封の太刀』で封じられても平気だ。", "封の太刀")]),
             "「封じ」 twice"),
            ("a technique called お技",
             lambda: say(C, B, [(C, line(C, "tech guard"), "『鉄輪の守り』、固いお技だね。", "鉄輪の守り")]), "「お技」"),
            ("a lone mark for a pause",
             lambda: say(C, B, [(C, line(C, "close first"), "ベニ…始めよう。", None)]), "pauses with one mark"),
            ("the loser speaking as the winner",
             lambda: say(B, A, [(B, line(B, "open rival", "won また勝つ。"), "アオ、また勝つ。", None)]),
             "speaks as the one who won the last match, but AAAA won it"),
            ("a winner's line with a loser's words",
             lambda: say(A, B, [(A, line(A, "open rival", "won 今度こそ勝つ。"), "ベニ、今度こそ勝つ。", None)]),
             "speaks of the other side (今度こそ)"),
            ("a partner asking what the other's technique does",
             lambda: say(C, A, [(C, line(C, "tech guard", "? 『{ow}』って守る技だね。"), "『風の壁』って守る技だね。", "風の壁")]),
             "knows it by hearsay in a pair conversation"),
            ("hearsay without its mark",
             lambda: say(C, B, [(C, line(C, "tech guard", "『{ow}』、噂には聞いてる。"), "『鉄輪の守り』、噂には聞いてる。",
                                 "鉄輪の守り")]),
             "by hearsay (噂) without '? '"),
            ("one person named two ways by one speaker",
             lambda: [talk(C, B, [(C, line(C, "close first"), "ベニさん、始めよう。", None)]),
                      talk(C, A, [(C, line(C, "close first", "アオ、行くよ。"), "ベニの分まで行くよ、アオ。", None)])],
             "CCCC calls BBBB more than one way"),
            ("one speaker saying one page in both conversations of a pair",
             lambda: [talk(h, o, [(B, line(B, "tech heal"), "クロの『蘇りの舞』、崩れた配牌が戻るのか。", "蘇りの舞")])
                      for h, o in ((C, B), (B, C))],
             "BBBB says one page in BBBBxCCCC and in CCCCxBBBB"),
            ("one speaker saying a word twice in one conversation",
             lambda: say(C, B, [(C, line(C, "open first"), "ベニ、勝負の時間だ。", None),
                                (C, line(C, "close first"), "勝負の時間だよ。", None)]),
             "says 「勝負の時間」 twice in one conversation"),
        ]
        for what, make, expect in cases:
            with self.subTest(what):
                found = self.faults(make())
                self.assertTrue(any(expect in f for f in found), f"{what}: {found}")

    def test_two_voices_do_not_share_a_line_with_other_nouns(self):
        a, b = chara(1, "AAAA", "アオ", []), chara(2, "BBBB", "ベニ", [])
        a.banks["tech luck"] = [line(a, "tech luck", "{o}の『{ow}』、山をいじる技だな。山ごと爆破すりゃ関係ねえ！")]
        b.banks["tech luck"] = [line(b, "tech luck", "{o}の『{ow}』、山をいじる技だな。山ごと吹き飛ばしてやる！", 7)]
        world = tg.World({"AAAA": a, "BBBB": b}, {}, {}, WAZA)
        self.assertEqual(tg.check(world, []), ["AAAA.txt:1 and BBBB.txt:7 read alike (の山をいじる技だな山ごと)"])
        # Set phrases are everyone's.
        b.banks["tech luck"] = [line(b, "close first", "はい、{o}！　よろしくお願いします！")]
        a.banks["tech luck"] = [line(a, "close first", "{o}、よろしくお願いします！")]
        self.assertEqual(tg.check(world, []), [])

    def test_window_cut_indents_under_the_name(self):
        # The first line holds 32 cells with the name and the opening bracket;
        # each wrapped line 32 less the name and bracket.
        lines = tg.window_lines("アオ", "あ" * 29 + "い" * 29 + "う")
        self.assertEqual(lines, ["アオ「" + "あ" * 29, "い" * 29, "う」"])

    def test_first_opponents_of_a_story_meet_for_the_first_time(self):
        ties = dict(TIES)
        ties[("AAAA", "CCCC")] = "first"
        self.assertEqual(tg.relation(ties, A, C), "first")
        self.assertEqual(tg.relation(ties, C, A), "pair")


class Tables(unittest.TestCase):
    def test_an_opponents_list_stops_at_easy(self):
        self.assertEqual(tg.easy_list([13, 14, 0, 15, -2, 16, -1, 21, 22]), [13, 14, 15, 16])
        self.assertEqual(tg.easy_list([25, 26, -100, 27]), [25, 26])

    def test_characters_have_the_techniques_of_the_form_and_list_they_come_with(self):
        world, _, _, _ = tg.load(DATA)
        chars = world.chars
        # The storm form fights with the storm techniques, the calm traveller
        # with the calm ones; the star reader's later forms stay off screen.
        self.assertEqual(chars["ARAS"].has("hero"), {"嵐の構え", "嵐の配牌", "雷撃", "嵐の守り"})
        self.assertNotIn("嵐の構え", chars["NAGI"].has("opp"))
        self.assertNotIn("星の封印", chars["LUKA"].has("hero"))
        # An opponent's list as at EASY; a hero's list whole.
        self.assertNotIn("封の太刀", chars["RIKU"].has("opp"))
        self.assertIn("封の太刀", chars["RIKU"].has("hero"))


if __name__ == "__main__":
    unittest.main()

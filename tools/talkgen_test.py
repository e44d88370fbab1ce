#!/usr/bin/env python3
"""The conversation rules of tools/talkgen.py catch what they are for: each
case builds a few conversations between three characters with one fault
and expects check() to name it; the clean set passes."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import talkgen as tg  # noqa: E402


def chara(i, code, name, title, manner="warm"):
    ch = tg.Chara()
    ch.id, ch.code, ch.name, ch.title, ch.addr, ch.manner = i, code, name, title, "", manner
    return ch


A = chara(1, "AAAA", "アオ", "青の人")
B = chara(2, "BBBB", "ベニ", "紅の人")
C = chara(3, "CCCC", "クロ", "黒の人", "curt")
CHARS = {c.code: c for c in (A, B, C)}
KIND = {"風の壁": "guard", "つむじ風": "luck", "鉄爪": "strike"}
TIES = {frozenset(("AAAA", "CCCC")): "pair"}


def line(owner, bank, text="…", n=1):
    return tg.Line(owner.code, bank, n, ("+ " if bank.split()[0] in tg.FACED else "") + text)


def talk(h, o, pages):
    t = tg.Talk(f"{h.code}x{o.code}", 40, h, o, tg.relation(TIES, h, o))
    for speaker, ln, text, waza in pages:
        t.pages.append(tg.Page(speaker, o if speaker is h else h, ln, text, waza=waza))
    return t


def clean():
    """Two conversations that keep every rule."""
    return [
        talk(A, B, [(A, line(A, "open first"), "はじめまして、ベニ。", None),
                    (B, line(B, "tech guard"), "アオの『風の壁』、固い守りだ。", "風の壁")]),
        talk(A, C, [(A, line(A, "open pair"), "クロ、となりで打った仲だね。", None),
                    (C, line(C, "tech luck"), "『つむじ風』でツキを呼ぶのか。", "つむじ風")]),
    ]


class Check(unittest.TestCase):
    def faults(self, talks):
        return tg.check(CHARS, TIES, KIND, talks)

    def test_clean_set_passes(self):
        self.assertEqual(self.faults(clean()), [])

    def test_each_fault_is_named(self):
        cases = [
            ("a line said a fourth time, names taken out",
             lambda: [talk(h, o, [(o, line(o, "reply first"), f"よろしく、{h.name}。", None)])
                      for h, o in ((A, B), (B, A), (C, B), (B, C))], "said 4 times"),
            ("the hero says one line twice to two opponents",
             lambda: [talk(A, o, [(A, line(A, "close first"), f"始めよう、{o.name}。", None)]) for o in (B, C)],
             "says twice as the hero"),
            ("a remark from the bank of another kind",
             lambda: [talk(A, B, [(B, line(B, "tech strike"), "『風の壁』で削る気か。", "風の壁")])], "speaks of 『風の壁』"),
            ("a remark that does not name its technique",
             lambda: [talk(A, B, [(B, line(B, "tech guard"), "固い守りだ。", "風の壁")])], "speaks of 『風の壁』"),
            ("a pair line between two who have no tie",
             lambda: [talk(A, B, [(A, line(A, "open pair"), "となりで打った仲だね。", None)])], "in a first conversation"),
            ("a first-meeting line that speaks of a past",
             lambda: [talk(A, B, [(A, line(A, "open first"), "この前の続きだ。", None)])], "speaks of a past"),
            ("a page whose cut opens a line with a closing mark",
             lambda: [talk(A, B, [(A, line(A, "open first"), "あ" * 29 + "。", None)])], "opens a line with 。"),
            ("thanks for kind words after a curt greeting",
             lambda: [talk(C, B, [(B, line(B, "reply first", "~ ありがとう。"), "ありがとう、クロ。", None)])],
             "answers kind words to a curt greeting"),
            ("a page longer than the window",
             lambda: [talk(A, B, [(A, line(A, "open first"), "あ" * 150, None)])], "needs 6 lines"),
        ]
        for what, make, expect in cases:
            with self.subTest(what):
                found = self.faults(make())
                self.assertTrue(any(expect in f for f in found), f"{what}: {found}")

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


if __name__ == "__main__":
    unittest.main()

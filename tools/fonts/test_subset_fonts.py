#!/usr/bin/env python3
"""Checks the font cut: a translation whose character no face has stops the build and names
the text and the language; a good table gives a small face that keeps the tables' characters
and drops the rest."""
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "subset_fonts.py")
LATIN = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"
sys.path.insert(0, HERE)
import subset_fonts  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

failures = 0


def check(cond, what):
    global failures
    print(("ok   " if cond else "FAIL ") + what)
    failures += 0 if cond else 1


def run(rows, out):
    tables = os.path.join(out, "Table")
    os.makedirs(tables, exist_ok=True)
    with open(os.path.join(tables, "translate.json"), "w", encoding="utf-8") as f:
        json.dump(rows, f, ensure_ascii=False)
    return subprocess.run([sys.executable, SCRIPT, "--tables", tables, "--out",
                           os.path.join(out, "Fonts"), "--jobs", "1",
                           f"NotoSans-Regular.ttf={LATIN}:latin"],
                          capture_output=True, text=True)


with tempfile.TemporaryDirectory() as tmp:
    # Ethiopic: no face of the game has it.
    bad = run([{"Item": "normal001", "EN": "Play", "DE": "Spielen"},
               {"Item": "normal999", "EN": "Hello", "DE": "Hallo \u1230\u120b\u121d"}],
              os.path.join(tmp, "bad"))
    check(bad.returncode != 0, "a missing glyph fails the cut")
    check("normal999" in bad.stderr and "(DE)" in bad.stderr, "the text and language are named")
    check("U+1230" in bad.stderr, "the missing character is named")
    check("normal001" not in bad.stderr, "texts that are covered are not named")
    check(not os.path.exists(os.path.join(tmp, "bad", "Fonts", "NotoSans-Regular.ttf")),
          "no face is written")

    good = run([{"Item": "normal001", "EN": "Play", "VN": "Ch\u01a1i \u1ebfn", "RU": "\u0418\u0433\u0440\u0430"}],
               os.path.join(tmp, "good"))
    check(good.returncode == 0, "a covered table cuts cleanly: " + good.stderr.strip())
    path = os.path.join(tmp, "good", "Fonts", "NotoSans-Regular.ttf")
    if os.path.exists(path):
        full = TTFont(LATIN).getBestCmap()
        cut = TTFont(path).getBestCmap()
        check(os.path.getsize(path) < os.path.getsize(LATIN) / 2, "the cut is much smaller")
        check(all(ord(c) in cut for c in "PlayCh\u01a1i\u1ebfn\u0418\u0433\u0440\u0430"),
              "every character of the table is kept")
        check(all(c in cut for c in range(0x20, 0x7F)), "ASCII is kept for names and numbers")
        dropped = [c for c in full if c not in subset_fonts.EXTRA["latin"]]
        check(dropped and not any(c in cut for c in dropped), "characters nothing needs are dropped")
    else:
        check(False, "the cut face exists")

print(f"{'FAILED' if failures else 'OK'}: {failures} problem(s)")
sys.exit(1 if failures else 0)

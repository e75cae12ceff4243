#!/usr/bin/env python3
"""Cuts the game's fonts down to the glyphs it can show.

Every text of the tables (the translation table first of all) plus Latin, digits and
punctuation is kept; each face the game uses becomes one small file. The build fails, naming
the text and the language, when a translation needs a character that none of the faces has.

usage: subset_fonts.py --tables DIR [--text FILE]... --out DIR [--jobs N] FACE...
FACE is OUT_NAME=SOURCE[#INDEX]:KIND, KIND one of latin, arabic, thai, cjk (what else the
face keeps beyond the tables' own characters).
"""
import argparse
import json
import os
import sys
import unicodedata
from concurrent.futures import ProcessPoolExecutor


def ranges(*pairs):
    out = set()
    for a, b in pairs:
        out.update(range(a, b + 1))
    return out


ASCII = ranges((0x20, 0x7E))
# Player names and numbers in any Latin, Greek or Cyrillic language; punctuation, currency.
LATIN = ASCII | ranges((0xA0, 0x24F), (0x300, 0x36F), (0x370, 0x3FF), (0x400, 0x4FF),
                       (0x1E00, 0x1EFF), (0x2000, 0x206F), (0x20A0, 0x20CF), (0x2100, 0x215F),
                       (0x2190, 0x21FF), (0x2200, 0x22FF), (0x25A0, 0x25FF), (0x2600, 0x26FF))
EXTRA = {
    "latin": LATIN,
    "arabic": ASCII | ranges((0x600, 0x6FF), (0xFD3E, 0xFD3F)),
    "thai": ASCII | ranges((0xE00, 0xE7F)),
    # Full-width forms and CJK punctuation that sit inside CJK runs.
    "cjk": ASCII | ranges((0x3000, 0x303F), (0xFF00, 0xFFEF)),
}


def is_invisible(cp):
    # Whitespace, controls and format characters (joiners, marks of direction) draw nothing.
    return unicodedata.category(chr(cp)) in ("Zs", "Zl", "Zp", "Cc", "Cf") or cp == 0xFEFF


def table_texts(tables_dir):
    """(where, language, text) for every string of every table."""
    out = []

    def ident(node):
        if not isinstance(node, dict):
            return None
        for key in ("Item", "name_key", "id", "index"):
            if node.get(key) is not None:
                return node[key]
        return None

    def walk(node, where, lang):
        if isinstance(node, str):
            out.append((where, lang, node))
        elif isinstance(node, list):
            for i, v in enumerate(node):
                walk(v, where if isinstance(v, str) or ident(v) else f"{where}[{i}]", lang)
        elif isinstance(node, dict):
            item = ident(node)
            base = f"{where}:{item}" if item is not None else where
            for k, v in node.items():
                walk(v, base, k if isinstance(v, str) else lang)

    for name in sorted(os.listdir(tables_dir)):
        if not name.endswith(".json"):
            continue
        path = os.path.join(tables_dir, name)
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            sys.exit(f"subset_fonts: cannot read {path}: {e}")
        walk(data, name[:-5], "")
    return out


def parse_face(face):
    try:
        out, rest = face.split("=", 1)
        source, kind = rest.rsplit(":", 1)
        index = 0
        if "#" in source:
            source, idx = source.rsplit("#", 1)
            index = int(idx)
    except ValueError:
        sys.exit(f"subset_fonts: bad face {face!r} (want OUT=SOURCE[#INDEX]:KIND)")
    if kind not in EXTRA:
        sys.exit(f"subset_fonts: unknown kind {kind!r} in {face!r}")
    return out, source, index, kind


def load(source, index):
    from fontTools.ttLib import TTFont
    # Lazy loading keeps the big collections quick to open.
    return TTFont(source, fontNumber=index, lazy=True) if source.endswith((".ttc", ".otc")) \
        else TTFont(source, lazy=True)


def subset_one(args):
    out_path, source, index, kind, wanted = args
    from fontTools import subset
    font = load(source, index)
    cmap = font.getBestCmap() or {}
    keep = sorted(cp for cp in wanted | EXTRA[kind] if cp in cmap)
    options = subset.Options()
    # fontTools' default features are the ones HarfBuzz applies to horizontal text: Arabic
    # joining, Thai marks, kerning, ligatures, regional forms (locl).
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True  # a missing glyph shows as a box, never as nothing
    options.recalc_bounds = True
    options.drop_tables += ["DSIG"]
    sub = subset.Subsetter(options)
    sub.populate(unicodes=keep)
    sub.subset(font)
    tmp = out_path + ".tmp"
    font.save(tmp)
    font.close()
    os.replace(tmp, out_path)
    return out_path, set(keep)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--tables", required=True)
    ap.add_argument("--text", action="append", default=[],
                    help="a plain text file the game shows (its lines count as texts)")
    ap.add_argument("--out", required=True)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("faces", nargs="+")
    a = ap.parse_args()
    faces = [parse_face(s) for s in a.faces]
    for _, source, _, _ in faces:
        if not os.path.isfile(source):
            sys.exit(f"subset_fonts: font file missing: {source}")

    texts = table_texts(a.tables)
    for path in a.text:
        try:
            with open(path, encoding="utf-8") as f:
                for n, line in enumerate(f, 1):
                    texts.append((f"{os.path.basename(path)}:{n}", "", line))
        except (OSError, UnicodeDecodeError) as e:
            sys.exit(f"subset_fonts: cannot read {path}: {e}")
    wanted = {ord(ch) for _, _, t in texts for ch in t}
    wanted = {cp for cp in wanted if not is_invisible(cp)}

    # Coverage first, from the full fonts: a translation whose character no face has fails
    # the build before any time goes into cutting.
    cover = set()
    for _, source, index, _ in faces:
        f = load(source, index)
        cover |= set((f.getBestCmap() or {}).keys())
        f.close()
    problems = []
    for where, lang, text in texts:
        missing = sorted({ord(c) for c in text if not is_invisible(ord(c)) and ord(c) not in cover})
        if missing:
            chars = ", ".join(f"U+{cp:04X} {chr(cp)!r}" for cp in missing)
            problems.append(f"  text {where} ({lang or 'no language'}): {text!r} needs {chars}")
    if problems:
        print("subset_fonts: no font face has a glyph these texts need:", file=sys.stderr)
        shown = 40
        print("\n".join(problems[:shown]), file=sys.stderr)
        if len(problems) > shown:
            print(f"  ... and {len(problems) - shown} more", file=sys.stderr)
        sys.exit(1)

    os.makedirs(a.out, exist_ok=True)
    jobs = [(os.path.join(a.out, out), source, index, kind, wanted)
            for out, source, index, kind in faces]
    total = 0
    if a.jobs > 1 and len(jobs) > 1:
        with ProcessPoolExecutor(max_workers=min(a.jobs, len(jobs))) as ex:
            results = list(ex.map(subset_one, jobs))
    else:
        results = [subset_one(j) for j in jobs]
    kept = set()
    for path, cps in results:
        kept |= cps
        total += os.path.getsize(path)
    # What was cut must still cover every text (a face's cmap could disagree with its glyphs).
    lost = sorted(wanted - kept)
    if lost:
        sys.exit("subset_fonts: the cut faces lost " + ", ".join(f"U+{c:04X}" for c in lost))
    print(f"subset_fonts: {len(results)} faces, {len(wanted)} characters from the tables, "
          f"{total / 1e6:.2f} MB")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Holds every #include of the game's sources to the layers of cmake/Layers.cmake.

A file may include headers of its own layer and of the layers its layer DEPENDS on, directly
or through them; SDL's headers only where a layer below links SDL. Every source file of the
game's folders belongs to exactly one layer. Each fault is printed as file:line and the run
fails; `--root DIR` checks another checkout (the tests plant faults in a copy).
"""
import argparse
import os
import re
import sys

# The folders whose sources make the layers; tests, benchmarks and the build tools that are
# programs of their own (the synthesiser, the icon renderer, the font cut) stand outside.
GAME_FOLDERS = ["engine", "util", "core", "data", "constellation", "board", "ui", "ads",
                "services", "app", "platform", "tools/sim", "server"]
SOURCE_EXT = (".h", ".cpp")
SDL_TARGETS = {"SDL2::SDL2"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
LAYER_CALL = re.compile(r"^\s*orrivale_layer\(\s*([A-Za-z0-9_\-]+)(.*?)\)", re.S | re.M)


def parse_layers(text):
    """name -> {"depends": [...], "links": [...], "sources": [...]}, in file order."""
    text = re.sub(r"#[^\n]*", "", text)
    layers = {}
    for m in LAYER_CALL.finditer(text):
        name, body = m.group(1), m.group(2).split()
        entry = {"depends": [], "links": [], "sources": []}
        section = None
        for word in body:
            if word in ("EXECUTABLE", "OBJECT"):
                continue
            if word in ("DEPENDS", "LINKS", "SOURCES"):
                section = word.lower()
                continue
            if section is None:
                raise ValueError(f"orrivale_layer({name}): '{word}' before DEPENDS/LINKS/SOURCES")
            entry[section].append(word)
        if name in layers:
            raise ValueError(f"layer {name} is declared twice")
        layers[name] = entry
    return layers


def closure(layers, name, seen=None):
    seen = set() if seen is None else seen
    for dep in layers[name]["depends"]:
        if dep not in layers:
            continue  # a target outside the layers (checked below)
        if dep not in seen:
            seen.add(dep)
            closure(layers, dep, seen)
    return seen


def check(root):
    faults = []
    manifest = os.path.join(root, "cmake", "Layers.cmake")
    with open(manifest, encoding="utf-8") as f:
        layers = parse_layers(f.read())

    owner = {}
    for name, entry in layers.items():
        for dep in entry["depends"]:
            if dep not in layers:
                faults.append(f"cmake/Layers.cmake: {name} depends on {dep}, which is no layer")
        for src in entry["sources"]:
            if src in owner:
                faults.append(f"cmake/Layers.cmake: {src} is in both {owner[src]} and {name}")
            owner[src] = name
            if not os.path.isfile(os.path.join(root, src)):
                faults.append(f"cmake/Layers.cmake: {src} ({name}) does not exist")

    for name in layers:
        if name in closure(layers, name):
            faults.append(f"cmake/Layers.cmake: {name} depends on itself")

    for folder in GAME_FOLDERS:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for fn in sorted(files):
                if not fn.endswith(SOURCE_EXT):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, fn), root)
                if rel not in owner:
                    faults.append(f"{rel}: in no layer of cmake/Layers.cmake")

    allowed = {name: closure(layers, name) | {name} for name in layers}
    has_sdl = {name: any(SDL_TARGETS & set(layers[l]["links"]) for l in allowed[name])
               for name in layers}
    for src, name in sorted(owner.items()):
        path = os.path.join(root, src)
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            for lineno, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, target = m.groups()
                if kind == "<":
                    if target.split("/")[0].startswith("SDL") and not has_sdl[name]:
                        faults.append(f"{src}:{lineno}: includes <{target}>, but {name} "
                                      "stands below SDL")
                    continue
                resolved = target
                if not os.path.isfile(os.path.join(root, resolved)):
                    near = os.path.normpath(os.path.join(os.path.dirname(src), target))
                    if os.path.isfile(os.path.join(root, near)):
                        resolved = near
                    else:
                        faults.append(f'{src}:{lineno}: includes "{target}", which is no file '
                                      "of the tree")
                        continue
                other = owner.get(resolved)
                if other is None:
                    faults.append(f'{src}:{lineno}: includes "{target}", which is in no layer')
                elif other not in allowed[name]:
                    faults.append(f'{src}:{lineno}: includes "{target}" of {other}, above or '
                                  f"beside {name}")
    return faults


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    args = ap.parse_args()
    try:
        faults = check(os.path.abspath(args.root))
    except (OSError, ValueError) as e:
        print(f"check-layers: {e}", file=sys.stderr)
        return 2
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"check-layers: {len(faults)} fault(s)", file=sys.stderr)
        return 1
    print("check-layers: every include runs down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Lays out the browser build's shipped files in one folder a static host can serve as is.

Every file but the page and the service worker gets its content hash in its name, so a host
may cache it for ever and an update can never pair a new page with an old data file. The page
learns the names and exact sizes of the files it loads (it refuses a download that is cut
short), the service worker the list it keeps for offline play. With --compress, a .br and a
.gz copy sit beside each file for hosts that serve precompressed files.

Usage: web-dist.py --out DIR --program PATH_WITHOUT_EXT --page index.html --sw sw.js
       --manifest app.webmanifest [--asset FILE]... [--lazy REL=FILE]... [--lazy-dir REL=DIR]...
       [--on-demand REL]... [--texts translate.json]
       [--title T] [--compress]
"""
import argparse
import concurrent.futures
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

# The rows of the translation table the page shows, by the name the page uses.
PAGE_TEXTS = {'normal480': 'loading', 'normal481': 'play', 'normal482': 'download',
              'normal483': 'retry', 'normal484': 'start', 'normal485': 'storage'}


def digest(data):
    return hashlib.sha256(data).hexdigest()[:12]


def hashed_name(name, data):
    stem, dot, ext = name.partition('.')
    return f'{stem}.{digest(data)}.{ext}' if dot else f'{stem}.{digest(data)}'


def write(path, data):
    # Unchanged files keep their time stamps, so a host's sync copies only what changed.
    try:
        with open(path, 'rb') as f:
            if f.read() == data:
                return
    except OSError:
        pass
    with open(path + '.tmp', 'wb') as f:
        f.write(data)
    os.replace(path + '.tmp', path)


def compress(path, data, brotli, hashed):
    # A hashed name stands for its content: copies made by an earlier build are still right
    # (brotli's best level takes most of a minute on the program).
    if hashed and (os.path.exists(path + '.br') or not brotli) and os.path.exists(path + '.gz'):
        return
    # Copies that would not be smaller (Ogg, PNG) are left out.
    gz = gzip.compress(data, compresslevel=9, mtime=0)
    if len(gz) < len(data):
        write(path + '.gz', gz)
    if brotli:
        br = subprocess.run([brotli, '-c', '-q', '11', '-'], input=data, check=True,
                            stdout=subprocess.PIPE).stdout
        if len(br) < len(data):
            write(path + '.br', br)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--out', required=True)
    ap.add_argument('--program', required=True, help='path of the program without .js')
    ap.add_argument('--page', required=True)
    ap.add_argument('--sw', required=True)
    ap.add_argument('--manifest', required=True)
    ap.add_argument('--asset', action='append', default=[])
    ap.add_argument('--lazy', action='append', default=[], help='REL=FILE fetched on demand')
    ap.add_argument('--on-demand', action='append', default=[],
                    help='REL of a --lazy-dir file fetched only when the game asks for it')
    ap.add_argument('--lazy-dir', action='append', default=[],
                    help='REL=DIR: every file of DIR fetched on demand as REL/NAME')
    ap.add_argument('--extra', action='append', default=[],
                    help='REL=FILE shipped under its own name (pages the game links to)')
    ap.add_argument('--title', default='Orrivale')
    ap.add_argument('--texts', help='the translation table: the page takes its own rows')
    ap.add_argument('--compress', action='store_true')
    a = ap.parse_args()

    brotli = shutil.which('brotli') if a.compress else None
    if a.compress and not brotli:
        print('web-dist: no brotli program (Debian package brotli): only .gz copies', file=sys.stderr)
    os.makedirs(a.out, exist_ok=True)
    shipped = {}  # name in dist -> bytes

    def add(src, name=None):
        with open(src, 'rb') as f:
            data = f.read()
        out = hashed_name(name or os.path.basename(src), data)
        shipped[out] = data
        return {'url': out, 'size': len(data)}

    prog = os.path.basename(a.program)
    files = {kind: add(f'{a.program}.{kind}', f'{prog}.{kind}') for kind in ('js', 'wasm', 'data')}
    icons = {os.path.basename(f): add(f)['url'] for f in a.asset}
    lazy = {}
    for entry in a.lazy:
        rel, _, src = entry.partition('=')
        lazy[rel] = add(src)
    every = {}  # fetched right after the first frame on every visit
    for entry in a.lazy_dir:
        rel, _, src = entry.partition('=')
        for name in sorted(os.listdir(src)):
            if not name.startswith('.') and os.path.isfile(os.path.join(src, name)):
                lazy[f'{rel}/{name}'] = add(os.path.join(src, name))
                if f'{rel}/{name}' not in a.on_demand:
                    every[f'{rel}/{name}'] = lazy[f'{rel}/{name}']
    for rel in a.on_demand:
        if rel not in lazy:
            sys.exit(f'web-dist: {rel} is fetched on demand but is in no folder given')

    with open(a.manifest, encoding='utf-8') as f:
        manifest = json.load(f)
    for icon in manifest.get('icons', []):
        icon['src'] = icons[icon['src']]
    man_bytes = json.dumps(manifest, ensure_ascii=False, indent=1).encode()
    man_name = hashed_name('app.webmanifest', man_bytes)
    shipped[man_name] = man_bytes

    # The worker keeps the files every visit needs (the sounds too: the page fetches them
    # after the first frame and registers the worker once they are here); fetched-on-demand
    # ones (other scripts' fonts, the music) join its cache when the page asks for them.
    kept = [files[k] for k in ('js', 'wasm', 'data')] + [every[r] for r in sorted(every)]
    core = ['./'] + [f['url'] for f in kept] + [man_name] + sorted(icons.values())
    version = digest(json.dumps([core, sorted(v['url'] for v in lazy.values())]).encode())
    with open(a.sw, encoding='utf-8') as f:
        sw = f.read()
    sw = sw.replace('/*@VERSION@*/""', json.dumps(version)).replace('/*@CORE@*/[]', json.dumps(core))
    sw = sw.replace('/*@SIZES@*/{}', json.dumps({f['url']: f['size'] for f in kept}))
    if '@VERSION@' in sw or '@CORE@' in sw or '@SIZES@' in sw:
        sys.exit('web-dist: the worker template lost a placeholder')

    with open(a.page, encoding='utf-8') as f:
        page = f.read()
    # The page's own texts (loading, retry, storage notice) in every language, so a player
    # whose download fails reads why in their language before the game's table is there.
    texts = {}
    if a.texts:
        with open(a.texts, encoding='utf-8') as f:
            for row in json.load(f):
                key = row.get('Item', '') if isinstance(row, dict) else ''
                if key in PAGE_TEXTS:
                    for lang, text in row.items():
                        if lang != 'Item' and isinstance(text, str) and text:
                            texts.setdefault(lang, {})[PAGE_TEXTS[key]] = text
    load = {'js': files['js'], 'wasm': files['wasm'], 'data': files['data'], 'lazy': lazy,
            'after': sorted(every), 'version': version}
    for key, value in (('/*@FILES@*/{}', json.dumps(load, separators=(',', ':'))),
                       ('/*@TEXTS@*/{}', json.dumps(texts, ensure_ascii=False, separators=(',', ':'))),
                       ('@MANIFEST@', man_name), ('@ICON_SVG@', icons.get('icon.svg', '')),
                       ('@ICON_PNG@', icons.get('icon-192.png', '')),
                       ('@WASM@', files['wasm']['url']), ('@DATA@', files['data']['url'])):
        if key not in page:
            sys.exit(f'web-dist: the page template has no {key}')
        page = page.replace(key, value)
    page = page.replace('<title>Orrivale</title>', f'<title>{a.title}</title>')

    out = {'index.html': page.encode(), 'sw.js': sw.encode(), **shipped}
    for entry in a.extra:
        rel, _, src = entry.partition('=')
        if rel.startswith('/') or '..' in rel.split('/'):
            sys.exit(f'web-dist: {rel} is outside the folder')
        with open(src, 'rb') as f:
            out[rel] = f.read()
    for name, data in out.items():
        os.makedirs(os.path.dirname(os.path.join(a.out, name)), exist_ok=True)
        write(os.path.join(a.out, name), data)
    if a.compress:
        # Largest first, a few at once: the program's copy sets the pace.
        with concurrent.futures.ThreadPoolExecutor(max_workers=min(3, os.cpu_count() or 1)) as pool:
            jobs = [pool.submit(compress, os.path.join(a.out, n), d, brotli, n in shipped)
                    for n, d in sorted(out.items(), key=lambda kv: -len(kv[1]))]
            for j in jobs:
                j.result()
    # Files of earlier builds go: the folder holds exactly what ships.
    keep = set(out) | ({n + ext for n in out for ext in ('.br', '.gz')} if a.compress else set())
    for root, dirs, names in os.walk(a.out, topdown=False):
        for name in names:
            rel = os.path.relpath(os.path.join(root, name), a.out).replace(os.sep, '/')
            if rel not in keep:
                os.remove(os.path.join(root, name))
        if root != a.out and not os.listdir(root):
            os.rmdir(root)
    return 0


if __name__ == '__main__':
    sys.exit(main())

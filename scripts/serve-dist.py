#!/usr/bin/env python3
"""Serves the browser build's dist/ folder on 127.0.0.1 the way a good static host does.

A file's .br or .gz copy is sent in its place when the browser accepts that encoding; files
with a content hash in their name may be cached for ever, the page and the service worker
must be asked again on each visit. Nothing outside the folder is served.

Usage: serve-dist.py DIR [PORT] (port 0: any free one, printed)
"""
import http.server
import os
import re
import sys

TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.data': 'application/octet-stream', '.svg': 'image/svg+xml', '.png': 'image/png',
    '.webmanifest': 'application/manifest+json', '.otf': 'font/otf', '.ttf': 'font/ttf',
    '.ogg': 'audio/ogg', '.wav': 'audio/wav',
}
HASHED = re.compile(r'\.[0-9a-f]{12}\.[a-z0-9]+$')


def cache_control(name):
    return 'public, max-age=31536000, immutable' if HASHED.search(name) else 'no-cache'


class Handler(http.server.BaseHTTPRequestHandler):
    root = '.'

    def do_HEAD(self):
        self.answer(head=True)

    def do_GET(self):
        self.answer(head=False)

    def answer(self, head):
        path = self.path.split('?', 1)[0].split('#', 1)[0]
        name = path.lstrip('/') or 'index.html'
        full = os.path.realpath(os.path.join(self.root, name))
        if (not full.startswith(self.root + os.sep) or not os.path.isfile(full)
                or name.endswith(('.br', '.gz'))):
            self.send_error(404)
            return
        accept = self.headers.get('Accept-Encoding', '')
        body_path, encoding = full, None
        for enc, ext in (('br', '.br'), ('gzip', '.gz')):
            if re.search(r'\b' + enc + r'\b', accept) and os.path.isfile(full + ext):
                body_path, encoding = full + ext, enc
                break
        with open(body_path, 'rb') as f:
            body = f.read()
        self.send_response(200)
        self.send_header('Content-Type', TYPES.get(os.path.splitext(name)[1], 'application/octet-stream'))
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Cache-Control', cache_control(name))
        self.send_header('Vary', 'Accept-Encoding')
        if encoding:
            self.send_header('Content-Encoding', encoding)
        self.end_headers()
        if not head:
            self.wfile.write(body)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    Handler.root = os.path.realpath(sys.argv[1])
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    with http.server.ThreadingHTTPServer(('127.0.0.1', port), Handler) as server:
        print(f'Orrivale: http://127.0.0.1:{server.server_address[1]}/ (serving {Handler.root})', flush=True)
        server.serve_forever()


if __name__ == '__main__':
    main()

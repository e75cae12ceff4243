// What the browser tests and the web bench share: a static server for the build folder,
// Debian's Chromium started headless through puppeteer-core, and helpers that read the
// game's state and drive its pointer the way a player does.
import {spawnSync} from 'node:child_process';
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.svg': 'image/svg+xml', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.otf': 'font/otf', '.ogg': 'audio/ogg',
};
const HASHED = /\.[0-9a-f]{12}\.[a-z0-9]+$/;

// Serves a laid-out folder (dist/ or dev/) on 127.0.0.1 as a real host would: the .br or
// .gz copy beside a file when the browser accepts it (gzip made on the fly where there is
// none), hashed files cacheable for ever, the page and the worker asked again each visit.
// The address carries a country with no consent screen, so a fresh profile opens on the
// daily bonus and then the game, whatever the machine's locale.
export async function serve(dir, {isolated = false, query = '?country=US'} = {}) {
  const cache = new Map();
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    const rel = decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname);
    const file = path.join(dir, path.normalize(rel).replace(/^(\.\.[/\\])+/, ''));
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end('not found');
      return;
    }
    const type = TYPES[path.extname(file)] || 'application/octet-stream';
    const accept = req.headers['accept-encoding'] || '';
    const headers = {'Content-Type': type, 'Vary': 'Accept-Encoding',
      'Cache-Control': HASHED.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache'};
    // Cross-origin isolated, the page's clock is fine enough (5 us, not 100 us) to time a
    // frame's work.
    if (isolated) Object.assign(headers, {'Cross-Origin-Opener-Policy': 'same-origin',
      'Cross-Origin-Embedder-Policy': 'require-corp'});
    let body;
    if (/\bbr\b/.test(accept) && fs.existsSync(file + '.br')) {
      body = fs.readFileSync(file + '.br');
      headers['Content-Encoding'] = 'br';
    } else if (/\bgzip\b/.test(accept)) {
      const key = file + ':' + fs.statSync(file).mtimeMs;
      if (!cache.has(key)) {
        cache.set(key, fs.existsSync(file + '.gz') ? fs.readFileSync(file + '.gz')
          : zlib.gzipSync(fs.readFileSync(file), {level: 6}));
      }
      body = cache.get(key);
      headers['Content-Encoding'] = 'gzip';
    } else {
      body = fs.readFileSync(file);
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return {url: `http://127.0.0.1:${server.address().port}/${query}`, close: () => server.close()};
}

const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

// Whether Chromium's sandbox starts here, asked of the browser once per run: it refuses to as
// root, and as another user where user namespaces are off and no setuid helper
// (chromium-sandbox) is installed ("No usable sandbox!"). Without it the browser runs with
// --no-sandbox, as it would have to anyway.
let sandboxStarts;
function sandboxWorks() {
  if (sandboxStarts === undefined) {
    const profile = tempProfile('sandbox-probe');
    const probe = spawnSync(chromium, ['--headless', `--user-data-dir=${profile}`, '--dump-dom',
      'about:blank'], {encoding: 'utf8', timeout: 60000});
    fs.rmSync(profile, {recursive: true, force: true});
    sandboxStarts = probe.status === 0;
    if (!sandboxStarts) {
      const line = (probe.stderr || String(probe.error || '')).split('\n')
        .find((l) => /sandbox/i.test(l)) || `exit ${probe.status}`;
      // Its first sentence, without Chromium's log prefix.
      const why = line.replace(/^\[[^\]]*\]\s*/, '').split(/(?<=[.!])\s/)[0].trim();
      console.log(`Chromium's sandbox does not start here (${why}): using --no-sandbox`);
    }
  }
  return sandboxStarts;
}

export async function launch(profileDir) {
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader',
    '--autoplay-policy=no-user-gesture-required', '--window-size=540,960', '--mute-audio'];
  if (!sandboxWorks()) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, args,
    userDataDir: profileDir, defaultViewport: {width: 540, height: 960}, protocolTimeout: 60000,
  });
  open.add(browser);
  browser.on('disconnected', () => open.delete(browser));
  return browser;
}

// Browsers a failed case left open: closed before the run exits, or their processes outlive it.
const open = new Set();
export async function closeAll() {
  await Promise.all([...open].map((b) => b.close().catch(() => b.process()?.kill('SIGKILL'))));
}

export function tempProfile(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `orrivale-${name}-`));
}

// Collects the page's console and errors so tests can look for the game's log lines.
export function watch(page) {
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('PAGEERROR ' + e.message));
  return log;
}

export async function state(page) {
  return page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._orrivale_debug_state())));
}

export async function waitFor(page, predicate, what, timeout = 15000, ...args) {
  try {
    await page.waitForFunction(predicate, {timeout, polling: 50}, ...args);
  } catch (e) {
    throw new Error(`timed out waiting for ${what}`);
  }
}

export async function waitFirstFrame(page, timeout = 20000) {
  await waitFor(page, () => window.orrivaleFirstFrameAt !== undefined, 'the first frame', timeout);
}

// Waits until the game offers a legal move (no sequence running) and answers its state. On
// the way it claims the daily bonus with a tap, as a player reaching the board would.
export async function waitMove(page, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    const s = await state(page);
    if (s.move && !s.busy) return s;
    if (s.claim) {
      const off = await canvasOffset(page);
      await page.mouse.click(off.x + s.claim[0], off.y + s.claim[1]);
    }
    if (Date.now() > end) throw new Error('timed out waiting for a legal move');
    await new Promise((ok) => setTimeout(ok, 100));
  }
}

export async function tapToStart(page) {
  await waitFor(page, () => !document.getElementById('start').hidden, 'the start screen');
  await page.mouse.click(270, 700);
  await waitFor(page, () => document.getElementById('start').hidden, 'the start screen to close');
}

async function canvasOffset(page) {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return {x: r.left, y: r.top};
  });
}

function steps(from, to, n) {
  const out = [];
  for (let i = 1; i <= n; ++i) out.push([from[0] + (to[0] - from[0]) * i / n, from[1] + (to[1] - from[1]) * i / n]);
  return out;
}

// Drags the suggested block to its cell with the mouse or a finger, like a player: press
// on the tray block, move in steps, release over the cell. `midway` runs half-way through.
export async function dragMove(page, {touch = false, midway = null, frames = 14} = {}) {
  const s = await waitMove(page);
  const off = await canvasOffset(page);
  const at = (p) => [off.x + p[0], off.y + p[1]];
  const cdp = touch ? await page.createCDPSession() : null;
  const press = at(s.move.press);
  const down = async (p) => touch
    ? cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: p[0], y: p[1], id: 1}]})
    : (await page.mouse.move(p[0], p[1]), page.mouse.down());
  const move = (p) => touch
    ? cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [{x: p[0], y: p[1], id: 1}]})
    : page.mouse.move(p[0], p[1]);
  const up = (p) => touch
    ? cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []})
    : page.mouse.up();
  const frame = () => page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => ok())));
  await down(press);
  await frame();
  // The lifted block holds the pointer a little off its centre: ask where the drop point is
  // now that it is held.
  let target = at((await state(page)).move?.over || s.move.over);
  let path = steps(press, target, frames);
  for (let i = 0; i < path.length; ++i) {
    if (midway && i === Math.floor(path.length / 2)) {
      await midway();
      const o2 = await canvasOffset(page);
      const now = await state(page);
      // The board moved under the pointer: aim again at the same cell in the new layout.
      if (now.move && now.move.x === s.move.x && now.move.y === s.move.y) {
        target = [o2.x + now.move.over[0], o2.y + now.move.over[1]];
      }
      path = path.slice(0, i).concat(steps(path[i - 1] || press, target, path.length - i));
    }
    await move(path[i]);
    await frame();
  }
  await up(target);
  await frame();
  if (cdp) await cdp.detach();
  return s;
}

// The page's picture, measured inside the page (no image library needed here): the share of
// pixels that are not near-black, the number of distinct coarse colours, and the mean colour.
export async function pictureStats(page, file) {
  const png = await page.screenshot({type: 'png'});
  if (file) fs.writeFileSync(file, png);
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const d = ctx.getImageData(0, 0, c.width, c.height).data;
    let lit = 0, r = 0, g = 0, b = 0;
    const colours = new Set();
    for (let i = 0; i < d.length; i += 16) {
      if (d[i] + d[i + 1] + d[i + 2] > 24) ++lit;
      r += d[i]; g += d[i + 1]; b += d[i + 2];
      colours.add((d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | (d[i + 2] >> 4));
    }
    const n = d.length / 16;
    return {lit: lit / n, colours: colours.size, mean: [r / n, g / n, b / n], w: c.width, h: c.height};
  }, png.toString('base64'));
}

export async function nextFrames(page, n) {
  await page.evaluate((k) => new Promise((ok) => {
    const step = () => (--k <= 0 ? ok() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), n);
}

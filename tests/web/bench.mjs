// Figures of the browser build, beside the desktop's: what an English player's first load
// sends over the wire (served from dist/ by the project's own static host, with its
// precompressed files), the first drawn frame on loopback and on throttled fast and slow 4G
// links (Chromium's network emulation), whether a second visit starts offline, console errors
// on a clean load, the busiest board frame's own work (the board-clear burst of bench_effects,
// built for both) and heap allocations per steady frame.
// Usage: node bench.mjs WEB_BUILD_DIR NATIVE_BUILD_DIR
import fs from 'node:fs';
import path from 'node:path';
import {execFileSync, spawn} from 'node:child_process';
import {serve, launch, tempProfile, watch, waitFor, waitFirstFrame, waitMove, tapToStart, nextFrames} from './harness.mjs';

const web = path.resolve(process.argv[2] || 'build-web');
const native = path.resolve(process.argv[3] || 'build');
const dist = path.join(web, 'dist');
const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const MB = 1000 * 1000;
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// BENCH_ONLY=effects runs only the busiest-frame figures (the two bench_effects builds).
const effectsOnly = process.env.BENCH_ONLY === 'effects';
if (!effectsOnly) {
console.log('== shipped files (dist/): raw, brotli, gzip ==');
for (const f of fs.readdirSync(dist).filter((n) => !/\.(br|gz)$/.test(n)).sort()) {
  const size = (n) => (fs.existsSync(path.join(dist, n)) ? fs.statSync(path.join(dist, n)).size : NaN);
  console.log(`${f.padEnd(44)} ${(size(f) / MB).toFixed(3).padStart(7)} MB  br ${(size(f + '.br') / MB).toFixed(3).padStart(6)}  gz ${(size(f + '.gz') / MB).toFixed(3).padStart(6)}`);
}

const host = spawn('python3', [path.join(repo, 'scripts/serve-dist.py'), dist, '0'], {stdio: ['ignore', 'pipe', 'ignore']});
const base = await new Promise((ok) => host.stdout.on('data', (d) => {
  const m = String(d).match(/http:\/\/127\.0\.0\.1:\d+\//);
  if (m) ok(m[0] + '?country=US&lang=EN');
}));

// One visit in a fresh profile: bytes on the wire (every response's encoded length, the
// worker's own copies included) until the offline copy is made, and the first frame.
const links = {
  loopback: null,
  'fast 4G (9 Mbps, 40 ms)': {latency: 40, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8},
  'slow 4G (1.6 Mbps, 150 ms)': {latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8},
};
async function visit(link, {offlineAfter = false} = {}) {
  const browser = await launch(tempProfile('bench'));
  const page = await browser.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(e.message));
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  let bytes = 0;
  const seen = new Set();
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; seen.add(e.requestId); });
  // The service worker's own requests are seen on its target.
  browser.on('targetcreated', async (t) => {
    if (t.type() !== 'service_worker') return;
    const s = await t.createCDPSession().catch(() => null);
    if (!s) return;
    await s.send('Network.enable').catch(() => {});
    s.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  });
  if (link) await cdp.send('Network.emulateNetworkConditions', {offline: false, ...link});
  await page.goto(base, {waitUntil: 'load'});
  await waitFirstFrame(page, 120000);
  const first = await page.evaluate(() => window.orrivaleFirstFrameAt);
  // Where the time went: each download's end, the compiled program, the script started
  // (program and data both here), main entered.
  const steps = await page.evaluate(() => {
    const out = {};
    for (const e of performance.getEntriesByType('resource')) {
      const m = e.name.match(/\.(wasm|data|js)$/);
      if (m) out[m[1]] = e.responseEnd;
    }
    for (const m of performance.getEntriesByType('mark'))
      if (m.name.startsWith('orrivale-')) out[m.name.slice(9)] = m.startTime;
    return out;
  });
  // What arrived before the first frame, from the page's own timings (the counter above
  // runs on while the first frame is being waited for).
  const beforeFirst = await page.evaluate((t) => performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
    .filter((e) => e.responseEnd <= t).reduce((n, e) => n + e.transferSize, 0), first);
  await waitFor(page, () => navigator.serviceWorker && navigator.serviceWorker.controller !== null, 'the offline copy', 120000);
  await new Promise((ok) => setTimeout(ok, 1500));  // anything else the first screens ask for
  const out = {first, bytes, beforeFirst, steps, errors: [...errors]};
  if (offlineAfter) {
    await page.setOfflineMode(true);
    await page.reload({waitUntil: 'load'});
    try {
      await waitFirstFrame(page, 30000);
      out.offline = await page.evaluate(() => window.orrivaleFirstFrameAt);
      out.offlineRetry = !(await page.$eval('#error', (e) => e.hidden));
    } catch (e) {
      out.offline = NaN;
    }
  }
  await browser.close();
  return out;
}

const timeline = (t) => ['js', 'data', 'wasm', 'compiled', 'script', 'main']
  .map((k) => `${k} ${Number.isFinite(t[k]) ? t[k].toFixed(0) : '?'}`).join(', ') + ' ms';

console.log('\n== first visit, English, fresh profile, served by scripts/serve-dist.py ==');
const loop = [];
for (let i = 0; i < 3; ++i) loop.push(await visit(null, {offlineAfter: i === 0}));
console.log(`first load on the wire: ${(loop[0].bytes / MB).toFixed(2)} MB, of which ${(loop[0].beforeFirst / MB).toFixed(2)} MB before the first frame (the rest: sounds, icons, offline copy; the music comes when the game first plays it)  [goal <= 2.5 MB]`);
console.log(`  loopback, first run: ${timeline(loop[0].steps)}`);
console.log(`first frame, loopback: median ${median(loop.map((v) => v.first)).toFixed(0)} ms (runs ${loop.map((v) => v.first.toFixed(0)).join(', ')})`);
for (const [name, link] of Object.entries(links).slice(1)) {
  const v = await visit(link);
  const goal = /fast/.test(name) ? 2500 : 8000;
  console.log(`first frame, ${name}: ${v.first.toFixed(0)} ms  [goal <= ${goal} ms]  (${(v.bytes / MB).toFixed(2)} MB)`);
  console.log(`  ${timeline(v.steps)}`);
}
console.log(`second visit offline: ${Number.isFinite(loop[0].offline) && !loop[0].offlineRetry ? `first frame after ${loop[0].offline.toFixed(0)} ms` : 'did not start'}  [goal: starts]`);
const errs = loop.flatMap((v) => v.errors);
console.log(`console errors on a clean load: ${loop[0].errors.length} (all runs: ${errs.length})  [goal 0]${errs.length ? '\n  ' + [...new Set(errs)].join('\n  ') : ''}`);
host.kill();
}

// The allocation count on the developer build's page (its counting operator new); frame
// timings on an isolated page.
const dev = effectsOnly ? null : await serve(path.join(web, 'dev'));
const isolated = await serve(web, {isolated: true, query: ''});

if (!effectsOnly) {
console.log('\n== heap allocations per steady frame in the browser (the board, nothing moving) ==');
{
  const browser = await launch(tempProfile('bench'));
  const page = await browser.newPage();
  await page.goto(dev.url, {waitUntil: 'load'});
  await waitFirstFrame(page);
  await tapToStart(page);
  await waitMove(page);
  await nextFrames(page, 120);
  const r = await page.evaluate(async () => {
    const frames = 300;
    const a0 = Module._orrivale_debug_allocations();
    await new Promise((ok) => { let k = frames; const f = () => (--k <= 0 ? ok() : requestAnimationFrame(f)); requestAnimationFrame(f); });
    return {frames, allocs: Module._orrivale_debug_allocations() - a0};
  });
  console.log(`heap allocations per steady frame: ${(r.allocs / r.frames).toFixed(2)} over ${r.frames} frames  [goal 0]`);
  await browser.close();
}

console.log('\n== redraws per second at rest in the browser (the board, no input for 30 s) ==');
{
  const browser = await launch(tempProfile('bench'));
  const page = await browser.newPage();
  await page.goto(dev.url, {waitUntil: 'load'});
  await waitFirstFrame(page);
  await tapToStart(page);
  await waitMove(page);
  const lastInput = Date.now();
  const read = () => page.evaluate(() => {
    const s = JSON.parse(Module.UTF8ToString(Module._orrivale_debug_state()));
    return {drawn: s.drawn, run: s.run};
  });
  // Right after the last input the ambient twinkles still step; then everything rests.
  const early0 = await read();
  await new Promise((ok) => setTimeout(ok, 5000));
  const early1 = await read();
  await new Promise((ok) => setTimeout(ok, Math.max(0, lastInput + 32000 - Date.now())));
  const a = await read();
  await new Promise((ok) => setTimeout(ok, 10000));
  const b = await read();
  console.log(`first 5 s after the last input: ${((early1.drawn - early0.drawn) / 5).toFixed(1)} redraws/s, ${((early1.run - early0.run) / 5).toFixed(1)} frames run/s`);
  console.log(`at rest (32-42 s after it): ${((b.drawn - a.drawn) / 10).toFixed(1)} redraws/s, ${((b.run - a.run) / 10).toFixed(1)} frames run/s  [goal 0 redraws]`);
  await browser.close();
}
}

// The summary lines bench_effects prints, both builds.
function figures(text) {
  const num = (re) => { const m = text.match(re); return m ? parseFloat(m[1]) : NaN; };
  return {
    start: num(/start frame[^:]*: median ([0-9.]+) ms/),
    busy: num(/busy frames after it: median ([0-9.]+) ms/),
    worst: num(/busy frames after it: median [0-9.]+ ms, worst ([0-9.]+) ms/),
    allocs: num(/heap allocations per busy frame[^:]*: ([0-9.]+)/),
  };
}

console.log('\n== busiest board frame (bench_effects: the continue\'s board clear burst) ==');
// The ratio means something only between builds at one optimisation level.
const buildType = (dir) => {
  try {
    return (fs.readFileSync(path.join(dir, 'CMakeCache.txt'), 'utf8').match(/^CMAKE_BUILD_TYPE:STRING=(.*)$/m) || [])[1] || '?';
  } catch (e) {
    return '?';
  }
};
const levels = [buildType(native), buildType(web)];
console.log(`builds: native ${levels[0]}, browser ${levels[1]}${levels[0] === levels[1] ? ' (one optimisation level)' : '  [not one level: the ratio compares unlike builds]'}`);
let nativeText = '';
try {
  nativeText = execFileSync(path.join(native, 'bench/bench_effects'), ['--benchmark_filter=^$'],
    {encoding: 'utf8', env: {...process.env, SDL_AUDIODRIVER: 'dummy'}, stdio: ['ignore', 'pipe', 'ignore']});
} catch (e) {
  nativeText = (e.stdout || '').toString();
}
fs.writeFileSync(path.join(web, 'bench_effects.html'),
  '<!doctype html><meta charset="utf-8"><script>var Module={arguments:["--benchmark_filter=^$"],' +
  'print:function(t){console.log(t)},printErr:function(t){console.log(t)}};</script>' +
  '<script src="bench_effects.js"></script>');
const browser = await launch(tempProfile('bench'));
const page = await browser.newPage();
const log = watch(page);
await page.goto(isolated.url + 'bench_effects.html');
// The program's last line ends the run (main returning leaves the page's runtime alive).
for (let t = 0; t < 480 && !log.some((l) => l.startsWith('heap allocations per start frame')); ++t)
  await new Promise((ok) => setTimeout(ok, 500));
await browser.close();
dev?.close();
isolated.close();
const n = figures(nativeText), w = figures(log.join('\n'));
const row = (label, a, b) => console.log(`${label.padEnd(34)} native ${a.toFixed(3).padStart(7)}  browser ${b.toFixed(3).padStart(7)}  ratio ${(b / a).toFixed(2)}`);
row('start frame, median ms', n.start, w.start);
row('busy frames, median ms', n.busy, w.busy);
row('busy frames, worst ms', n.worst, w.worst);
console.log(`busiest frame's own work, browser / native: ${(w.worst / n.worst).toFixed(2)} (worst), ${(w.busy / n.busy).toFixed(2)} (median)  [goal <= 1.3]`);
const slowest = (text) => (text.match(/slowest busy frames[^\n]*/) || ['slowest busy frames: ?'])[0];
console.log(`native  ${slowest(nativeText)}`);
console.log(`browser ${slowest(log.join('\n'))}`);
console.log(`heap allocations per busy frame: native ${n.allocs.toFixed(2)}, browser ${w.allocs.toFixed(2)}  [goal 0]`);
const opens = (text) => (text.match(/font opens during the bursts[^\n]*/) || ['font opens: ?'])[0];
console.log(`native  ${opens(nativeText)}`);
console.log(`browser ${opens(log.join('\n'))}`);

// Figures of the browser build, beside the desktop's: the download (wasm + js + data,
// gzipped), the first frame after load in headless Chromium, the busiest board frame's own
// work (the board-clear burst of bench_effects, built for both) and heap allocations per
// steady frame. Usage: node bench.mjs WEB_BUILD_DIR NATIVE_BUILD_DIR
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {execFileSync} from 'node:child_process';
import {serve, launch, tempProfile, watch, waitFirstFrame, waitMove, tapToStart, nextFrames} from './harness.mjs';

const web = path.resolve(process.argv[2] || 'build-web');
const native = path.resolve(process.argv[3] || 'build');
const MB = 1024 * 1024;
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

console.log('== download: orrivale.wasm + .js + .data, gzip -9 ==');
let total = 0;
for (const f of ['orrivale.wasm', 'orrivale.js', 'orrivale.data']) {
  const raw = fs.readFileSync(path.join(web, f));
  const gz = zlib.gzipSync(raw, {level: 9}).length;
  total += gz;
  console.log(`${f.padEnd(14)} ${(raw.length / MB).toFixed(2).padStart(7)} MB  -> ${(gz / MB).toFixed(2).padStart(6)} MB gzipped`);
}
console.log(`total ${(total / MB).toFixed(2)} MB gzipped  [goal <= 8 MB]`);

// First frames as a plain host serves the players' page; the allocation count on the
// developer build's page (its counting operator new); frame timings on an isolated page.
const srv = await serve(web);
const dev = await serve(web, {page: 'orrivale-dev.html'});
const isolated = await serve(web, {isolated: true, query: ''});

console.log('\n== first frame after load, headless Chromium, fresh profile each time ==');
const firsts = [];
for (let i = 0; i < 3; ++i) {
  const browser = await launch(tempProfile('bench'));
  const page = await browser.newPage();
  await page.goto(srv.url, {waitUntil: 'load'});
  await waitFirstFrame(page);
  firsts.push(await page.evaluate(() => window.orrivaleFirstFrameAt));
  await browser.close();
}
console.log(`first frame: median ${median(firsts).toFixed(0)} ms (runs ${firsts.map((t) => t.toFixed(0)).join(', ')})  [goal < 1500 ms]`);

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
srv.close();
dev.close();
isolated.close();
const n = figures(nativeText), w = figures(log.join('\n'));
const row = (label, a, b) => console.log(`${label.padEnd(34)} native ${a.toFixed(3).padStart(7)}  browser ${b.toFixed(3).padStart(7)}  ratio ${(b / a).toFixed(2)}`);
row('start frame, median ms', n.start, w.start);
row('busy frames, median ms', n.busy, w.busy);
row('busy frames, worst ms', n.worst, w.worst);
console.log(`busiest frame's own work, browser / native: ${(w.worst / n.worst).toFixed(2)} (worst), ${(w.busy / n.busy).toFixed(2)} (median)  [goal <= 2]`);
const slowest = (text) => (text.match(/slowest busy frames[^\n]*/) || ['slowest busy frames: ?'])[0];
console.log(`native  ${slowest(nativeText)}`);
console.log(`browser ${slowest(log.join('\n'))}`);
console.log(`heap allocations per busy frame: native ${n.allocs.toFixed(2)}, browser ${w.allocs.toFixed(2)}  [goal 0]`);

// The browser build's rules and the desktop's give the same verdict on the same replays: games
// recorded by the desktop simulator and edited copies of each
// (score raised, a move moved, a move added, a continue removed, cut short, garbage). The
// browser build's simulator (the same model compiled to WebAssembly) runs under node on the
// host's files. Usage: node replays.mjs WEB_BUILD DESKTOP_BUILD. Exits non-zero on a mismatch.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {spawnSync} from 'node:child_process';

const web = path.resolve(process.argv[2] || 'build-web');
const desktop = path.resolve(process.argv[3] || 'build');
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..', '..');
const res = path.join(root, 'resources');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'orrivale-replays-'));

function run(cmd, args) {
  const r = spawnSync(cmd, args, {encoding: 'utf8', timeout: 120000});
  return {code: r.status, out: (r.stdout || '').trim()};
}
const onDesktop = (file) => run(path.join(desktop, 'tools', 'orrivale-sim'), ['verify', file]);
// Node 18+ fetch cannot load a file path; the module then reads the wasm from disk.
const inBrowserBuild = (file) => run(process.execPath, ['--no-experimental-fetch',
  path.join(web, 'orrivale-sim.js'), '--res-dir', res, 'verify', file]);

const games = path.join(work, 'games');
const rec = run(path.join(desktop, 'tools', 'orrivale-sim'),
  ['autoplay', '--games', '6', '--seed', '21', '--bot', 'greedy', '--record', games]);
if (rec.code !== 0) throw new Error('autoplay failed');

const files = [];
const put = (name, text) => {
  const f = path.join(work, name);
  fs.writeFileSync(f, text);
  files.push(f);
};
for (const name of fs.readdirSync(games).sort()) {
  const text = fs.readFileSync(path.join(games, name), 'utf8');
  files.push(path.join(games, name));
  const edit = (suffix, change) => {
    const copy = JSON.parse(text);
    if (change(copy) !== false) put(name.replace('.json', `-${suffix}.json`), JSON.stringify(copy));
  };
  edit('score', (r) => { r.score += 1; });
  edit('moved', (r) => {
    const i = r.moves.findIndex((m) => 'slot' in m);
    r.moves[i].x += 1;
  });
  edit('added', (r) => { r.moves.push({slot: 0, x: 0, y: 0}); });
  edit('continue', (r) => {
    const i = r.moves.findIndex((m) => 'continue' in m);
    if (i < 0) return false;
    r.moves.splice(i, 1);
  });
  put(name.replace('.json', '-cut.json'), text.slice(0, Math.floor(text.length / 2)));
}
put('garbage.json', '\u0001\u0002 not a replay');
put('version.json', JSON.stringify({version: 9, moves: []}));

let failures = 0;
let refused = 0;
for (const f of files) {
  const a = onDesktop(f);
  const b = inBrowserBuild(f);
  if (a.code !== 0) ++refused;
  const same = a.code === b.code && a.out === b.out;
  if (!same) {
    ++failures;
    console.log(`MISMATCH ${path.basename(f)}\n  desktop (${a.code}): ${a.out}\n  browser (${b.code}): ${b.out}`);
  }
}
fs.rmSync(work, {recursive: true, force: true});
console.log(`replays: ${files.length} checked in both builds, ${refused} refused, ${failures} mismatches`);
if (failures > 0 || refused === 0 || refused === files.length) process.exit(1);

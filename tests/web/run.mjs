// Browser tests of the web build in headless Chromium: the game draws, a drag scores, a
// reload resumes, and the faults a page meets (no storage, a full one, a failed download,
// a resize or rotation mid-drag, a hidden tab, two tabs) leave it playing with its progress
// whole. Usage: node run.mjs BUILD_DIR. Exits non-zero when a case fails.
import fs from 'node:fs';
import path from 'node:path';
import {serve, launch, tempProfile, watch, state, waitFor, waitFirstFrame, waitMove, tapToStart,
  dragMove, pictureStats, nextFrames, closeAll, canvasOffset} from './harness.mjs';

const dir = path.resolve(process.argv[2] || 'build-web');
const shots = path.join(dir, 'test-shots');
fs.mkdirSync(shots, {recursive: true});
// The developer build's page: the cases read the game through its read-outs.
const srv = await serve(dir, {page: 'orrivale-dev.html'});
const players = await serve(dir);
const cases = [];
const test = (name, fn) => cases.push({name, fn});
const check = (cond, what) => { if (!cond) throw new Error(what); };
const noPageErrors = (log) => {
  const bad = log.filter((l) => l.startsWith('PAGEERROR'));
  check(bad.length === 0, 'page errors: ' + bad.join(' | '));
};

// Opens the game in a page of browser and waits until it plays.
async function open(browser, query = '') {
  const page = await browser.newPage();
  const log = watch(page);
  await page.goto(srv.url + query, {waitUntil: 'load'});
  await waitFirstFrame(page);
  return {page, log};
}

// Drops the suggested block and waits until the board or the score changed.
async function placeOnce(page, opts = {}) {
  const before = await state(page);
  await dragMove(page, opts);
  await waitFor(page, (b) => {
    const s = JSON.parse(Module.UTF8ToString(Module._orrivale_debug_state()));
    return s.score !== b.score || JSON.stringify(s.board) !== JSON.stringify(b.board);
  }, 'the drop to land', 15000, before);
  return state(page);
}

// The first run teaches with three set boards (not stored): play through them.
async function finishTutorial(page) {
  for (let i = 0; i < 12 && (await waitMove(page, 20000)).tutorial !== 0; ++i) await placeOnce(page);
  check((await state(page)).tutorial === 0, 'the tutorial did not end');
}

// Places a block and waits until the score rose; answers the state after it.
async function placeAndScore(page, opts = {}) {
  const before = await state(page);
  await dragMove(page, opts);
  await waitFor(page, (b) => {
    const s = JSON.parse(Module.UTF8ToString(Module._orrivale_debug_state()));
    return s.score > b;
  }, 'the score to rise after a drop', 15000, before.score);
  return state(page);
}

// Taps the named button of the popup on top, where a player would.
async function tapButton(page, name) {
  const handle = await page.waitForFunction(
    (n) => JSON.parse(Module.ccall('orrivale_debug_button', 'string', ['string'], [n])),
    {timeout: 15000, polling: 50}, name);
  const p = await handle.jsonValue();
  const off = await canvasOffset(page);
  await page.mouse.click(off.x + p[0], off.y + p[1]);
}

async function settled(page) {
  await waitMove(page, 20000);
  // The copy to storage that follows the placement's save.
  await waitFor(page, () => !Module.orrivaleStorage.busy, 'the storage copy to finish');
  return state(page);
}

test('the page loads, draws the game and a mouse drag scores; a reload resumes it', async () => {
  const profile = tempProfile('play');
  let browser = await launch(profile);
  let {page, log} = await open(browser);
  check((await page.title()) === 'Orrivale', 'page title');
  await nextFrames(page, 10);
  await pictureStats(page, path.join(shots, 'first-frame.png'));
  await tapToStart(page);
  await waitMove(page);
  const pic = await pictureStats(page, path.join(shots, 'board.png'));
  // The night sky, the board and the HUD: many colours, lit all over, blue over red.
  check(pic.lit > 0.9 && pic.colours > 40, `picture looks blank: ${JSON.stringify(pic)}`);
  check(pic.mean[2] > pic.mean[0] * 1.5, `picture is not the night sky: ${JSON.stringify(pic)}`);
  const after = await placeAndScore(page);
  await finishTutorial(page);
  await placeAndScore(page);
  await placeAndScore(page);
  const saved = await settled(page);
  await pictureStats(page, path.join(shots, 'after-drag.png'));
  // A reload hides the page first: the game saves and copies then, as on going to the
  // background.
  await page.reload({waitUntil: 'load'});
  await waitFirstFrame(page);
  await waitMove(page);
  const back = await state(page);
  check(back.score === saved.score, `score after reload ${back.score}, saved ${saved.score}`);
  check(JSON.stringify(back.board) === JSON.stringify(saved.board),
    `board after reload differs:\n${back.board.join('\n')}\nsaved:\n${saved.board.join('\n')}`);
  check(after.score > 0, 'no score');
  noPageErrors(log);
  await browser.close();
  // A closed browser with the same profile still has it.
  browser = await launch(profile);
  ({page, log} = await open(browser));
  await waitMove(page);
  check((await state(page)).score === saved.score, 'score lost after closing the browser');
  await browser.close();
});

test('touch drags go through the same input path and score', async () => {
  const browser = await launch(tempProfile('touch'));
  const {page, log} = await open(browser);
  await tapToStart(page);
  await placeAndScore(page, {touch: true});
  noPageErrors(log);
  await browser.close();
});

test('the language comes from the browser', async () => {
  const browser = await launch(tempProfile('lang'));
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(navigator, 'languages', {get: () => ['de-DE', 'de']});
    Object.defineProperty(navigator, 'language', {get: () => 'de-DE'});
  });
  await page.goto(srv.url, {waitUntil: 'load'});
  await waitFirstFrame(page);
  const s = await state(page);
  check(s.lang === 'DE', `language ${s.lang}, expected DE`);
  await browser.close();
});

test('share uses the Web Share API, else the clipboard', async () => {
  const browser = await launch(tempProfile('share'));
  const {page} = await open(browser);
  const viaSheet = await page.evaluate(() => {
    window.shared = null;
    navigator.share = (d) => { window.shared = d; return Promise.resolve(); };
    return Module.ccall('orrivale_debug_share', 'number', ['string', 'string'], ['I scored 120', 'https://example.org/o']);
  });
  check(viaSheet === 1, 'share sheet not used');
  check((await page.evaluate(() => window.shared.text)) === 'I scored 120', 'share text');
  const viaClip = await page.evaluate(() => {
    delete navigator.share;
    Object.defineProperty(navigator, 'share', {value: undefined, configurable: true});
    window.copied = null;
    Object.defineProperty(navigator, 'clipboard', {value: {writeText: (t) => { window.copied = t; return Promise.resolve(); }}, configurable: true});
    return Module.ccall('orrivale_debug_share', 'number', ['string', 'string'], ['I scored 120', 'https://example.org/o']);
  });
  check(viaClip === 2, 'clipboard not used');
  check((await page.evaluate(() => window.copied)) === 'I scored 120 https://example.org/o', 'clipboard text');
  await browser.close();
});

test('without storage (private mode) the game says so, plays and logs', async () => {
  const browser = await launch(tempProfile('private'));
  const page = await browser.newPage();
  const log = watch(page);
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', {get: () => undefined, configurable: true});
  });
  await page.goto(srv.url, {waitUntil: 'load'});
  await waitFirstFrame(page);
  check(!(await page.$eval('#notice', (n) => n.hidden)), 'no notice about storage');
  await tapToStart(page);
  await placeAndScore(page);
  await page.evaluate(() => { Module._orrivale_web_page_hidden(1); Module._orrivale_web_page_hidden(0); });
  await nextFrames(page, 5);
  await placeAndScore(page);
  check(log.some((l) => l.includes('Storage: saved progress could not be read')), 'load failure not logged');
  check(log.some((l) => l.includes('Storage: progress could not be saved')), 'save failure not logged');
  noPageErrors(log);
  await browser.close();
});

test('a full storage is logged once, the game goes on and saves again later', async () => {
  const browser = await launch(tempProfile('full'));
  const {page, log} = await open(browser);
  await tapToStart(page);
  await page.evaluate(() => {
    window.realPut = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
  });
  await placeAndScore(page);
  await settled(page);
  // The game saves when the page is hidden (and the tutorial's end when it happens).
  await page.evaluate(() => { Module._orrivale_web_page_hidden(1); Module._orrivale_web_page_hidden(0); });
  await waitFor(page, () => JSON.parse(Module.UTF8ToString(Module._orrivale_debug_state())).storage === 0,
    'the failed copy');
  await placeAndScore(page);
  await page.evaluate(() => { Module._orrivale_web_page_hidden(1); Module._orrivale_web_page_hidden(0); });
  await nextFrames(page, 10);
  check(log.filter((l) => l.includes('Storage: progress could not be saved')).length === 1, 'failure not logged once');
  check(log.some((l) => l.includes('QuotaExceededError')), 'the reason is not in the log');
  await page.evaluate(() => { IDBObjectStore.prototype.put = window.realPut; });
  await page.evaluate(() => { Module._orrivale_web_page_hidden(1); Module._orrivale_web_page_hidden(0); });
  await waitFor(page, () => JSON.parse(Module.UTF8ToString(Module._orrivale_debug_state())).storage === 1,
    'a copy that succeeds again');
  check(log.some((l) => l.includes('Storage: progress is saved again')), 'recovery not logged');
  noPageErrors(log);
  await browser.close();
});

test('a browser killed without hiding the page keeps every placement stored within a second', async () => {
  const profile = tempProfile('killed');
  let browser = await launch(profile);
  let {page} = await open(browser);
  await tapToStart(page);
  await finishTutorial(page);
  await placeAndScore(page);
  const placed = await placeAndScore(page);
  await waitMove(page, 20000);
  const saved = await state(page);
  // No hide, no unload: the browser process is gone a second after the last change.
  await new Promise((ok) => setTimeout(ok, 1000));
  browser.process().kill('SIGKILL');
  await new Promise((ok) => setTimeout(ok, 300));
  browser = await launch(profile);
  ({page} = await open(browser));
  await waitMove(page);
  const back = await state(page);
  check(back.score === saved.score && placed.score > 0, `score after the kill ${back.score}, played ${saved.score}`);
  check(JSON.stringify(back.board) === JSON.stringify(saved.board), 'board after the kill differs');
  await browser.close();
});

test('a full storage shows a notice on the page', async () => {
  const browser = await launch(tempProfile('quota'));
  const {page, log} = await open(browser);
  await tapToStart(page);
  await page.evaluate(() => {
    IDBObjectStore.prototype.put = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
  });
  await placeAndScore(page);
  await page.evaluate(() => { Module._orrivale_web_page_hidden(1); Module._orrivale_web_page_hidden(0); });
  await waitFor(page, () => !document.getElementById('notice').hidden, 'the notice about a full storage');
  const text = await page.$eval('#notice', (n) => n.textContent);
  check(/Storage is full/.test(text), `notice: ${text}`);
  noPageErrors(log);
  await browser.close();
});

test('quitting in the browser says goodbye and plays on, with the progress stored', async () => {
  const browser = await launch(tempProfile('quit'));
  const {page, log} = await open(browser);
  await tapToStart(page);
  await finishTutorial(page);
  await placeAndScore(page);
  await waitMove(page, 20000);
  await page.keyboard.press('Escape');
  await nextFrames(page, 40);
  const f0 = (await state(page)).frame;
  await tapButton(page, 'BtnYes');
  await nextFrames(page, 40);
  const s = await state(page);
  check(s.frame > f0 + 20, 'the page stopped drawing');
  check(s.popup === 'UIPopupThanks', `the goodbye is not shown: ${s.popup}`);
  await tapButton(page, 'BtnPlayAgain');
  await nextFrames(page, 40);
  await placeAndScore(page);
  noPageErrors(log);
  await browser.close();
});

test('a failed data download shows a clear message, not a blank canvas', async () => {
  const browser = await launch(tempProfile('nodata'));
  const page = await browser.newPage();
  await page.setRequestInterception(true);
  page.on('request', (r) => (r.url().endsWith('.data') ? r.respond({status: 404, body: 'gone'}) : r.continue()));
  await page.goto(srv.url, {waitUntil: 'load'});
  await waitFor(page, () => !document.getElementById('error').hidden, 'the error message');
  const text = await page.$eval('#errortext', (e) => e.textContent);
  check(/could not be downloaded/.test(text), `message: ${text}`);
  check(await page.$eval('#canvas', (c) => c.hidden), 'the canvas is still shown');
  await pictureStats(page, path.join(shots, 'data-failed.png'));
  await browser.close();
});

test('resizing and rotating the window during a drag keeps the game whole', async () => {
  const browser = await launch(tempProfile('resize'));
  const {page, log} = await open(browser);
  await tapToStart(page);
  const before = await state(page);
  await dragMove(page, {midway: async () => {
    await page.setViewport({width: 960, height: 540});  // rotated
    await nextFrames(page, 3);
    await page.setViewport({width: 600, height: 1000});
    await nextFrames(page, 3);
  }});
  await waitMove(page, 20000);
  const after = await state(page);
  check(after.screen[0] * 16 <= after.screen[1] * 9 + 16, `game area is not portrait: ${after.screen}`);
  // The block landed (score up) or went back to the tray; either way the game plays on.
  check(after.score >= before.score, 'score went down');
  await placeAndScore(page);
  await pictureStats(page, path.join(shots, 'after-resize.png'));
  noPageErrors(log);
  await browser.close();
});

test('a tab hidden mid-animation saves, and plays on when shown again', async () => {
  const browser = await launch(tempProfile('hidden'));
  const {page, log} = await open(browser);
  await tapToStart(page);
  const before = await state(page);
  const stored = before.stored;
  await dragMove(page);
  // The player switches to another tab while the placement still animates: the game's tab
  // is hidden for real (no animation frames), as a phone going to the background.
  const other = await browser.newPage();
  await other.bringToFront();
  await waitFor(page, () => document.visibilityState === 'hidden', 'the tab to be hidden');
  await waitFor(page, (n) => JSON.parse(Module.UTF8ToString(Module._orrivale_debug_state())).stored > n,
    'the copy when hidden', 10000, stored);
  const f0 = (await state(page)).frame;
  await new Promise((ok) => setTimeout(ok, 1500));
  check((await state(page)).frame - f0 < 5, 'a hidden tab kept drawing');
  await page.bringToFront();
  await waitFor(page, () => document.visibilityState === 'visible', 'the tab to be shown');
  await waitMove(page, 20000);
  const after = await state(page);
  check(after.score > before.score, 'the placement did not count');
  await placeOnce(page);
  noPageErrors(log);
  await browser.close();
});

test('two tabs at once: the later save wins whole, the store is never torn', async () => {
  const profile = tempProfile('tabs');
  let browser = await launch(profile);
  // A background tab gets no frames: each is brought to the front to be played, which
  // hides the other (and so makes it save).
  const a = await open(browser);
  await tapToStart(a.page);
  await finishTutorial(a.page);
  const b = await open(browser);
  await tapToStart(b.page);
  await waitMove(b.page, 20000);
  await a.page.bringToFront();
  await placeAndScore(a.page);
  const sa = await settled(a.page);
  await b.page.bringToFront();
  await placeAndScore(b.page);
  await placeAndScore(b.page);
  // Both save over and over at once (a hide saves and copies), B last.
  for (let i = 0; i < 6; ++i) {
    await Promise.all([a.page, b.page].map((p) => p.evaluate(() => {
      Module._orrivale_web_page_hidden(1);
      Module._orrivale_web_page_hidden(0);
    })));
  }
  await b.page.evaluate(() => { Module._orrivale_web_page_hidden(1); Module._orrivale_web_page_hidden(0); });
  await waitFor(a.page, () => !Module.orrivaleStorage.busy, 'tab A idle');
  const sb = await settled(b.page);
  check(sa.score !== sb.score, 'both tabs have the same game');
  await browser.close();
  browser = await launch(profile);
  const c = await open(browser);
  await waitMove(c.page);
  const sc = await state(c.page);
  check(!c.log.some((l) => /unreadable|corrupt|malformed/i.test(l)), 'the store was damaged: ' + c.log.join(' | '));
  check(sc.score === sb.score && JSON.stringify(sc.board) === JSON.stringify(sb.board),
    `not the later tab's game: score ${sc.score} (a ${sa.score}, b ${sb.score})`);
  noPageErrors(a.log.concat(b.log, c.log));
  await browser.close();
});

test('the players\' build exports no read-outs, and plays', async () => {
  const exports = (f) => new Set(fs.readFileSync(path.join(dir, f), 'utf8').match(/_orrivale_debug_\w+/g) || []);
  const release = exports('orrivale.js'), dev = exports('orrivale-dev.js');
  check(release.size === 0, 'orrivale.js exports ' + [...release].join(', '));
  for (const f of ['_orrivale_debug_state', '_orrivale_debug_allocations', '_orrivale_debug_share'])
    check(dev.has(f), `orrivale-dev.js lacks ${f}`);
  const browser = await launch(tempProfile('players'));
  const page = await browser.newPage();
  const log = watch(page);
  await page.goto(players.url, {waitUntil: 'load'});
  await waitFirstFrame(page);
  check((await page.title()) === 'Orrivale', 'page title');
  const loaded = await page.evaluate(() => [...document.scripts].map((s) => s.src).filter((s) => /orrivale/.test(s)));
  check(loaded.length === 1 && loaded[0].endsWith('/orrivale.js'), 'the page loaded ' + loaded.join(', '));
  check(await page.evaluate(() => typeof Module._orrivale_debug_state === 'undefined' &&
    typeof Module._orrivale_debug_allocations === 'undefined'), 'read-outs reachable from the page');
  await tapToStart(page);
  await nextFrames(page, 30);
  const pic = await pictureStats(page);
  check(pic.lit > 0.9 && pic.colours > 40, `picture looks blank: ${JSON.stringify(pic)}`);
  noPageErrors(log);
  await browser.close();
});

// Cases are independent (each its own browser and profile): a few run at once.
let failed = 0;
const only = process.env.ONLY ? new RegExp(process.env.ONLY) : null;
const queue = cases.filter((c) => !only || only.test(c.name));
const workers = Math.max(1, Math.min(Number(process.env.WEB_TEST_JOBS || 3), queue.length));
await Promise.all(Array.from({length: workers}, async () => {
  for (let c = queue.shift(); c; c = queue.shift()) {
    const t0 = Date.now();
    try {
      await c.fn();
      console.log(`ok   ${c.name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
    } catch (e) {
      ++failed;
      console.log(`FAIL ${c.name}: ${e.message}`);
    }
  }
}));
await closeAll();
srv.close();
players.close();
console.log(failed ? `${failed} browser test(s) failed` : 'all browser tests passed');
process.exit(failed ? 1 : 0);

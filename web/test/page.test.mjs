// The page in a real browser (Debian's Chromium, headless): it draws the
// menu and a mission frame as the desktop build draws them, and on a
// phone-sized touch screen a player taps into level 1 of base 1, walks with
// the stick and fires; the coins outlive a reload and a killed browser, a
// hidden page holds the game and pauses it, a slow one keeps game time with
// the clock, and once loaded the page starts offline.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { inflateSync } from 'node:zlib';
import { launch, serve } from './chromium.mjs';

const root = path.resolve(import.meta.dirname, '../..');
const webBuild = path.resolve(root, process.env.VANTOR_WEB_BUILD ?? 'build-web');
const desktopProgram = path.resolve(root, process.env.VANTOR_DESKTOP_BUILD ?? 'build-desktop', 'vantor');
const shots = path.join(webBuild, 'test-shots');

let site, base, browser, profile;

before(async () => {
  assert.ok(existsSync(path.join(webBuild, 'index.html')), `no page in ${webBuild}: run make web`);
  mkdirSync(shots, { recursive: true });
  site = await serve(webBuild);
  base = site.base;
  profile = mkdtempSync(path.join(tmpdir(), 'vantor-chromium-'));
  browser = await launch(profile);
});

after(async () => {
  await browser?.close();
  site?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls the page's query until `check` returns something (or time runs out).
// A busy two-core machine draws a few frames a second at the phone's size,
// so every wait is on what the page shows, never on a fixed time.
async function until(page, what, check, ms = 60_000) {
  const end = Date.now() + ms;
  let last = null;
  while (Date.now() < end) {
    last = await page.evaluate(() => window.vantor && window.vantor.state());
    const found = last && check(last);
    if (found) return found;
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}; the page's state: ${JSON.stringify(last)}`);
}

// A button by its caption once the layout holds still (the same place in two
// frames: a panel sliding in moves between frames, not between two looks at
// one frame), in CSS pixels of the page.
async function button(page, caption) {
  let previous = null;
  return until(page, `a button '${caption}'`, (s) => {
    const cssWidth = s.cssWidth;
    const b = s.buttons.find((x) => x.caption === caption);
    if (previous && b && s.frames === previous.frames) return null;
    const steady = b && previous && previous.x === b.x && previous.y === b.y && s.width === previous.width;
    previous = b ? { ...b, width: s.width, frames: s.frames } : null;
    return steady ? { x: (b.x * cssWidth) / s.width, y: (b.y * cssWidth) / s.width } : null;
  });
}

const phone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };

// A quick tap (the finger down and up at once, often within one frame).
async function tap(page, caption) {
  const at = await button(page, caption);
  await page.touchscreen.tap(at.x, at.y);
}

async function open(page, viewport, url = base + 'index.html?nosw') {
  await page.emulate({ viewport, userAgent: viewport.isMobile ? 'Mozilla/5.0 (Linux; Android 14) Mobile' : 'Mozilla/5.0' });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url, { waitUntil: 'load' });
  await withCssWidth(page);
  return errors;
}

// The state with the canvas's CSS width, for turning canvas pixels into page points.
async function withCssWidth(page) {
  await page.evaluate(() => {
    const original = window.vantor.state;
    window.vantor.state = () => {
      const s = original();
      if (s) s.cssWidth = document.getElementById('canvas').getBoundingClientRect().width;
      return s;
    };
  });
}

// The page behind another tab for `ms` and back in front. Returns the state
// before and after, how long the page was hidden and how long it was in
// front meanwhile, in seconds, on the page's own clock. Each state is read
// just after a frame (the game's step is timed from the one before), so
// the game time between them can be no more than the time in front plus
// the one frame of 1/60 s a hidden page counts.
async function hideFor(page, ms) {
  const afterFrame = () => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve({
    state: window.vantor.state(), now: performance.now(), hidden: window.vantorHidden ? window.vantorHidden.for : 0 }))));
  await page.evaluate(() => {
    window.vantorHidden = { at: 0, for: 0 };
    document.addEventListener('visibilitychange', () => {
      const h = window.vantorHidden;
      if (document.hidden) h.at = performance.now();
      else h.for += performance.now() - h.at;
    });
  });
  const before = await afterFrame();
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden');
  await sleep(ms);
  await page.bringToFront();
  await other.close();
  await page.waitForFunction(() => document.visibilityState === 'visible');
  await until(page, 'frames again', (s) => s.frames > before.state.frames + 2);
  const back = await afterFrame();
  return { before: before.state, back: back.state, hidden: back.hidden / 1000, shown: (back.now - before.now - back.hidden) / 1000 };
}

// --- PNG reading, for comparing screenshots -------------------------------
function readPng(file) {
  const data = readFileSync(file);
  let offset = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const type = data.toString('latin1', offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, 'only 8-bit PNGs');
      channels = { 2: 3, 6: 4 }[body[9]];
      assert.ok(channels, 'only RGB and RGBA PNGs');
    }
    if (type === 'IDAT') idat.push(body);
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const v = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      out[y * stride + x] = (v + predictor) & 0xff;
    }
  }
  return { width, height, channels, pixels: out };
}

// Mean difference (0 to 255) of the RGB values in a rectangle of two images.
function difference(one, two, [x0, y0, x1, y1]) {
  let sum = 0, count = 0;
  for (let y = y0; y < y1; y++)
    for (let x = x0; x < x1; x++)
      for (let k = 0; k < 3; k++) {
        sum += Math.abs(one.pixels[(y * one.width + x) * one.channels + k] - two.pixels[(y * two.width + x) * two.channels + k]);
        count++;
      }
  return sum / count;
}

test('1280x720: the page draws the main menu as the desktop build draws it', async (t) => {
  const page = await browser.newPage();
  const errors = await open(page, { width: 1280, height: 720, deviceScaleFactor: 1 });
  await button(page, 'PLAY');
  const firstFrame = await page.evaluate(() => window.vantor.firstFrameMs);
  t.diagnostic(`first frame drawn ${Math.round(firstFrame)} ms after the page started`);
  const webShot = path.join(shots, 'menu-1280x720.png');
  await page.screenshot({ path: webShot });
  await page.close();
  assert.deepEqual(errors, []);

  if (!existsSync(desktopProgram)) {
    t.skip(`no desktop build (${desktopProgram}) to compare with`);
    return;
  }
  const dataDir = mkdtempSync(path.join(tmpdir(), 'vantor-desktop-'));
  const desktopShot = path.join(shots, 'menu-1280x720-desktop.png');
  const run = spawnSync(desktopProgram, ['--screenshot', desktopShot, '--seconds', '3', '--data-dir', dataDir],
    { encoding: 'utf8', timeout: 60_000, env: { ...process.env, DISPLAY: '' } });
  rmSync(dataDir, { recursive: true, force: true });
  assert.equal(run.status, 0, run.stderr);
  const web = readPng(webShot), desktop = readPng(desktopShot);
  assert.deepEqual([web.width, web.height], [desktop.width, desktop.height]);
  // The menu's panel and its buttons (the soldier beside them moves).
  const panel = difference(web, desktop, [0, 0, 470, 720]);
  t.diagnostic(`mean difference over the menu panel: ${panel.toFixed(2)} of 255`);
  assert.ok(panel < 12, `the page's menu differs from the desktop's by ${panel.toFixed(1)} of 255 on average`);
});

// Mean difference (0 to 255) of two pictures shrunk to an eighth of their
// size (a mean colour per 8 x 8 block), so a soldier a step further on or a
// renderer's rounding weighs little and a missing light, texture or panel
// a lot; with the share of blocks off by more than 32.
function blockDifference(one, two) {
  const k = 8, w = Math.floor(one.width / k), h = Math.floor(one.height / k);
  let sum = 0, off = 0;
  for (let by = 0; by < h; by++)
    for (let bx = 0; bx < w; bx++) {
      let worst = 0;
      for (let c = 0; c < 3; c++) {
        let a = 0, b = 0;
        for (let y = by * k; y < by * k + k; y++)
          for (let x = bx * k; x < bx * k + k; x++) {
            a += one.pixels[(y * one.width + x) * one.channels + c];
            b += two.pixels[(y * two.width + x) * two.channels + c];
          }
        const d = Math.abs(a - b) / (k * k);
        sum += d;
        worst = Math.max(worst, d);
      }
      if (worst > 32) off++;
    }
  return { mean: sum / (w * h * 3), off: off / (w * h) };
}

// The same taps at the same game times as a script gives the desktop build,
// and the frame at the same game time in the mission: level 1 of base 1 seen
// from where the player stands, its HUD and touch controls.
test('1280x720: level 1 of base 1 drawn as the desktop build draws it at the same game time', async (t) => {
  if (!existsSync(desktopProgram)) {
    t.skip(`no desktop build (${desktopProgram}) to compare with`);
    return;
  }
  const taps = [[3, 'PLAY', 'Canvas/MainMenu/Play'], [4, 'SELECT', 'Canvas/Modes/Base1/Deploy'],
    [5, '1', 'Canvas/Levels/Base1Panel/Level01/Button']];
  const shotAt = 7;
  const page = await browser.newPage();
  const errors = await open(page, { width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true });
  for (const [at, caption] of taps) {
    const where = await button(page, caption);
    await until(page, `game time ${at} s`, (s) => s.gameTime >= at);
    await page.touchscreen.tap(where.x, where.y);
  }
  const frame = await until(page, `the mission at ${shotAt} s`, (s) => s.gameTime >= shotAt && s);
  assert.equal(frame.scene, 'Jungle_Scene');
  const webShot = path.join(shots, 'mission-1280x720.png');
  await page.screenshot({ path: webShot });
  await page.close();
  assert.deepEqual(errors, []);

  const dir = mkdtempSync(path.join(tmpdir(), 'vantor-desktop-'));
  const script = path.join(dir, 'taps.txt');
  writeFileSync(script, taps.map(([at, , object]) => `${at} click ${object}\n`).join(''));
  const desktopShot = path.join(shots, 'mission-1280x720-desktop.png');
  const run = spawnSync(desktopProgram, ['--script', script, '--seconds', String(shotAt), '--screenshot', desktopShot,
    '--data-dir', path.join(dir, 'data'), '--log'], { encoding: 'utf8', timeout: 120_000, env: { ...process.env, DISPLAY: '' } });
  rmSync(dir, { recursive: true, force: true });
  assert.equal(run.status, 0, run.stderr);
  // The script plays on real time: a machine too slow to keep game time with it would miss a button.
  assert.match(run.stderr, /in scene "Jungle_Scene"/, `the desktop run did not reach the mission: ${run.stderr.slice(-2000)}`);
  const d = blockDifference(readPng(webShot), readPng(desktopShot));
  t.diagnostic(`the mission frame at ${frame.gameTime.toFixed(2)} s: mean block difference ${d.mean.toFixed(2)} of 255, ${(d.off * 100).toFixed(1)} % of blocks off`);
  assert.ok(d.mean < 6 && d.off < 0.05, `the page's mission frame differs from the desktop's: ${JSON.stringify(d)}`);
});

test('844x390 at 3 device pixels a point, touch: free coins kept across a hidden page and a reload', async (t) => {
  const page = await browser.newPage();
  const errors = await open(page, phone);
  const start = await until(page, 'the main menu', (s) => s.scene === 'MainMenu' && s);
  await until(page, 'the canvas at the page times its pixel ratio (2532 x 1170)', (s) => s.width === 2532 && s.height === 1170);
  await page.screenshot({ path: path.join(shots, 'menu-844x390.png') });

  // Coins that must outlive the page: the free coins' video, watched to its end, and saved.
  // The video loads half a second after the menu asks for it; a tap before that shows nothing.
  await until(page, 'the rewarded video loaded', (s) => s.videoReady);
  await tap(page, 'FREE COINS +500');
  const rewarded = await until(page, 'the free coins', (s) => s.coins > start.coins && s.buttons.some((b) => b.caption === 'PLAY') && s);
  await page.waitForFunction(() => !window.vantor.pending(), { timeout: 30_000 });

  // Hidden (another tab in front): no frames, so no game time. What passes
  // is the time the page was in front (and a frame of 1/60 s), whatever the
  // frame rate.
  const away = await hideFor(page, 3000);
  const passed = away.back.gameTime - away.before.gameTime;
  t.diagnostic(`hidden ${away.hidden.toFixed(2)} s: game time moved ${passed.toFixed(3)} s, the page was in front ${away.shown.toFixed(3)} s of it`);
  assert.ok(away.hidden >= 3, `hidden ${away.hidden} s`);
  assert.ok(passed <= away.shown + 1 / 60 + 0.005, `game time ran on while the page was hidden: ${passed.toFixed(3)} s in ${away.shown.toFixed(3)} s in front`);

  // The coins, stored in IndexedDB, come back after a reload.
  await page.reload({ waitUntil: 'load' });
  await withCssWidth(page);
  const again = await until(page, 'the main menu after the reload', (s) => s.scene === 'MainMenu' && s);
  assert.equal(again.coins, rewarded.coins, 'the coins after the reload');
  await page.close();
  assert.deepEqual(errors, []);
});

// A phone too slow for its frames: each frame's step is the time it took
// (the engine caps it at 1/3 s), so the game keeps pace with the clock
// instead of creeping on at 1/60 s a frame.
test('844x390: at a few frames a second the game time keeps pace with the clock', async (t) => {
  const page = await browser.newPage();
  const errors = await open(page, phone);
  await until(page, 'the main menu', (s) => s.scene === 'MainMenu' && s);
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 200 });
  // The game time and the clock just after each frame, for 4 s.
  const frames = await page.evaluate(() => new Promise((resolve) => {
    const seen = [];
    const frame = () => {
      seen.push({ now: performance.now() / 1000, gameTime: window.vantor.state().gameTime });
      if (seen.at(-1).now - seen[0].now < 4) requestAnimationFrame(frame);
      else resolve(seen);
    };
    requestAnimationFrame(frame);
  }));
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  const gaps = frames.slice(1).map((f, i) => f.now - frames[i].now);
  const due = gaps.reduce((sum, gap) => sum + Math.min(gap, 1 / 3), 0);
  const median = [...gaps].sort((a, b) => a - b)[Math.floor(gaps.length / 2)];
  const passed = frames.at(-1).gameTime - frames[0].gameTime, wall = frames.at(-1).now - frames[0].now;
  t.diagnostic(`${frames.length - 1} frames in ${wall.toFixed(2)} s: game time moved ${passed.toFixed(2)} s, the frames' times capped at 1/3 s make ${due.toFixed(2)} s`);
  assert.ok(median > 0.25, `frames not slow enough to tell (${gaps.length} in ${wall.toFixed(2)} s)`);
  assert.ok(passed > 0.8 * due, `game time ${passed.toFixed(2)} s where the frames' times make ${due.toFixed(2)} s`);
  await page.close();
  assert.deepEqual(errors, []);
});

test('844x390, touch: into level 1 of base 1, walk with the stick, fire, pause on return', async (t) => {
  const page = await browser.newPage();
  const errors = await open(page, phone);
  await until(page, 'the main menu', (s) => s.scene === 'MainMenu' && s);
  await tap(page, 'PLAY');    // the base selection
  await tap(page, 'SELECT');  // base 1's, the first
  await tap(page, '1');       // its first level
  const hud = await until(page, 'the mission with its HUD', (s) => s.scene !== 'MainMenu' && s.ammo >= 0 && s.buttons.some((b) => b.caption === 'FireRight') && s);
  await until(page, 'the mission under way', (s) => s.gameTime > hud.gameTime + 1.5);

  // Fingers as the touch screen reports them, each with its own id.
  const cdp = await page.createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  // The stick: a thumb lands on the left and pushes forward, and holds until the player has walked.
  const from = (await page.evaluate(() => window.vantor.state())).player;
  const distance = (s) => Math.hypot(s.player[0] - from[0], s.player[2] - from[2]);
  await touch('touchStart', [{ x: 150, y: 280, id: 1 }]);
  for (let i = 1; i <= 10; i++) await touch('touchMove', [{ x: 150, y: 280 - i * 8, id: 1 }]);
  const walked = await until(page, 'the player walking on the stick', (s) => distance(s) > 2 && s);
  await touch('touchEnd', []);
  t.diagnostic(`walked ${distance(walked).toFixed(2)} units on the stick`);
  await page.screenshot({ path: path.join(shots, 'mission-844x390.png') });

  // Fire: a finger held on the right fire button holds the player's fire.
  const fire = await button(page, 'FireRight');
  await touch('touchStart', [{ x: fire.x, y: fire.y, id: 2 }]);
  const firing = await until(page, 'the fire held', (s) => s.firing && s);
  await touch('touchEnd', []);
  await until(page, 'the fire let go', (s) => !s.firing);
  t.diagnostic(`magazine ${firing.ammo} while firing`);

  // Hidden and shown: the mission is paused when the player returns, and
  // no more game time passed than the page was in front.
  const away = await hideFor(page, 1000);
  await until(page, 'the pause screen', (s) => s.buttons.some((b) => b.caption === 'RESUME'));
  const passed = away.back.gameTime - away.before.gameTime;
  assert.ok(passed <= away.shown + 1 / 60 + 0.005, `game time ran on while the page was hidden: ${passed.toFixed(3)} s in ${away.shown.toFixed(3)} s in front`);
  await page.close();
  assert.deepEqual(errors, []);
});

// The page's own service worker keeps its files: after one visit it starts
// without network, and with network again a new version shows at once.
test('offline: once loaded, the page reaches its menu without network; back online, a new version is served', async () => {
  const own = await serve(webBuild);  // an origin of its own, so the worker is this test's alone
  const page = await browser.newPage();
  try {
    const errors = await open(page, { width: 1280, height: 720, deviceScaleFactor: 1 }, own.base + 'index.html');
    // The worker controls the page once it has cached every file.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60_000 });
    await button(page, 'PLAY');

    own.down = true;
    await page.setOfflineMode(true);
    const offline = await page.reload({ waitUntil: 'load' });
    assert.ok(offline.fromServiceWorker(), 'the page came from the service worker');
    await withCssWidth(page);
    await button(page, 'PLAY');

    own.down = false;
    own.changed = true;
    await page.setOfflineMode(false);
    await page.reload({ waitUntil: 'load' });
    assert.equal(await page.evaluate(() => document.querySelector('meta[name=vantor-version]')?.content), 'new',
      'the new version of the page, once online');
    await withCssWidth(page);
    await button(page, 'PLAY');
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
    own.close();
  }
});

// Coins saved are in IndexedDB before anything can take them: the whole
// browser killed at once (no closing, no unload) and started again on the
// same profile finds them.
test('844x390, touch: the free coins outlive the browser killed hard', async () => {
  const dir = mkdtempSync(path.join(tmpdir(), 'vantor-chromium-killed-'));
  let own = await launch(dir);
  try {
    let page = await own.newPage();
    await open(page, phone);
    const start = await until(page, 'the main menu', (s) => s.scene === 'MainMenu' && s);
    // The video loads half a second after the menu asks for it; a tap before that shows nothing.
  await until(page, 'the rewarded video loaded', (s) => s.videoReady);
  await tap(page, 'FREE COINS +500');
    const rewarded = await until(page, 'the free coins', (s) => s.coins > start.coins && s);
    await page.waitForFunction(() => !window.vantor.pending(), { timeout: 30_000 });

    // SIGKILL to the browser and every process it started (its process group).
    const browserProcess = own.process();
    const gone = new Promise((resolve) => browserProcess.once('exit', resolve));
    process.kill(-browserProcess.pid, 'SIGKILL');
    await gone;

    own = await launch(dir);
    page = await own.newPage();
    const errors = await open(page, phone);
    const again = await until(page, 'the main menu in the browser started again', (s) => s.scene === 'MainMenu' && s);
    assert.equal(again.coins, rewarded.coins, 'the coins after the browser was killed');
    assert.deepEqual(errors, []);
  } finally {
    await own.close().catch(() => {});
    rmSync(dir, { recursive: true, force: true });
  }
});

// The page in a real browser (Debian's Chromium, headless): it loads, draws
// the menu as the desktop build draws it, and on a phone-sized touch screen a
// player taps into level 1 of base 1, walks with the stick and fires; the
// coins outlive a reload, and a hidden page holds the game and pauses it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createReadStream, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

const root = path.resolve(import.meta.dirname, '../..');
const webBuild = path.resolve(root, process.env.VANTOR_WEB_BUILD ?? 'build-web');
const desktopProgram = path.resolve(root, process.env.VANTOR_DESKTOP_BUILD ?? 'build-desktop', 'vantor');
const shots = path.join(webBuild, 'test-shots');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png' };

let site, base, browser, profile;

function chromium() {
  for (const dir of (process.env.PATH ?? '').split(':')) {
    const file = path.join(dir, 'chromium');
    if (existsSync(file)) return file;
  }
  throw new Error('no chromium on PATH (scripts/install-deps.sh --web installs it)');
}

// build-web/ over HTTP on a port of its own. `down` makes it drop every
// request as a machine without network would; `changed` serves a page that
// differs from the build's (a new version of it).
async function serve() {
  const s = { down: false, changed: false };
  s.server = createServer((req, res) => {
    if (s.down) {
      req.socket.destroy();
      return;
    }
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(webBuild, name === '/' ? 'index.html' : name);
    if (!file.startsWith(webBuild) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream', 'Cache-Control': 'no-cache' });
    if (s.changed && path.basename(file) === 'index.html')
      res.end(readFileSync(file, 'utf8').replace('<head>', '<head><meta name="vantor-version" content="new">'));
    else createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => s.server.listen(0, '127.0.0.1', resolve));
  s.base = `http://127.0.0.1:${s.server.address().port}/`;
  s.close = () => {
    s.server.closeAllConnections();
    s.server.close();
  };
  return s;
}

// WebGL through Mesa's llvmpipe (ANGLE on EGL), the software renderer the
// desktop build draws with here: the pictures compare, and it is faster
// than the browser's own rasteriser on a busy machine.
const chromiumArgs = ['--headless', '--use-gl=angle', '--use-angle=gl-egl', '--ignore-gpu-blocklist',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--autoplay-policy=user-gesture-required',
  ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])];

function launch(userDataDir) {
  return puppeteer.launch({ executablePath: chromium(), headless: true, args: chromiumArgs, userDataDir, protocolTimeout: 120_000 });
}

before(async () => {
  assert.ok(existsSync(path.join(webBuild, 'index.html')), `no page in ${webBuild}: run make web`);
  mkdirSync(shots, { recursive: true });
  site = await serve();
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

// A button by its caption once the layout holds still (same place twice),
// in CSS pixels of the page.
async function button(page, caption) {
  let previous = null;
  return until(page, `a button '${caption}'`, (s) => {
    const cssWidth = s.cssWidth;
    const b = s.buttons.find((x) => x.caption === caption);
    const steady = b && previous && previous.x === b.x && previous.y === b.y && s.width === previous.width;
    previous = b ? { ...b, width: s.width } : null;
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

// The page behind another tab for `ms` and back in front. Returns the game
// time that passed and the real time the page was in front meanwhile, in
// seconds (the page's own clock: hidden is from its visibility events).
async function hideFor(page, ms) {
  const before = await page.evaluate(() => {
    window.vantorHidden = { at: 0, for: 0 };
    document.addEventListener('visibilitychange', () => {
      const h = window.vantorHidden;
      if (document.hidden) h.at = performance.now();
      else h.for += performance.now() - h.at;
    });
    return { state: window.vantor.state(), now: performance.now() };
  });
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden');
  await sleep(ms);
  await page.bringToFront();
  await other.close();
  await page.waitForFunction(() => document.visibilityState === 'visible');
  const back = await until(page, 'frames again', (s) => s.frames > before.state.frames + 2 && s);
  const { hidden, now } = await page.evaluate(() => ({ hidden: window.vantorHidden.for, now: performance.now() }));
  return { before: before.state, back, hidden: hidden / 1000, shown: (now - before.now - hidden) / 1000 };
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

test('844x390 at 3 device pixels a point, touch: free coins kept across a hidden page and a reload', async (t) => {
  const page = await browser.newPage();
  const errors = await open(page, phone);
  const start = await until(page, 'the main menu', (s) => s.scene === 'MainMenu' && s);
  await until(page, 'the canvas at the page times its pixel ratio (2532 x 1170)', (s) => s.width === 2532 && s.height === 1170);
  await page.screenshot({ path: path.join(shots, 'menu-844x390.png') });

  // Coins that must outlive the page: the free coins' video, watched to its end, and saved.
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
  assert.ok(passed <= away.shown + 0.05, `game time ran on while the page was hidden: ${passed.toFixed(3)} s in ${away.shown.toFixed(3)} s in front`);

  // The coins, stored in IndexedDB, come back after a reload.
  await page.reload({ waitUntil: 'load' });
  await withCssWidth(page);
  const again = await until(page, 'the main menu after the reload', (s) => s.scene === 'MainMenu' && s);
  assert.equal(again.coins, rewarded.coins, 'the coins after the reload');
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
  const paused = await until(page, 'the pause screen', (s) => s.buttons.some((b) => b.caption === 'RESUME') && s);
  const passed = paused.gameTime - away.before.gameTime;
  assert.ok(passed <= away.shown + 0.05, `game time ran on while the page was hidden: ${passed.toFixed(3)} s in ${away.shown.toFixed(3)} s in front`);
  await page.close();
  assert.deepEqual(errors, []);
});

// Frames a second in a mission, the page in headless Chromium beside the
// native desktop program, both drawing with Mesa's llvmpipe at 1280 x 720,
// without ads: the same taps into level 1 of base 1 at the same game times,
// then the median frame time of a stretch of the mission (the page's from
// the browser's frame times, at most 60 a second; the native program's from
// --bench-frames, as fast as it draws). Repetitions interleave the two; the
// medians of the repetitions and their ratio are printed.
//
//   node web/bench/page_frames.mjs [--reps N] [--seconds S]
//   (VANTOR_WEB_BUILD and VANTOR_DESKTOP_BUILD name the build folders)
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { launch, serve } from '../test/chromium.mjs';

const root = path.resolve(import.meta.dirname, '../..');
const webBuild = path.resolve(root, process.env.VANTOR_WEB_BUILD ?? 'build-web');
const desktopProgram = path.resolve(root, process.env.VANTOR_DESKTOP_BUILD ?? 'build-desktop', 'vantor');
const option = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? Number(process.argv[i + 1]) : fallback;
};
const reps = option('--reps', 5), seconds = option('--seconds', 4);
const taps = [[1, 'PLAY', 'Canvas/MainMenu/Play'], [1.5, 'SELECT', 'Canvas/Modes/Base1/Deploy'],
  [2, '1', 'Canvas/Levels/Base1Panel/Level01/Button']];
const settled = 3;  // game time by which the mission is under way
for (const file of [path.join(webBuild, 'index.html'), desktopProgram])
  if (!existsSync(file)) throw new Error(`no ${file}: make web, and the desktop build (make test-desktop builds it)`);

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The page at the browser's frame rate (60 a second at most).
const site = await serve(webBuild);
const profile = mkdtempSync(path.join(tmpdir(), 'vantor-bench-chromium-'));
const browser = await launch(profile);
process.on('exit', () => browser.process()?.kill('SIGKILL'));  // also when the run fails
const page = await browser.newPage();
await page.emulate({ viewport: { width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true }, userAgent: 'Mozilla/5.0' });
// No ads: the pause screen's interstitial would come up over RESUME at times.
await page.goto(site.base + 'index.html?nosw&args=--ads%20fill%3D0', { waitUntil: 'load' });
const state = () => page.evaluate(() => window.vantor.state());
async function until(check, what) {
  const end = Date.now() + 120_000;
  let s = null;
  while (Date.now() < end) {
    s = await state();
    if (s && check(s)) return s;
    await sleep(50);
  }
  throw new Error(`timed out waiting for ${what}; the page's state: ${JSON.stringify(s)}`);
}
for (const [at, caption] of taps) {
  const b = await until((s) => s.buttons.some((x) => x.caption === caption), caption);
  const where = b.buttons.find((x) => x.caption === caption);
  await until((s) => s.gameTime >= at, `game time ${at} s`);
  await page.touchscreen.tap(where.x, where.y);
}
await until((s) => s.gameTime >= settled && s.scene === 'Jungle_Scene', 'the mission');
const renderer = await page.evaluate(() => {
  const gl = document.getElementById('canvas').getContext('webgl2');
  return gl.getParameter(gl.getExtension('WEBGL_debug_renderer_info').UNMASKED_RENDERER_WEBGL);
});

// The native program: its frame median over a run of the mission (the
// splash and menus are the first 2 s of it), as fast as it draws.
function nativeFps() {
  const dir = mkdtempSync(path.join(tmpdir(), 'vantor-bench-desktop-'));
  writeFileSync(path.join(dir, 'taps.txt'), taps.map(([at, , object]) => `${at} click ${object}\n`).join(''));
  const run = spawnSync(desktopProgram, ['--script', path.join(dir, 'taps.txt'), '--bench-frames', '1000000', '--seconds', String(settled + 5 * seconds),
    '--data-dir', path.join(dir, 'data'), '--ads', 'fill=0', '--log'], { encoding: 'utf8', env: { ...process.env, DISPLAY: '' } });
  rmSync(dir, { recursive: true, force: true });
  const m = /frame median ([\d.]+) ms/.exec(run.stdout);
  if (run.status !== 0 || !m || !/in scene "Jungle_Scene"/.test(run.stderr)) throw new Error(`the desktop run failed: ${run.stderr.slice(-2000)}`);
  return 1000 / Number(m[1]);
}

// The page's frame median over `seconds`, from the browser's frame times.
const pageFps = () => page.evaluate((ms) => new Promise((resolve) => {
  const times = [];
  const frame = (t) => {
    times.push(t);
    if (t - times[0] < ms) requestAnimationFrame(frame);
    else {
      const gaps = times.slice(1).map((x, i) => x - times[i]).sort((a, b) => a - b);
      resolve(1000 / gaps[Math.floor(gaps.length / 2)]);
    }
  };
  requestAnimationFrame(frame);
}), seconds * 1000);

// The page hidden while the native program runs (a hidden page draws
// nothing), and its mission resumed after (it comes back paused).
const away = await browser.newPage();
await page.bringToFront();
async function resume() {
  await page.bringToFront();
  const s = await until((x) => x.buttons.some((b) => b.caption === 'RESUME'), 'the pause screen');
  const b = s.buttons.find((x) => x.caption === 'RESUME');
  await page.touchscreen.tap(b.x, b.y);
  const t = await until((x) => !x.buttons.some((b) => b.caption === 'RESUME'), 'the mission resumed');
  await until((x) => x.gameTime > t.gameTime + 0.5, 'game time again');
}

const web = [], native = [];
for (let i = 0; i < reps; i++) {
  if (i > 0) await resume();
  web.push(await pageFps());
  const s = await state();
  if (s.scene !== 'Jungle_Scene') throw new Error(`the page left the mission: ${s.scene}`);
  await away.bringToFront();
  native.push(nativeFps());
  console.log(`rep ${i + 1}: page ${web.at(-1).toFixed(1)} fps, native ${native.at(-1).toFixed(1)} fps, ` +
    `ratio ${(web.at(-1) / native.at(-1)).toFixed(2)}`);
}
await browser.close();
site.close();
rmSync(profile, { recursive: true, force: true });
console.log(`level 1 of base 1 at 1280x720 (${renderer}): page ${median(web).toFixed(1)} fps, native ${median(native).toFixed(1)} fps ` +
  `(medians of ${reps}); the page draws ${median(web.map((w, i) => w / native[i])).toFixed(2)} times the native rate ` +
  '(median of the interleaved pairs\' ratios)');

// Frames a second in a mission, the page in headless Chromium beside the
// native desktop program, both drawing with Mesa's llvmpipe at 1280 x 720:
// the same taps into level 1 of base 1 at the same game times, then the
// frames counted over a stretch of the mission. Repetitions interleave the
// two; the medians and their ratio are printed.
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
const taps = [[3, 'PLAY', 'Canvas/MainMenu/Play'], [4, 'SELECT', 'Canvas/Modes/Base1/Deploy'],
  [5, '1', 'Canvas/Levels/Base1Panel/Level01/Button']];
const settled = 7;  // game time by which the mission is under way
for (const file of [path.join(webBuild, 'index.html'), desktopProgram])
  if (!existsSync(file)) throw new Error(`no ${file}: make web, and the desktop build (make test-desktop builds it)`);

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The page at the browser's frame rate (60 a second at most).
const site = await serve(webBuild);
const profile = mkdtempSync(path.join(tmpdir(), 'vantor-bench-chromium-'));
const browser = await launch(profile);
const page = await browser.newPage();
await page.emulate({ viewport: { width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true }, userAgent: 'Mozilla/5.0' });
await page.goto(site.base + 'index.html?nosw', { waitUntil: 'load' });
const state = () => page.evaluate(() => window.vantor.state());
async function until(check) {
  for (;;) {
    const s = await state();
    if (s && check(s)) return s;
    await sleep(50);
  }
}
for (const [at, caption] of taps) {
  const b = await until((s) => s.buttons.some((x) => x.caption === caption));
  const where = b.buttons.find((x) => x.caption === caption);
  await until((s) => s.gameTime >= at);
  await page.touchscreen.tap(where.x, where.y);
}
await until((s) => s.gameTime >= settled && s.scene === 'Jungle_Scene');
const renderer = await page.evaluate(() => {
  const gl = document.getElementById('canvas').getContext('webgl2');
  return gl.getParameter(gl.getExtension('WEBGL_debug_renderer_info').UNMASKED_RENDERER_WEBGL);
});

// The native program: frames run between two game times of the same mission,
// from two runs that stop at either (it draws what it steps, at most 120 a second).
function nativeFrames(stop) {
  const dir = mkdtempSync(path.join(tmpdir(), 'vantor-bench-desktop-'));
  writeFileSync(path.join(dir, 'taps.txt'), taps.map(([at, , object]) => `${at} click ${object}\n`).join(''));
  const run = spawnSync(desktopProgram, ['--script', path.join(dir, 'taps.txt'), '--seconds', String(stop), '--data-dir', path.join(dir, 'data'), '--log'],
    { encoding: 'utf8', env: { ...process.env, DISPLAY: '' } });
  rmSync(dir, { recursive: true, force: true });
  const m = /stopped after (\d+) frames, ([\d.]+) s of game time, in scene "([^"]+)"/.exec(run.stderr + run.stdout);
  if (run.status !== 0 || !m || m[3] !== 'Jungle_Scene') throw new Error(`the desktop run failed: ${run.stderr}`);
  return { frames: Number(m[1]), time: Number(m[2]) };
}

// The page hidden while the native program runs (a hidden page draws
// nothing), and its mission resumed after (it comes back paused).
const away = await browser.newPage();
await page.bringToFront();
async function resume() {
  await page.bringToFront();
  const s = await until((x) => x.buttons.some((b) => b.caption === 'RESUME'));
  const b = s.buttons.find((x) => x.caption === 'RESUME');
  await page.touchscreen.tap(b.x, b.y);
  const t = await until((x) => !x.buttons.some((b) => b.caption === 'RESUME'));
  await until((x) => x.gameTime > t.gameTime + 0.5);
}

const web = [], native = [];
for (let i = 0; i < reps; i++) {
  if (i > 0) await resume();
  const a = await page.evaluate(() => [window.vantor.state().frames, performance.now()]);
  await sleep(seconds * 1000);
  const b = await page.evaluate(() => [window.vantor.state().frames, performance.now()]);
  const s = await state();
  if (s.scene !== 'Jungle_Scene') throw new Error(`the page left the mission: ${s.scene}`);
  web.push(((b[0] - a[0]) * 1000) / (b[1] - a[1]));
  await away.bringToFront();
  const from = nativeFrames(settled), to = nativeFrames(settled + seconds);
  native.push((to.frames - from.frames) / (to.time - from.time));
  console.log(`rep ${i + 1}: page ${web.at(-1).toFixed(1)} fps, native ${native.at(-1).toFixed(1)} fps`);
}
await browser.close();
site.close();
rmSync(profile, { recursive: true, force: true });
console.log(`level 1 of base 1 at 1280x720 (${renderer}): page ${median(web).toFixed(1)} fps, native ${median(native).toFixed(1)} fps ` +
  `(medians of ${reps}); the page draws ${(median(web) / median(native)).toFixed(2)} times the native rate`);

// The browser build's headless core under node plays as the native program
// does: the same per-level lines, summary, log (the ad SDKs' lines included)
// and saved preferences file, for the same options, and the same world to the
// last bit (the digest of every object, field and random state at the end),
// for whole campaigns: the game's own math functions and a stable qsort keep
// every bit alike, where the C libraries' would make them drift apart after
// some levels.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

const root = path.resolve(import.meta.dirname, '../..');
const nativeProgram = path.resolve(root, process.env.VANTOR_BUILD ?? 'build', 'vantor');
const webProgram = path.resolve(root, process.env.VANTOR_WEB_BUILD ?? 'build-web', 'vantor-headless.js');

// Runs one program to its end in a data folder of its own.
function play(command, args) {
  const dataDir = mkdtempSync(path.join(tmpdir(), 'vantor-web-'));
  return new Promise((resolve, reject) => {
    const child = spawn(command, [...args, '--data-dir', dataDir], { timeout: 300_000 });
    let out = '', err = '';
    child.stdout.on('data', (d) => (out += d));
    child.stderr.on('data', (d) => (err += d));
    child.on('error', (e) => reject(new Error(`${command} did not run: ${e}`)));
    child.on('close', (status, signal) => {
      try {
        // Wall time is the one thing that may differ.
        const lines = (out + err).replace(/\(([\d.]+) s of wall time, (\d+) times real time\)/g, '(wall time)').split('\n');
        resolve({ status, signal, lines, prefs: readFileSync(path.join(dataDir, 'a.bin'), 'latin1') });
      } catch (e) {
        reject(e);
      } finally {
        rmSync(dataDir, { recursive: true, force: true });
      }
    });
  });
}

// Whole campaigns (30 levels, or until the bot is stopped by a locked level),
// with the bots that aim by random draws among them, and a lost level.
const cases = [
  { name: 'seed 1, the whole campaign', args: ['--autoplay=30', '--seed', '1'] },
  { name: 'seed 42, the whole campaign, the strong bot', args: ['--autoplay=30', '--seed', '42', '--autoplay-skill', 'strong'] },
  {
    name: 'seed 7, the whole campaign, the casual bot, half the ads filled',
    args: ['--autoplay=30', '--seed', '7', '--autoplay-skill', 'casual', '--ads', 'fill=0.5'],
  },
  { name: 'seed 7, half the ads filled, a lost level', args: ['--autoplay=3', '--seed', '7', '--ads', 'fill=0.5', '--autoplay-cease-fire', '1'] },
];

for (const c of cases) {
  test(`node and native play alike: ${c.name}`, async () => {
    const args = ['--headless', '--log', '--digest', ...c.args];
    // The two at once: one core each.
    const [native, web] = await Promise.all([play(nativeProgram, args), play('node', [webProgram, ...args])]);
    assert.equal(native.signal, null, `the native run was stopped (${native.signal})`);
    assert.ok(native.lines.some((l) => l.startsWith('autoplay: ') && / levels? played/.test(l)), 'the native run printed no summary');
    assert.ok(native.lines.some((l) => l.startsWith('world digest ')), 'the native run printed no world digest');
    assert.deepEqual(web.lines, native.lines);
    assert.equal(web.status, native.status);
    assert.equal(web.prefs, native.prefs, 'the saved preferences files differ');
  });
}

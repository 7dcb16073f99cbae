// The browser build's headless core under node plays as the native program
// does: the same per-level lines, summary, log (the ad SDKs' lines included)
// and saved preferences file, for the same options, and the same world to the
// last bit (the digest of every object, field and random state at the end).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

const root = path.resolve(import.meta.dirname, '../..');
const nativeProgram = path.resolve(root, process.env.VANTOR_BUILD ?? 'build', 'vantor');
const webProgram = path.resolve(root, process.env.VANTOR_WEB_BUILD ?? 'build-web', 'vantor-headless.js');

function play(command, args) {
  const dataDir = mkdtempSync(path.join(tmpdir(), 'vantor-web-'));
  try {
    const run = spawnSync(command, [...args, '--data-dir', dataDir], { encoding: 'utf8', timeout: 120_000 });
    assert.equal(run.error, undefined, `${command} did not run: ${run.error}`);
    // Wall time is the one thing that may differ.
    const output = (run.stdout + run.stderr).replace(/\(([\d.]+) s of wall time, (\d+) times real time\)/g, '(wall time)');
    return { status: run.status, lines: output.split('\n'), prefs: readFileSync(path.join(dataDir, 'a.bin'), 'latin1') };
  } finally {
    rmSync(dataDir, { recursive: true, force: true });
  }
}

const cases = [
  { name: 'seed 1, four levels', args: ['--autoplay=4', '--seed', '1'] },
  { name: 'seed 42, six levels', args: ['--autoplay=6', '--seed', '42'] },
  { name: 'seed 7, half the ads filled, a lost level', args: ['--autoplay=3', '--seed', '7', '--ads', 'fill=0.5', '--autoplay-cease-fire', '1'] },
];

for (const c of cases) {
  test(`node and native play alike: ${c.name}`, () => {
    const args = ['--headless', '--log', '--digest', ...c.args];
    const native = play(nativeProgram, args);
    const web = play('node', [webProgram, ...args]);
    assert.ok(native.lines.some((l) => l.startsWith('autoplay: ') && / levels? played/.test(l)), 'the native run printed no summary');
    assert.ok(native.lines.some((l) => l.startsWith('world digest ')), 'the native run printed no world digest');
    assert.deepEqual(web.lines, native.lines);
    assert.equal(web.status, native.status);
    assert.equal(web.prefs, native.prefs, 'the saved preferences files differ');
  });
}

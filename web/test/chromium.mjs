// Debian's Chromium driven by puppeteer-core, and the page's files served to
// it: shared by the page's tests and its frame-rate benchmark.
import { createReadStream, existsSync, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png' };

function chromium() {
  for (const dir of (process.env.PATH ?? '').split(':')) {
    const file = path.join(dir, 'chromium');
    if (existsSync(file)) return file;
  }
  throw new Error('no chromium on PATH (scripts/install-deps.sh --web installs it)');
}

// A build folder of the page over HTTP on a port of its own. `down` makes it
// drop every request as a machine without network would; `changed` serves a
// page that differs from the build's (a new version of it).
export async function serve(webBuild) {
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

export function launch(userDataDir, extraArgs = []) {
  return puppeteer.launch({ executablePath: chromium(), headless: true, args: [...chromiumArgs, ...extraArgs], userDataDir, protocolTimeout: 120_000 });
}

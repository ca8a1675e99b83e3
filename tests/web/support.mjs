// Drives the web build (build/web/site) in Debian's Chromium, headless, over the DevTools
// protocol: a static server on loopback, a browser with a new empty profile, and helpers that
// find the game's objects on the canvas and tap them as a finger or a mouse would.
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, statSync, existsSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, extname, resolve, normalize } from 'node:path';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

export const repo = resolve(import.meta.dirname, '../..');
export const site = process.env.FW_WEB_SITE || join(repo, 'build/web/site');
export const shots = process.env.FW_WEB_SHOTS || join(repo, 'build/web/screens');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.txt': 'text/plain',
  '.png': 'image/png', '.jpg': 'image/jpeg', '.mp4': 'video/mp4', '.webm': 'video/webm',
  '.webmanifest': 'application/manifest+json',
};

// A plain static host, as the page is meant to run from; byte ranges for the <video> element.
export function serve() {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    let file = join(site, path);
    if (!file.startsWith(site)) { res.writeHead(403).end(); return; }
    if (existsSync(file) && statSync(file).isDirectory()) file = join(file, 'index.html');
    if (!existsSync(file)) { res.writeHead(404).end(); return; }
    const body = readFileSync(file);
    const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                      'Accept-Ranges': 'bytes', 'Cache-Control': 'no-store' };
    const range = /bytes=(\d*)-(\d*)/.exec(req.headers.range || '');
    if (range) {
      const start = range[1] ? Number(range[1]) : 0;
      const end = range[2] ? Math.min(Number(range[2]), body.length - 1) : body.length - 1;
      res.writeHead(206, { ...headers, 'Content-Range': `bytes ${start}-${end}/${body.length}` });
      res.end(body.subarray(start, end + 1));
      return;
    }
    res.writeHead(200, headers).end(body);
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'fw-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync',
                // No GPU here: WebGL on Chromium's software rasteriser, without its console warning.
                '--enable-unsafe-swiftshader'];
  // Chromium refuses to start as root with its sandbox; users never run it so.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args,
                                           userDataDir: profile, protocolTimeout: 120000 });
  browser.fwProfile = profile;
  return browser;
}

export async function close(browser) {
  await browser.close();
  rmSync(browser.fwProfile, { recursive: true, force: true });
}

export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const desktop = { width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

// A page of the game whose console errors and page errors are kept in page.fwErrors.
export async function open(browser, address, viewport, query = '') {
  const page = await browser.newPage();
  page.fwErrors = [];
  page.fwLog = [];
  page.on('console', (m) => {
    page.fwLog.push(m.text());
    if (m.type() === 'error') page.fwErrors.push(m.text());
  });
  page.on('pageerror', (e) => page.fwErrors.push(String(e)));
  await page.setViewport(viewport);
  page.fwViewport = viewport;
  await page.goto(address + query, { waitUntil: 'load' });
  await page.waitForFunction(() => window.Module && Module.fwFrames > 0, { timeout: 60000 });
  return page;
}

export function scene(page) {
  return page.evaluate(() => JSON.parse(UTF8ToString(Module._fw_web_scene())));
}

export function find(dump, suffix) {
  return dump.objects.find((o) => o.path === suffix || o.path.endsWith('/' + suffix));
}

export async function isActive(page, suffix) {
  const o = find(await scene(page), suffix);
  return !!(o && o.active);
}

// Where an active object is, in the page's CSS pixels, or null.
export function locate(page, suffix) {
  return page.evaluate((s) => {
    const at = Module.ccall('fw_web_locate', 'string', ['string'], [s]);
    if (!at) return null;
    const [x, y] = at.split(' ').map(Number);
    const r = Module.canvas.getBoundingClientRect();
    return { x: r.left + x * r.width, y: r.top + y * r.height };
  }, suffix);
}

export async function waitFor(what, test, timeout = 20000) {
  const until = Date.now() + timeout;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > until) throw new Error('timed out waiting for ' + what);
    await new Promise((ok) => setTimeout(ok, 100));
  }
}

// A finger on a phone viewport, the mouse on a desktop one.
export async function tapAt(page, x, y) {
  if (page.fwViewport.hasTouch) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
}

export async function tap(page, suffix, timeout = 20000) {
  const at = await waitFor(suffix, () => locate(page, suffix), timeout);
  await tapAt(page, at.x, at.y);
}

// From the title into a flight: the play button, then the ready tap, each until it answers.
export async function startFlight(page) {
  await press(page, 'playButton', () => isActive(page, 'ReadyOverlay'), 'the ready overlay');
  const { width, height } = page.fwViewport;
  const until = Date.now() + 20000;
  while (!(await isActive(page, 'GameHUD'))) {
    if (Date.now() > until) throw new Error('timed out waiting for the flight');
    await tapAt(page, width / 2, height / 2);
    await new Promise((ok) => setTimeout(ok, 300));
  }
}

// Taps a button until what it does shows (a screen's buttons answer once its entrance is over).
export async function press(page, suffix, done, what, timeout = 20000) {
  const until = Date.now() + timeout;
  for (;;) {
    const at = await locate(page, suffix);
    if (at) await tapAt(page, at.x, at.y);
    try {
      return await waitFor(what, done, 1500);
    } catch (e) {
      if (Date.now() > until) throw e;
    }
  }
}

export async function shot(page, name) {
  mkdirSync(shots, { recursive: true });
  const file = join(shots, name + '.png');
  await page.screenshot({ path: file });
  return file;
}

// Colours [r, g, b] of the page's screenshot at points given as fractions of the viewport.
export async function colours(page, points) {
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data, pts) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return pts.map(([fx, fy]) => Array.from(
      g.getImageData(Math.min(img.width - 1, Math.round(fx * img.width)),
                     Math.min(img.height - 1, Math.round(fy * img.height)), 1, 1).data.slice(0, 3)));
  }, png, points);
}

export function saveBytes(page, name = 'gamesave.json') {
  return page.evaluate((n) => {
    try { return Array.from(Module.FS.readFile('/save/' + n)); } catch { return null; }
  }, name);
}

export function record(bytes) {
  const text = Buffer.from(bytes).toString('utf8');
  return JSON.parse(text.slice(text.indexOf('{')));
}

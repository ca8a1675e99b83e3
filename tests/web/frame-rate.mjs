// Frames a second of the web build in headless Chromium at a phone's size and two desktop
// sizes, over the title and over autopilot play: animation callbacks counted for a stretch of
// wall time, and the CPU each callback took (the game's step and the page's drawing).
//   node frame-rate.mjs [SECONDS [SIZE...]]   (default 10 s per screen, every size; SIZE as 1280x800)
import * as w from './support.mjs';

const seconds = Number(process.argv[2] || 10);
const only = process.argv.slice(3);
const sizes = [
  ['390x844 (dpr 3)', w.phone],
  ['1280x800', w.desktop],
  ['1920x1080', { width: 1920, height: 1080, deviceScaleFactor: 1, isMobile: false, hasTouch: false }],
].filter(([name]) => !only.length || only.some((o) => name.startsWith(o)));
const screens = [
  ['title', ''],
  ['flight', '?args=' + encodeURIComponent('--seed 7 --autopilot')],
];

// Every animation callback of the page timed: its start (for the count) and its length.
function timeCallbacks() {
  const raf = window.requestAnimationFrame.bind(window);
  window.fwCallbacks = [];
  window.requestAnimationFrame = (fn) => raf((t) => {
    const start = performance.now();
    fn(t);
    window.fwCallbacks.push([start, performance.now() - start]);
  });
}

const server = await w.serve();
const address = `http://127.0.0.1:${server.address().port}/`;
const browser = await w.launch();
try {
  for (const [sizeName, viewport] of sizes) {
    for (const [screenName, query] of screens) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.evaluateOnNewDocument(timeCallbacks);
      await page.setViewport(viewport);
      await page.goto(address + query, { waitUntil: 'load' });
      await page.waitForFunction(() => window.Module && Module.fwFrames > 0, { timeout: 60000 });
      // Past the title's entrance (or into the autopilot's flight) before counting.
      await new Promise((ok) => setTimeout(ok, 3000));
      const from = await page.evaluate(() => performance.now());
      await new Promise((ok) => setTimeout(ok, seconds * 1000));
      const r = await page.evaluate((t0) => {
        const c = window.fwCallbacks.filter(([s]) => s >= t0);
        const span = (performance.now() - t0) / 1000;
        const cpu = c.map(([, d]) => d).sort((a, b) => a - b);
        const at = (q) => cpu[Math.min(cpu.length - 1, Math.floor(q * cpu.length))] || 0;
        return { fps: c.length / span, median: at(0.5), p95: at(0.95), canvas: [Module.canvas.width, Module.canvas.height],
                 renderer: Module.fwRenderer };
      }, from);
      console.log(`${sizeName.padEnd(16)} ${screenName.padEnd(7)} ${r.fps.toFixed(1).padStart(5)} fps, ` +
                  `callback ${r.median.toFixed(1)} ms median, ${r.p95.toFixed(1)} ms 95th percentile ` +
                  `(canvas ${r.canvas.join('x')}, ${r.renderer})`);
      await context.close();
    }
  }
} finally {
  await w.close(browser);
  server.close();
}

// The game in a real headless Chromium: the page, a game played with taps, the save across a
// reload, the best score on the title after one, the video channel's <video> element, the page
// hidden mid-flight.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import * as w from './support.mjs';

let server, browser, address;

before(async () => {
  server = await w.serve();
  address = `http://127.0.0.1:${server.address().port}/`;
  browser = await w.launch();
});

after(async () => {
  if (browser) await w.close(browser);
  if (server) server.close();
});

function noErrors(page) {
  assert.deepEqual(page.fwErrors, [], 'the console shows errors:\n' + page.fwErrors.join('\n'));
}

// A fresh profile per test: nothing saved by another test.
async function fresh(viewport, query) {
  const context = await browser.createBrowserContext();
  const page = await w.open(context, address, viewport, query);
  return { context, page };
}

async function flyToGameOver(page, flaps) {
  await w.startFlight(page);
  const { width, height } = page.fwViewport;
  for (let i = 0; i < flaps; ++i) {
    await new Promise((ok) => setTimeout(ok, 350));
    await w.tapAt(page, width / 2, height * 0.6);
  }
  await w.waitFor('the game-over screen', () => w.isActive(page, 'PostGameMenu'), 30000);
}

test('the title shows at phone size on a canvas filling the page', async () => {
  const { context, page } = await fresh(w.phone);
  await w.waitFor('the title', () => w.locate(page, 'playButton'));
  await new Promise((ok) => setTimeout(ok, 1500));  // the title's entrance is over
  // Device pixels with WebGL; CSS pixels with the software renderer (no GPU here).
  const [size, software] = await page.evaluate(() => [[Module.canvas.width, Module.canvas.height],
                                                      Module.fwRenderer === 'software']);
  const ratio = software ? 1 : 3;
  assert.deepEqual(size, [390 * ratio, 844 * ratio]);
  await w.shot(page, 'title-phone');
  assert.ok(!(await w.isActive(page, 'TitleMenu/BestScore')), 'a first start has no best score to show');
  const timing = await page.evaluate(() => ({
    firstFrame: Module.fwFirstFrameAt - performance.getEntriesByType('navigation')[0].loadEventEnd,
    sinceStart: Module.fwFirstFrameAt,
  }));
  console.log(`first frame ${timing.firstFrame.toFixed(0)} ms after the load event ` +
              `(${timing.sinceStart.toFixed(0)} ms after navigation)`);
  const spots = KNOWN_SPOTS.phone;
  const got = await w.colours(page, spots.map((s) => s.at));
  spots.forEach((s, i) => {
    const far = s.rgb.some((v, k) => Math.abs(v - got[i][k]) > 40);
    assert.ok(!far, `${s.what} at ${s.at}: expected about ${s.rgb}, got ${got[i]}`);
  });
  // Loading cover gone, manifest and icon linked.
  assert.equal(await page.$eval('#cover', (c) => getComputedStyle(c).opacity), '0');
  const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
  assert.equal(manifest.orientation, 'portrait');
  noErrors(page);
  await context.close();
});

// Spots of the title at phone size, read off a screenshot checked by eye.
const KNOWN_SPOTS = {
  phone: [
    { what: 'the sky', at: [0.08, 0.08], rgb: [101, 186, 235] },
    { what: 'the play button', at: [0.40, 0.53], rgb: [76, 201, 79] },
    { what: 'the grass', at: [0.5, 0.985], rgb: [79, 163, 74] },
  ],
};

test('a game of taps reaches the game-over screen with a score, and a reload keeps the save and the best score', async () => {
  const { context, page } = await fresh(w.phone);
  await flyToGameOver(page, 3);
  await new Promise((ok) => setTimeout(ok, 1200));
  await w.shot(page, 'gameover-phone');
  const yours = w.find(await w.scene(page), 'yourScoreLabel');
  assert.match(yours.text, /^\d+$/, 'the game-over screen shows the score');
  const saved = await w.waitFor('the save file', () => w.saveBytes(page));
  const best = w.record(saved).score;
  assert.ok(best >= Number(yours.text));
  // Stored in IndexedDB: after a reload the file is back, byte for byte, and the next game
  // over shows its best score.
  await w.waitFor('the save stored', () => page.evaluate(() => Module.fwSyncs > 0));
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.Module && Module.fwFrames > 0, { timeout: 60000 });
  assert.deepEqual(await w.saveBytes(page), saved);
  await flyToGameOver(page, 0);
  await new Promise((ok) => setTimeout(ok, 1200));
  assert.equal(w.find(await w.scene(page), 'bestScoreLabel').text, String(best));
  noErrors(page);
  await context.close();
});

test('a best score above 0 survives a reload: the title shows it on its plate', async () => {
  // The autopilot flies through the gaps; once it has a point, taps of ours on top of its own
  // fly the plane into the top of the screen or a pipe.
  const { context, page } = await fresh(w.phone, '?args=' + encodeURIComponent('--seed 7 --autopilot'));
  await w.waitFor('a point in flight', async () =>
    Number(w.find(await w.scene(page), 'GameHUD/ScoreAnchor/scoreLabel')?.text) > 0, 60000);
  const { width, height } = page.fwViewport;
  await w.waitFor('the game-over screen', async () => {
    for (let i = 0; i < 5; ++i) await w.tapAt(page, width / 2, height * 0.6);
    return w.isActive(page, 'PostGameMenu');
  }, 30000);
  const best = await w.waitFor('a best score above 0 in the save', async () => {
    const bytes = await w.saveBytes(page);
    return bytes && w.record(bytes).score > 0 && w.record(bytes).score;
  });
  // Any sync under way now began after that write; one more makes sure it is stored.
  await new Promise((ok) => setTimeout(ok, 1000));
  const syncs = await page.evaluate(() => { const n = Module.fwSyncs || 0; Module.fwPersist(); return n; });
  await w.waitFor('the save stored', () => page.evaluate((n) => Module.fwSyncs > n, syncs));
  // The page again without the autopilot, which would leave the title at once.
  await page.goto(address, { waitUntil: 'load' });
  await page.waitForFunction(() => window.Module && Module.fwFrames > 0, { timeout: 60000 });
  const stored = w.record(await w.saveBytes(page)).score;
  assert.ok(stored >= best, `the save came back with best ${stored}, had ${best}`);
  await w.waitFor('the title', () => w.locate(page, 'playButton'));
  await new Promise((ok) => setTimeout(ok, 1500));  // the title's entrance is over
  const dump = await w.scene(page);
  const plate = w.find(dump, 'TitleMenu/BestScore');
  assert.ok(plate && plate.active, 'the title shows its best-score plate');
  assert.equal(w.find(dump, 'TitleMenu/BestScore/label').text, `BEST ${stored}`);
  // On the screen: the plate's orange beside the label, where a first start shows scenery.
  const at = await w.locate(page, 'BestScore/Backing');
  const crown = await w.locate(page, 'BestScore/crown');
  // The crown sits 92 units left of the plate's middle; its right end is 130 units right.
  const spot = [(at.x + (at.x - crown.x) * 118 / 92) / width, at.y / height];
  await w.shot(page, 'title-best-phone');
  const [rgb] = await w.colours(page, [spot]);
  const far = PLATE_ORANGE.some((v, k) => Math.abs(v - rgb[k]) > 40);
  assert.ok(!far, `the plate at ${spot}: expected about ${PLATE_ORANGE}, got ${rgb}`);
  noErrors(page);
  await context.close();
});

// The best-score plate's orange, read off a screenshot checked by eye.
const PLATE_ORANGE = [255, 162, 31];

test('the video channel plays a clip in a <video> element over the canvas, and the back key returns', async () => {
  // The house ads close by themselves: this is about the player.
  const { context, page } = await fresh(w.desktop, '?settings=' + encodeURIComponent('{"adsAutoClose":true}'));
  await w.press(page, 'tobbinTVButton', () => w.isActive(page, 'TobbinTVMenu'), 'the channel');
  const video = await w.press(page, 'videoItem', () => page.$('#fw-movie video'), 'the <video> element', 30000);
  const played = await w.waitFor('the clip playing', () =>
    video.evaluate((v) => v.currentTime > 0.5 && !v.paused && v.videoWidth > 0 && v.currentTime));
  assert.ok(played > 0.5);
  await w.shot(page, 'video-desktop');
  const box = await video.evaluate((v) => { const r = v.getBoundingClientRect(); return [r.width, r.height]; });
  assert.deepEqual(box, [1280, 800], 'the player has the whole page (the picture letterboxed in it)');
  await page.keyboard.press('Escape');
  await w.waitFor('the player gone', async () => (await page.$('#fw-movie')) === null);
  await w.waitFor('the channel back', () => w.isActive(page, 'TobbinTVMenu'));
  noErrors(page);
  await context.close();
});

test('the page hidden mid-flight pauses the game, and it stays paused when shown again', async () => {
  const { context, page } = await fresh(w.phone);
  await w.startFlight(page);
  await w.shot(page, 'flight-phone');
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  // Left alone a flying plane is down within a second or two: still flying means paused.
  await new Promise((ok) => setTimeout(ok, 3000));
  assert.ok(await w.isActive(page, 'Player'));
  assert.ok(await w.isActive(page, 'GameHUD'));
  await page.evaluate(() => {
    delete document.hidden;
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await new Promise((ok) => setTimeout(ok, 2500));
  assert.ok(await w.isActive(page, 'GameHUD'), 'coming back does not resume the run');
  await w.shot(page, 'paused-phone');
  noErrors(page);
  await context.close();
});

// The browser build's figures: the site's size compressed, the time from navigation to the
// first drawn frame in headless Chromium, and the script time of a frame in a full game (a
// board of fifteen items, all of them running).
//   node bench.mjs [SITE_DIR]
import { readdirSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import * as b from './browser.mjs';

const repo = resolve(new URL('../..', import.meta.url).pathname);
const site = resolve(process.argv[2] || `${repo}/build/web`);
const median = (xs) => {
  const s = [...xs].sort((x, y) => x - y);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;

// --- size
let raw = 0, gz = 0, br = 0;
for (const name of readdirSync(site)) {
  const data = readFileSync(`${site}/${name}`);
  raw += data.length;
  gz += gzipSync(data, { level: 9 }).length;
  br += brotliCompressSync(data, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
}
console.log(`site: ${kb(raw)} as files, ${kb(gz)} gzip, ${kb(br)} brotli (goal: under 1.5 MB compressed)`);

// --- navigation to the first drawn frame: fresh visits, then visits the worker serves
const s = await b.open(site);
try {
  const fresh = [], cached = [];
  for (let i = 0; i < 5; ++i) {
    const context = await s.browser.newContext(b.phone);
    const page = await context.newPage();
    await page.goto(s.url);
    await b.waitFirstFrame(page);
    fresh.push(await page.evaluate(() => Module.firstFrameAt));
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await b.waitFirstFrame(page);
    cached.push(await page.evaluate(() => Module.firstFrameAt));
    await context.close();
  }
  console.log(`first frame: median ${median(fresh).toFixed(0)} ms after navigation (first visit), ` +
              `${median(cached).toFixed(0)} ms (from the service worker) (goal: under 1000 ms)`);

  // --- a full game: fifteen items on the board, every one sent running
  const page = s.page;
  await page.goto(s.url);
  await b.waitFirstFrame(page);
  // The Bin line was read: its card would otherwise lie over the track of a full board.
  const entries = { FirstStart: 1, Tutorial: 1, SkipTutorial: 1, BinHint: 1, activeSlot: 14,
                    SlotNumber: 15, Money: '1000', level: 1 };
  for (let k = 1; k <= 15; ++k) entries[String(k)] = 1;
  // A store of its own: the page saves its own store as it goes.
  await page.evaluate((text) => localStorage.setItem('bench.prefs', text), b.saveText(entries));
  await page.goto(s.url + '?store=bench.prefs');
  await b.waitFirstFrame(page);
  // A returning player passes the profile scene on its own.
  await b.until('the game scene', async () => (await b.rect(page, 'Track/RunLane')) !== null, 15000);
  await page.waitForTimeout(2500);  // the loading cover and the offline gift's offer
  const t = await b.touch(page);
  const lane = b.centre(await b.rect(page, 'Track/RunLane'));
  for (let i = 0; i < 15; ++i) {
    const slot = await b.rect(page, `#Inventory/Slot ${i}`);
    if (slot) await t.drag(b.centre(slot), lane, 6);
  }
  let locked = 0;
  for (let i = 0; i < 15; ++i) if ((await b.key(page, `Locker${i}`)) === '1') ++locked;
  const f0 = await page.evaluate(() => Module.ccall('qv_web_frame_count', 'number', [], []));
  const frameCount = () => page.evaluate(() => Module.ccall('qv_web_frame_count', 'number', [], []));
  const frameTimes = (since) => page.evaluate((start) => {
    const n = Module.ccall('qv_web_frame_count', 'number', [], []) - start;
    const out = [];
    for (let i = 0; i < Math.min(n, 4096); ++i)
      out.push(Module.ccall('qv_web_frame_ms', 'number', ['number'], [i]));
    return out;
  }, since);
  const stat = (i) => page.evaluate((k) => Module.ccall('qv_web_probe_stats', 'number', ['number'], [k]), i);
  const p0 = await stat(0);
  await page.waitForTimeout(10000);
  const { frames, times, painted } = await page.evaluate(([start, paint0]) => {
    const n = Module.ccall('qv_web_frame_count', 'number', [], []) - start;
    const times = [];
    for (let i = 0; i < Math.min(n, 4096); ++i)
      times.push(Module.ccall('qv_web_frame_ms', 'number', ['number'], [i]));
    const painted = Module.ccall('qv_web_probe_stats', 'number', ['number'], [0]) - paint0;
    return { frames: n, times, painted };
  }, [f0, p0]);
  times.sort((x, y) => x - y);
  const p95 = times[Math.floor(times.length * 0.95)];
  console.log(`full game (${locked} of 15 items running): ` +
              `${frames} frames in 10 s, ${painted} painted; frame script time median ` +
              `${median(times).toFixed(2)} ms, 95th percentile ${p95.toFixed(2)} ms (goal: median under 4 ms)`);



  // --- a still screen: a new game once the air gift has flown past; unchanged frames skip
  // the canvas altogether
  await page.goto(s.url + '?scene=game&store=bench-still.prefs');
  await b.waitFirstFrame(page);
  await t.tap(b.centre(await b.rect(page, 'SkipTutorial')));
  const skippedAt = await stat(1);
  await b.until('an unchanged frame', async () => (await stat(1)) > skippedAt + 10, 40000, 200);
  const [painted0, skipped0, frames0] = [await stat(0), await stat(1), await frameCount()];
  await page.waitForTimeout(2000);
  const still = await frameTimes(frames0);
  console.log(`still screen for 2 s: ${(await stat(0)) - painted0} frames painted, ` +
              `${(await stat(1)) - skipped0} skipped as unchanged; frame script time median ` +
              `${median(still).toFixed(3)} ms; ${await stat(3)} bitmaps kept`);
} finally {
  await s.close();
}

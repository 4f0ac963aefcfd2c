// The browser build's figures: the site's size compressed, the time from navigation to the
// first drawn frame in headless Chromium, the script time of a frame in a full game (a
// board of fifteen items, all of them running), the renderer's (and GPU process's) CPU time
// on a still board, the idle board over 40 s and the full lane, the full lane's frame
// intervals at 1x, 4x and 6x CPU slowdown, and the total blocking time of a cold start at 4x
// CPU over a slow link.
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

// QV_BENCH_ONLY=cold: the cold start alone; =screens: the renderer's CPU on the still board, the
// idle board and the full lane alone; =lane: the full lane's CPU and frames alone.
const only = process.env.QV_BENCH_ONLY || '';
// --- navigation to the first drawn frame: fresh visits, then visits the worker serves
const s = await b.open(site);
try {
  if (!only) {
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
  }

  const page = s.page;
  const after = { FirstStart: 1, Tutorial: 1, SkipTutorial: 1, BinHint: 1, activeSlot: 5,
                  SlotNumber: 3, Money: '300' };
  if (only !== 'cold') {
  const cdp = await s.browser.newBrowserCDPSession();
  // CPU seconds of the renderer processes and the GPU process, from the browser itself.
  const processCpu = async () => {
    const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
    let renderer = 0, gpu = 0;
    for (const p of processInfo) {
      if (p.type === 'renderer') renderer += p.cpuTime;
      else if (p.type === 'GPU') gpu += p.cpuTime;
    }
    return { renderer, gpu };
  };
  const measureCpu = async (label, seconds) => {
    const a = await processCpu();
    await page.waitForTimeout(seconds * 1000);
    const b2 = await processCpu();
    const r = (100 * (b2.renderer - a.renderer)) / seconds, g = (100 * (b2.gpu - a.gpu)) / seconds;
    console.log(`${label}: renderer ${r.toFixed(1)} % of a core, GPU process ${g.toFixed(1)} % over ${seconds} s`);
  };
  // A game from a store of its own (the page saves its own store as it goes); resolves once
  // the game scene is up.
  const startGame = async (name, entries) => {
    await page.goto(s.url);
    await b.waitFirstFrame(page);
    await page.evaluate(([k, text]) => localStorage.setItem(k, text), [name, b.saveText(entries)]);
    await page.goto(`${s.url}?store=${name}`);
    await b.waitFirstFrame(page);
    await b.until('the game scene', async () => (await b.rect(page, 'Track/RunLane')) !== null, 15000);
  };

  if (!only || only === 'screens') {
  // --- renderer CPU: a still board (six kinds, no room for a gift box) in the air gift's rest
  await startGame('bench-still-board.prefs', { ...after, 1: 1, 2: 1, 3: 1, 4: 1, 5: 1, 6: 1 });
  await page.waitForTimeout(9500);
  await measureCpu('still board', 10);
  // --- and the idle board over 40 s: the air gift's flight and rest twice, a gift box's fall
  await startGame('bench-idle-board.prefs', { ...after, 1: 4, 2: 1 });
  await page.waitForTimeout(1000);
  await measureCpu('idle board', 40);
  }

  // --- a full game: fifteen items on the board, every one sent running
  await page.goto(s.url);
  await b.waitFirstFrame(page);
  // The Bin line was read, so its card does not show over the lane's row and the board.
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
  const p0 = await stat(0), partial0 = await stat(5), kept0 = await stat(7), keptMade0 = await stat(6);
  await page.waitForTimeout(10000);
  const { frames, times, painted } = await page.evaluate(([start, paint0]) => {
    const n = Module.ccall('qv_web_frame_count', 'number', [], []) - start;
    const times = [];
    for (let i = 0; i < Math.min(n, 4096); ++i)
      times.push(Module.ccall('qv_web_frame_ms', 'number', ['number'], [i]));
    const painted = Module.ccall('qv_web_probe_stats', 'number', ['number'], [0]) - paint0;
    return { frames: n, times, painted };
  }, [f0, p0]);
  const partial = (await stat(5)) - partial0, overKept = (await stat(7)) - kept0;
  const keptMade = (await stat(6)) - keptMade0;
  times.sort((x, y) => x - y);
  const p95 = times[Math.floor(times.length * 0.95)];
  console.log(`full game (${locked} of 15 items running): ` +
              `${frames} frames in 10 s, ${painted} painted (${partial} in part, ${overKept} over ` +
              `a kept picture of what does not move, made ${keptMade} times); frame script time median ` +
              `${median(times).toFixed(2)} ms, 95th percentile ${p95.toFixed(2)} ms (goal: median under 4 ms)`);
  await measureCpu('full lane', 10);

  if (only !== 'screens') {
  // --- the full lane's frame intervals with the CPU slowed down, from the page's own frames
  const pageCdp = await page.context().newCDPSession(page);
  // QV_BENCH_LANE_TRACE=FILE: a trace (timeline and CPU samples) of the 4x run, for taking its
  // frames apart.
  const laneTrace = process.env.QV_BENCH_LANE_TRACE;
  for (const rate of [1, 4, 6]) {
    await pageCdp.send('Emulation.setCPUThrottlingRate', { rate });
    await page.waitForTimeout(1000);
    const traced = laneTrace && rate === 4;
    if (traced) {
      await s.browser.startTracing(page, {
        path: laneTrace, screenshots: false,
        categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.execute',
                     'disabled-by-default-v8.cpu_profiler', 'blink.user_timing'],
      });
    }
    const laneFrames0 = await frameCount();
    const gaps = await page.evaluate(() => new Promise((done) => {
      const out = [];
      let last = 0;
      const end = performance.now() + 5000;
      const step = (t) => {
        if (last) out.push(t - last);
        last = t;
        if (t < end) requestAnimationFrame(step);
        else done(out);
      };
      requestAnimationFrame(step);
    }));
    if (traced) await s.browser.stopTracing();
    const script = await frameTimes(laneFrames0);
    const sorted = [...gaps].sort((x, y) => x - y);
    console.log(`full lane at ${rate}x CPU: ${gaps.length} frames in 5 s, frame interval median ` +
                `${median(gaps).toFixed(1)} ms, 95th percentile ` +
                `${sorted[Math.floor(sorted.length * 0.95)].toFixed(1)} ms; frame script time ` +
                `median ${median(script).toFixed(2)} ms`);
  }
  await pageCdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await pageCdp.detach();
  }

  if (!only) {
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
  }
  }
  // --- a cold start at 4x CPU over a slow link (150 ms, 1.6 Mbit/s down) of a returning
  // player (the idle board's store): the main thread's long tasks from navigation to 5 s
  // after the game scene is up, each one's time over 50 ms counted
  const coldRuns = only && only !== 'cold' ? 0 : Number(process.env.QV_BENCH_COLD_RUNS || 2);
  for (let run = 0; run < coldRuns; ++run) {
    const context = await s.browser.newContext(b.phone);
    const cold = await context.newPage();
    await cold.addInitScript((text) => {
      if (!localStorage.getItem('quorvane.prefs')) localStorage.setItem('quorvane.prefs', text);
      window.__longTasks = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.__longTasks.push([e.startTime, e.duration]);
      }).observe({ type: 'longtask', buffered: true });
    }, b.saveText({ ...after, 1: 4, 2: 1 }));
    const c = await context.newCDPSession(cold);
    await c.send('Network.enable');
    await c.send('Network.emulateNetworkConditions', {
      offline: false, latency: 150, downloadThroughput: (1.6e6 / 8), uploadThroughput: (750e3 / 8),
    });
    await c.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    // QV_BENCH_TRACE=FILE: a trace of the first start (timeline and CPU samples), for taking
    // its long tasks apart.
    const trace = run === 0 && process.env.QV_BENCH_TRACE;
    if (trace) {
      await s.browser.startTracing(cold, {
        path: trace, screenshots: false,
        categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.execute',
                     'disabled-by-default-v8.cpu_profiler', 'blink.user_timing', 'loading'],
      });
    }
    await cold.goto(s.url);
    await b.waitFirstFrame(cold, 90000);
    const first = await cold.evaluate(() => Module.firstFrameAt);
    await b.until('the game scene', async () => (await b.rect(cold, 'Track/RunLane')) !== null, 60000);
    const game = await cold.evaluate(() => performance.now());
    await cold.waitForTimeout(5000);
    const starts = await cold.evaluate(() => window.__longTasks);
    const tasks = starts.map(([, d]) => d);
    if (trace) await s.browser.stopTracing();
    const blocking = tasks.reduce((sum, d) => sum + Math.max(0, d - 50), 0);
    console.log(`cold start at 4x CPU, slow link: first frame ${first.toFixed(0)} ms, game scene ` +
                `${game.toFixed(0)} ms; ${tasks.length} long tasks, longest ` +
                `${Math.max(0, ...tasks).toFixed(0)} ms, total blocking time ${blocking.toFixed(0)} ms ` +
                `(goal: under 300 ms)`);
    console.log('  long tasks (start: ms): ' +
                starts.map(([t, d]) => `${t.toFixed(0)}: ${d.toFixed(0)}`).join(', '));
    await context.close();
  }
} finally {
  await s.close();
}

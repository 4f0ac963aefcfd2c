// The idle board second by second, for finding where its renderer time goes: per second the
// renderer's CPU by thread (from /proc), the GPU process's, the game's frames (ticks of its
// loop) and painted frames, the frames the browser drew (from a trace, with QV_TIMELINE_TRACE=1)
// and whether the air gift is on screen.
//   node timeline.mjs [SITE_DIR] [SECONDS]
import { readdirSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import * as b from './browser.mjs';

const repo = resolve(new URL('../..', import.meta.url).pathname);
const site = resolve(process.argv[2] || `${repo}/build/web`);
const seconds = Number(process.argv[3] || 40);
// QV_TIMELINE_TRACE=FILE: also a trace of the window, written there, for its frame counts.
const traced = process.env.QV_TIMELINE_TRACE;
const tick = Number(process.env.QV_TIMELINE_TICK_MS || 1000);

// CPU jiffies of each thread of a process, by thread name.
const threadTimes = (pid) => {
  const out = {};
  for (const tid of readdirSync(`/proc/${pid}/task`)) {
    let stat;
    try {
      stat = readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
    } catch {
      continue;
    }
    const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    out[name] = (out[name] || 0) + Number(f[11]) + Number(f[12]);
  }
  return out;
};
const hz = 100;  // jiffies a second

const s = await b.open(site);
try {
  const page = s.page;
  const cdp = await s.browser.newBrowserCDPSession();
  const pids = async () => {
    const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
    return processInfo;
  };
  const after = { FirstStart: 1, Tutorial: 1, SkipTutorial: 1, BinHint: 1, activeSlot: 5,
                  SlotNumber: 3, Money: '300' };
  await page.goto(s.url);
  await b.waitFirstFrame(page);
  await page.evaluate(([k, text]) => localStorage.setItem(k, text),
                      ['bench-idle-board.prefs', b.saveText({ ...after, 1: 4, 2: 1 })]);
  await page.goto(`${s.url}?store=bench-idle-board.prefs`);
  await b.waitFirstFrame(page);
  await b.until('the game scene', async () => (await b.rect(page, 'Track/RunLane')) !== null, 15000);
  await page.waitForTimeout(1000);
  // The renderer that holds the page: the busiest one.
  const renderers = (await pids()).filter((p) => p.type === 'renderer');
  const gpuPid = (await pids()).find((p) => p.type === 'GPU')?.id;
  let rendererPid = renderers[0].id, best = -1;
  for (const p of renderers) if (p.cpuTime > best) { best = p.cpuTime; rendererPid = p.id; }

  const game = () => page.evaluate(() => {
    const c = (n, k) => Module.ccall(n, 'number', ['number'], [k]);
    const r = JSON.parse(Module.ccall('qv_web_probe_object', 'string', ['string'], ['AirGift']));
    return { ticks: Module.ccall('qv_web_frame_count', 'number', [], []), painted: c('qv_web_probe_stats', 0),
             partial: c('qv_web_probe_stats', 5), gift: r ? Math.round(r.x) : null };
  });
  if (traced) {
    await s.browser.startTracing(page, {
      screenshots: false, path: traced,
      categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline.frame', 'cc', 'viz',
                   'toplevel', 'blink', 'benchmark'],
    });
  }
  const before = await pids();
  const t0 = Date.now();
  const rows = [];
  let last = { t: t0, threads: threadTimes(rendererPid), gpu: gpuPid ? threadTimes(gpuPid) : {},
               game: await game() };
  const totals = {};
  for (let i = 0; i < (seconds * 1000) / tick; ++i) {
    await new Promise((r) => setTimeout(r, t0 + (i + 1) * tick - Date.now()));
    const now = { t: Date.now(), threads: threadTimes(rendererPid),
                  gpu: gpuPid ? threadTimes(gpuPid) : {}, game: await game() };
    const dt = (now.t - last.t) / 1000;
    const per = {};
    for (const [n, v] of Object.entries(now.threads)) {
      const d = v - (last.threads[n] || 0);
      if (d > 0) per[n] = d;
      totals[n] = (totals[n] || 0) + d;
    }
    const sum = (o) => Object.values(o).reduce((a, x) => a + x, 0);
    const gpuD = sum(now.gpu) - sum(last.gpu);
    rows.push({
      at: ((now.t - t0) / 1000).toFixed(1),
      renderer: ((100 * sum(per)) / hz / dt).toFixed(0),
      main: ((100 * (per.CrRendererMain || 0)) / hz / dt).toFixed(0),
      comp: ((100 * (per.Compositor || 0)) / hz / dt).toFixed(0),
      other: Object.entries(per).filter(([n]) => n !== 'CrRendererMain' && n !== 'Compositor')
        .map(([n, d]) => `${n}:${((100 * d) / hz / dt).toFixed(0)}`).join(' '),
      gpu: ((100 * gpuD) / hz / dt).toFixed(0),
      ticks: now.game.ticks - last.game.ticks,
      painted: now.game.painted - last.game.painted,
      partial: now.game.partial - last.game.partial,
      gift: now.game.gift,
    });
    last = now;
  }
  let frames = null;
  if (traced) {
    const buf = await s.browser.stopTracing();
    const events = JSON.parse(buf.toString()).traceEvents;
    const start = events.filter((e) => e.ts).reduce((m, e) => Math.min(m, e.ts), Infinity);
    frames = {};
    for (const e of events) {
      const name = e.name;
      if (!['BeginFrame', 'DrawFrame', 'FireAnimationFrame', 'Commit', 'TimerFire', 'Paint'].includes(name)) continue;
      if (e.ph === 'E') continue;
      const sec = Math.floor((e.ts - start) / 1e6 / (tick / 1000));
      (frames[sec] ||= {})[name] = ((frames[sec] ||= {})[name] || 0) + 1;
    }
  }
  console.log('s\trend%\tmain%\tcomp%\tgpu%\tticks\tpainted\tpartial\tgift x\tbrowser frames\tother threads');
  rows.forEach((r, i) => {
    const f = frames ? frames[i] || {} : null;
    const fs = f ? `BF ${f.BeginFrame || 0} DF ${f.DrawFrame || 0} rAF ${f.FireAnimationFrame || 0} ` +
      `Commit ${f.Commit || 0} Timer ${f.TimerFire || 0}` : '';
    console.log(`${r.at}\t${r.renderer}\t${r.main}\t${r.comp}\t${r.gpu}\t${r.ticks}\t${r.painted}\t` +
                `${r.partial}\t${r.gift ?? '-'}\t${fs}\t${r.other}`);
  });
  // Every process the browser counts, as the benchmark sums them.
  const afterInfo = await pids();
  console.log('processes (CPU % over the window): ' + afterInfo.map((p) => {
    const was = before.find((q) => q.id === p.id);
    const d = p.cpuTime - (was ? was.cpuTime : 0);
    return `${p.type} ${p.id}${p.id === rendererPid ? ' (the page)' : ''} ${((100 * d) / seconds).toFixed(1)}`;
  }).join(', '));
  const all = Object.values(totals).reduce((a, x) => a + x, 0);
  console.log(`over ${seconds} s: renderer ${((100 * all) / hz / seconds).toFixed(1)} % (` +
              Object.entries(totals).filter(([, d]) => d > 0).sort((x, y) => y[1] - x[1])
                .map(([n, d]) => `${n} ${((100 * d) / hz / seconds).toFixed(1)}`).join(', ') + ')');
} finally {
  await s.close();
}

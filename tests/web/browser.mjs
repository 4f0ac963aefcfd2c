// Shared by the browser test and the web benchmark: the system's Chromium through
// playwright-core in a phone's shape, the site served on loopback, and looks into the game.
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { serve } from '../../scripts/lib/serve-web.mjs';

// QV_CHROMIUM, else chromium on PATH.
export function chromiumPath() {
  if (process.env.QV_CHROMIUM) return process.env.QV_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (install the Debian package chromium, or set QV_CHROMIUM)');
}

// The network is closed here: nothing of the browser's own may reach out.
const quietFlags = ['--disable-background-networking', '--disable-component-update',
                    '--disable-sync', '--no-first-run', '--disable-quic',
                    '--disable-features=Translate,MediaRouter,OptimizationHints'];

export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                       isMobile: true, hasTouch: true };

// A page's console and script errors into `log`.
export function listen(page, log) {
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  return page;
}

export async function open(site) {
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({ executablePath: chromiumPath(), args: quietFlags });
  const context = await browser.newContext(phone);
  const log = [];
  const page = listen(await context.newPage(), log);
  const close = async () => {
    await browser.close();
    server.close();
  };
  return { server, url, browser, context, page, log, close };
}

// A browser of its own whose settings block site data, as a player may choose: the page's
// storage, its locks and its service worker all refuse.
export async function openWithoutSiteData() {
  const dir = mkdtempSync(join(tmpdir(), 'quorvane-web-profile-'));
  mkdirSync(join(dir, 'Default'));
  writeFileSync(join(dir, 'Default', 'Preferences'),
                JSON.stringify({ profile: { default_content_setting_values: { cookies: 2 } } }));
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: chromiumPath(), args: quietFlags, ...phone,
  });
  const log = [];
  const page = listen(context.pages()[0] || (await context.newPage()), log);
  const close = async () => {
    await context.close();
    rmSync(dir, { recursive: true, force: true });
  };
  return { context, page, log, close };
}

export async function waitFirstFrame(page, timeout = 15000) {
  await page.waitForFunction(() => window.Module && Module.firstFrameAt, null, { timeout });
}

// An object's rectangle in CSS pixels, or null.
export async function rect(page, path) {
  return page.evaluate((p) => {
    const r = JSON.parse(Module.ccall('qv_web_probe_object', 'string', ['string'], [p]));
    if (!r) return null;
    const c = Module.canvas, k = c.clientWidth / c.width, box = c.getBoundingClientRect();
    return { x: box.left + r.x * k, y: box.top + r.y * k, w: r.w * k, h: r.h * k, active: r.active };
  }, path);
}

export async function key(page, name) {
  return page.evaluate((k) => Module.ccall('qv_web_probe_key', 'string', ['string'], [k]), name);
}

export async function field(page, component, name) {
  return page.evaluate(([c, f]) =>
    JSON.parse(Module.ccall('qv_web_probe_field', 'string', ['string', 'string'], [c, f])),
  [component, name]);
}

export const centre = (r) => ({ x: r.x + r.w / 2, y: r.y + r.h / 2 });

// Whether the last painted frame drew this text: the byte its caret stands before, -1 for a
// text without a caret, -2 when it was not drawn.
export async function drawn(page, text) {
  return page.evaluate((t) => Module.ccall('qv_web_probe_drawn', 'number', ['string'], [t]), text);
}

// Text committed by the keyboard's input method into the focused element, as a phone's
// keyboard (or its paste) delivers a word.
export async function commitText(page, text) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.insertText', { text });
  await cdp.detach();
}

// A word being composed by the keyboard's input method, not yet committed.
export async function compose(page, text) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
  await cdp.detach();
}

// The page as if the player switched away and back. Headless Chromium keeps a page visible,
// so the page's visibility is set and its event sent, as a phone's browser does.
export async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    if (h) Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    else delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// One finger through the browser's touch input (it becomes pointer events in the page).
export async function touch(page) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 })),
  });
  return {
    async tap(at) {
      await send('touchStart', [at]);
      await page.waitForTimeout(80);
      await send('touchEnd', []);
      await page.waitForTimeout(120);
    },
    async drag(from, to, steps = 16) {
      await send('touchStart', [from]);
      await page.waitForTimeout(60);
      for (let i = 1; i <= steps; ++i) {
        const t = i / steps;
        await send('touchMove', [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }]);
        await page.waitForTimeout(20);
      }
      await page.waitForTimeout(60);
      await send('touchEnd', []);
      await page.waitForTimeout(150);
    },
  };
}

export async function until(what, check, timeout = 20000, every = 100) {
  const end = Date.now() + timeout;
  for (;;) {
    const v = await check();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, every));
  }
}

// A save in the store's own format (what PrefStore writes), for a page to start from.
// entries: { key: number (an int) | string }.
export function saveText(entries) {
  const table = [];
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  const crc32 = (bytes) => {
    let c = 0xffffffff;
    for (const x of bytes) c = table[(c ^ x) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const keys = Object.keys(entries).sort((a, b) => (Buffer.from(a) < Buffer.from(b) ? -1 : 1));
  let body = 'QVPREFS\t1\n';
  for (const k of keys) {
    const v = entries[k];
    body += `${typeof v === 'number' ? 'i' : 's'}\t${k}\t${v}\n`;
  }
  const crc = crc32(Buffer.from(body, 'utf8')).toString(16).padStart(8, '0');
  return Buffer.from(body + `end\t${keys.length}\t${crc}\n`, 'utf8').toString('latin1');
}

// The real profile database on a free loopback port with its own file, allowing `origin`.
export async function profileDb(origin) {
  const repo = new URL('../..', import.meta.url).pathname;
  const dir = mkdtempSync(join(tmpdir(), 'quorvane-web-db-'));
  const db = spawn(`${repo}build/release/server/quorvane-db`,
                   ['--listen', '127.0.0.1:0', '--db', join(dir, 'profile-db.sqlite'),
                    '--allow-origin', origin], { stdio: ['ignore', 'pipe', 'pipe'] });
  const log = [];
  db.stderr.on('data', (d) => log.push(...String(d).split('\n').filter(Boolean)));
  const url = await new Promise((ok, fail) => {
    let out = '';
    db.stdout.on('data', (d) => {
      out += d;
      const m = /listening on (http:\/\/[0-9.]+:\d+)/.exec(out);
      if (m) ok(m[1] + '/');
    });
    db.once('exit', (code) => fail(new Error(`quorvane-db ended (${code}): ${log.join(' | ')}`)));
  });
  const close = () => {
    db.kill();
    rmSync(dir, { recursive: true, force: true });
  };
  return { url, log, close };
}

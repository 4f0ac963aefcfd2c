// The browser build played as a phone would: load, skip the tutorial, open a gift box, merge
// two items with a touch drag, send one running, see the money rise, reload and find the
// game as it was, then reload offline (service worker) and play on. Screenshots are saved to
// the output folder and checked by their pixels.
//   node play.test.mjs [SITE_DIR] [OUT_DIR]      (defaults: build/web, build/web-test)
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import * as b from './browser.mjs';
import { difference, pixel, readPng, share } from './png.mjs';

const repo = resolve(new URL('../..', import.meta.url).pathname);
const site = resolve(process.argv[2] || `${repo}/build/web`);
const out = resolve(process.argv[3] || `${repo}/build/web-test`);
mkdirSync(out, { recursive: true });

const bars = [14, 14, 20];
const giftRed = [232, 72, 84];
const kGiftBox = 55;

const s = await b.open(site);
const { page, context } = s;
let step = 'start';
const say = (line) => console.log(`web: ${line}`);
const shot = async (name) => {
  const path = `${out}/${name}.png`;
  await page.screenshot({ path });
  return readPng(path);
};
const items = async () => (await b.field(page, 'Inventory', 'items')).map((i) => i.id);
// What the save counts: kind -> how many, from the store's per-kind keys.
const counts = async () => {
  const c = {};
  for (let k = 1; k < kGiftBox; ++k) {
    const n = Number(await b.key(page, String(k)) || 0);
    if (n) c[k] = n;
  }
  return c;
};
const counted = (ids) => ids.filter((id) => id > 0 && id !== kGiftBox).sort((x, y) => x - y);
// An item tile's light fill: its tier's colour mixed with white, as the art book paints it.
const tiers = [[88, 170, 96], [64, 132, 214], [150, 84, 206], [232, 140, 40], [214, 58, 76],
               [40, 176, 176]];
const tileFill = (kind) => tiers[Math.floor((kind - 1) / 10) % 6].map((c) => Math.round(c + (255 - c) * 0.68));
const showsItems = async (img) => {
  const ids = await items();
  let seen = 0;
  for (let i = 0; i < ids.length; ++i) {
    // Gift boxes and the dimmed tiles of running items look otherwise.
    if (ids[i] <= 0 || ids[i] === kGiftBox || (await b.key(page, `Locker${i}`)) === '1') continue;
    const inSlot = share(img, pagePx(await slot(i)), tileFill(ids[i]), 12);
    assert.ok(inSlot > 0.1, `slot ${i} shows a tile of kind ${ids[i]} (${inSlot.toFixed(2)})`);
    ++seen;
  }
  assert.ok(seen > 0, 'some item on the board to look at');
};
const slot = (i) => b.rect(page, `#Inventory/Slot ${i}`);
const pagePx = (r) => ({ x: r.x * 3, y: r.y * 3, w: r.w * 3, h: r.h * 3 });

try {
  // --- load: the portrait canvas letterboxed on the phone, painted sharp at 3 pixels a point
  step = 'load';
  const started = Date.now();
  await page.goto(s.url);
  await b.waitFirstFrame(page);
  say(`first frame ${Date.now() - started} ms after navigation`);
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  assert.deepEqual(size, [1170, 2532], 'canvas backing store at the device scale');
  await page.evaluate(() => navigator.serviceWorker.ready);
  let img = await shot('01-load');
  assert.deepEqual(pixel(img, 585, 20), bars, 'bars above the portrait canvas');
  assert.deepEqual(pixel(img, 585, 2512), bars, 'bars below it');
  const top = pagePx(await b.rect(page, 'TopBar'));
  assert.ok(share(img, top, bars, 4) < 0.05, 'the top bar is painted');

  // --- skip the tutorial
  step = 'skip tutorial';
  const t = await b.touch(page);
  await t.tap(b.centre(await b.rect(page, 'SkipTutorial')));
  await b.until('the tutorial to end', async () => (await b.key(page, 'Tutorial')) === '1');
  say('tutorial skipped');
  // The first touch has let the game's sound start, as browsers require.
  await b.until('the audio context to run', async () =>
    (await page.evaluate(() => window.qvAudio && window.qvAudio.ctx.state)) === 'running');
  say(`audio context ${await page.evaluate(() => window.qvAudio.ctx.state)} after the first touch`);

  // --- the settings behind the gear: music off is kept, and on again
  step = 'settings';
  const gear = await b.rect(page, 'Settings/Gear');
  assert.ok(gear.w >= 44 && gear.h >= 44, `the gear is a finger's size: ${gear.w} x ${gear.h}`);
  await t.tap(b.centre(gear));
  await b.until('the settings panel', async () => (await b.rect(page, 'SettingsPanel/Card'))?.active === true);
  await page.waitForTimeout(1500);  // the game has just loaded again: its cover fades first
  await shot('01b-settings');
  await t.tap(b.centre(await b.rect(page, 'SettingsPanel/Card/Music')));
  await b.until('music off', async () => (await b.key(page, 'MusicOff')) === '1');
  assert.equal(await page.evaluate(() => window.qvAudio.musicOn), false, 'the page has muted the music');
  assert.equal(await page.evaluate(() => window.qvAudio.musicSource === null), true, 'the loop is stopped');
  await t.tap(b.centre(await b.rect(page, 'SettingsPanel/Card/Music')));
  await b.until('music on', async () => (await b.key(page, 'MusicOff')) === '0');
  assert.equal(await page.evaluate(() => window.qvAudio.musicSource !== null), true, 'the loop plays again');
  await t.tap(b.centre(await b.rect(page, 'SettingsPanel/Card/Done')));
  await b.until('the panel closed', async () => (await b.rect(page, 'SettingsPanel/Card'))?.active === false);
  say('settings: music switched off and on again');

  // --- a gift box falls, is opened with a tap
  step = 'gift box';
  const giftAt = await b.until('a gift box', async () => {
    const i = (await items()).indexOf(kGiftBox);
    return i >= 0 ? i + 1 : 0;
  }, 25000) - 1;
  // It drops in: the tile shows in its slot a moment later.
  await b.until('the gift box tile in its slot', async () =>
    share(await shot('02-gift'), pagePx(await slot(giftAt)), giftRed, 20) > 0.15, 5000, 250);
  await t.tap(b.centre(await slot(giftAt)));
  await b.until('the gift to open', async () => (await items())[giftAt] !== kGiftBox);
  say(`gift box in slot ${giftAt} opened into kind ${(await items())[giftAt]}`);

  // --- merge two equal items with a touch drag (the quick-buy button makes a pair if needed)
  step = 'merge';
  const pair = (ids) => {
    for (let i = 0; i < ids.length; ++i)
      for (let j = i + 1; j < ids.length; ++j)
        if (ids[i] > 0 && ids[i] !== kGiftBox && ids[i] === ids[j]) return [i, j];
    return null;
  };
  if (!pair(await items())) {
    await t.tap(b.centre(await b.rect(page, 'QuickBuy')));
    await b.until('a bought item', async () => pair(await items()));
  }
  const [into, from] = pair(await items());
  const kind = (await items())[into];
  const before = await counts();
  await t.drag(b.centre(await slot(from)), b.centre(await slot(into)));
  await b.until('the merge', async () => (await items())[into] === kind + 1);
  const after = await counts();
  assert.equal(after[kind + 1] || 0, (before[kind + 1] || 0) + 1, 'one more of the next kind');
  assert.equal(after[kind] || 0, (before[kind] || 0) - 2, 'two fewer of the merged kind');
  img = await shot('03-merge');
  const tile = pagePx(await slot(into));
  assert.ok(share(img, tile, [0x3b, 0x5a, 0x66], 10) < 0.5, 'the merged slot shows a tile');
  assert.ok((await b.rect(page, 'NewItemMerge')).active, 'the new kind is announced');
  say(`merged two of kind ${kind} into kind ${kind + 1} in slot ${into}`);
  await b.until('the announcement to go', async () => !(await b.rect(page, 'NewItemMerge')).active,
                15000);

  // --- drop it on the track: a runner goes, every lap pays
  step = 'run';
  const lane = await b.rect(page, 'Track/RunLane');
  const money0 = BigInt(await b.key(page, 'Money'));
  const moneyLabel = pagePx(await b.rect(page, 'TopBar/MoneyText'));
  const beforeRun = await shot('04-before-run');
  await t.drag(b.centre(await slot(into)), b.centre(lane));
  await b.until('the slot to lock', async () => (await b.key(page, `Locker${into}`)) === '1');
  await b.until('money to rise', async () => BigInt(await b.key(page, 'Money')) > money0, 40000);
  const money1 = BigInt(await b.key(page, 'Money'));
  img = await shot('05-money');
  // The same screen at one pixel a point, the size a page shows it (docs/web-screenshot.png).
  await page.screenshot({ path: `${out}/phone.png`, scale: 'css' });
  assert.ok(difference(beforeRun, img, moneyLabel) > 2, 'the money label shows the new amount');
  say(`money rose from ${money0} to ${money1}`);

  // --- reload: the board and the money as they were
  step = 'reload';
  await page.waitForTimeout(1500);  // past the store's one-second save
  const boardBefore = counted(await items());
  const countsBefore = await counts();
  const moneyBefore = BigInt(await b.key(page, 'Money'));
  const saved = await page.evaluate(() => localStorage.getItem('quorvane.prefs'));
  assert.ok(saved && saved.startsWith('QVPREFS\t1\n') && /\nend\t\d+\t[0-9a-f]{8}\n$/.test(saved),
            'the save is in the browser storage with its checksum');
  await page.reload();
  await b.waitFirstFrame(page);
  const moneyAfter = BigInt(await b.key(page, 'Money'));
  assert.deepEqual(counted(await items()), boardBefore, 'the board as it was');
  assert.deepEqual(await counts(), countsBefore, 'the saved counts as they were');
  const lap = money1 - money0;
  assert.ok(moneyAfter >= moneyBefore && moneyAfter <= moneyBefore + 3n * lap,
            `money as it was (${moneyBefore} before, ${moneyAfter} after)`);
  await page.waitForTimeout(2000);  // the loading cover fades
  img = await shot('06-reload');
  await showsItems(img);
  say(`reloaded: board ${JSON.stringify(boardBefore)}, money ${moneyAfter}`);

  // --- offline: the service worker starts the game, and it plays
  step = 'offline';
  assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), 'served by the worker');
  await context.setOffline(true);
  await page.reload();
  await b.waitFirstFrame(page);
  assert.deepEqual(counted(await items()), boardBefore, 'the board offline');
  const t2 = await b.touch(page);
  const ones = (await counts())[1] || 0;
  const moneyOffline = BigInt(await b.key(page, 'Money'));
  await t2.tap(b.centre(await b.rect(page, 'QuickBuy')));
  await b.until('a purchase offline', async () => ((await counts())[1] || 0) === ones + 1);
  assert.ok(BigInt(await b.key(page, 'Money')) < moneyOffline, 'the purchase was paid');
  // At once, before the store's own second is up: the page saves as it goes.
  await page.reload();
  await b.waitFirstFrame(page);
  assert.equal((await counts())[1] || 0, ones + 1, 'the purchase saved as the page went');
  await page.waitForTimeout(2000);  // the loading cover fades
  img = await shot('07-offline');
  await showsItems(img);
  say('offline reload played: one item bought, saved as the page went');

  // --- a damaged save: the backup is loaded
  step = 'damaged save';
  // Away from the game (its last save made as it went), the main copy is cut short.
  await page.goto(s.url + 'icon-192.png');
  const backup = await page.evaluate(() => {
    const main = localStorage.getItem('quorvane.prefs');
    localStorage.setItem('quorvane.prefs', main.slice(0, main.length - 12));
    return localStorage.getItem('quorvane.prefs.bak');
  });
  await page.goto(s.url);
  await b.waitFirstFrame(page);
  const fromBackup = {};
  for (const line of backup.split('\n')) {
    const [type, k, v] = line.split('\t');
    if (type === 'i' && /^[0-9]+$/.test(k) && Number(k) < kGiftBox && Number(v)) fromBackup[k] = Number(v);
  }
  assert.deepEqual(await counts(), fromBackup, 'the board from the backup');
  assert.ok(s.log.some((l) => l.includes('is damaged') && l.includes('loaded the backup')),
            'the damage is logged');
  say(`damaged save: the backup was loaded (${JSON.stringify(fromBackup)})`);

  // --- an unchanged screen is not painted again (the air gift flies by now and then)
  step = 'still frames';
  const stat = (i) => page.evaluate((k) => Module.ccall('qv_web_probe_stats', 'number', ['number'], [k]), i);
  const skipped0 = await stat(1);
  await b.until('unchanged frames', async () => (await stat(1)) > skipped0 + 30, 40000, 200);
  const painted1 = await stat(0);
  const still1 = await shot('08-still-a');
  await page.waitForTimeout(300);
  const still2 = await shot('08-still-b');
  if ((await stat(0)) === painted1)
    assert.ok(difference(still1, still2, { x: 0, y: 0, w: 1170, h: 2532 }) < 0.01,
              'unpainted frames leave the screen as it was');
  say(`unchanged frames skipped: ${(await stat(1)) - skipped0}, painted ${await stat(0)} in all`);

  // --- a rewarded video: the simulated advert covers the game, counts down, closes with X
  step = 'advert';
  const ads0 = Number(await b.key(page, 'TotalAdsNumber') || 0);
  const speed0 = await b.key(page, 'x2Speed');
  await t2.tap(b.centre(await b.rect(page, 'DoubleSpeed')));
  const advertBg = [14, 16, 26];
  const canvasArea = { x: 0, y: 300, w: 1170, h: 1900 };
  await b.until('the advert', async () => share(await shot('09-advert'), canvasArea, advertBg, 3) > 0.5,
                5000, 250);
  await page.waitForTimeout(5500);  // the countdown
  const close = await page.evaluate(() => {
    // The close control's canvas rectangle, through the canvas's letterbox, in CSS pixels.
    const c = Module.canvas, k = c.clientWidth / c.width;
    const scale = Math.min(c.width / 1080, c.height / 1920);
    const ox = Math.floor((c.width - 1080 * scale) / 2), oy = Math.floor((c.height - 1920 * scale) / 2);
    return { x: (ox + (876 + 80) * scale) * k, y: (oy + (72 + 80) * scale) * k };
  });
  await t2.tap(close);
  await b.until('the reward', async () =>
    Number(await b.key(page, 'TotalAdsNumber') || 0) === ads0 + 1 && (await b.key(page, 'x2Speed')) !== speed0);
  assert.ok(share(await shot('10-after-advert'), canvasArea, advertBg, 3) < 0.2, 'the advert closed');
  say(`advert watched: x2Speed ${speed0} -> ${await b.key(page, 'x2Speed')}`);

  // --- share: the screenshot handed over (a download where the browser shares no files)
  step = 'share';
  const download = page.waitForEvent('download', { timeout: 10000 });
  await t2.tap(b.centre(await b.rect(page, 'BottomBar/ShareButton')));
  const file = await download;
  const shared = await page.evaluate(() => Module.lastShare);
  assert.equal(file.suggestedFilename(), 'shared img.png');
  const png = readPng(await file.path());
  assert.deepEqual([png.width, png.height], size, 'the picture is the whole canvas');
  assert.equal(shared.title, 'Quorvane');
  say(`shared by ${shared.via}: ${shared.bytes} bytes`);

  const errors = s.log.filter((l) => l.startsWith('page error'));
  assert.deepEqual(errors, [], 'no script errors');
  console.log('web: PASS');
} catch (e) {
  console.error(`web: FAIL at ${step}: ${e.message}`);
  console.error(s.log.slice(-20).join('\n'));
  await page.screenshot({ path: `${out}/failure.png` }).catch(() => {});
  process.exitCode = 1;
} finally {
  await s.close();
}

// The browser build played as a phone would: a first visit registers a nickname typed through
// the keyboard with the real profile database (found at the page's own origin) and moves the
// site once; then skip the tutorial, open a gift box, merge two items with a touch drag, send
// one running, see the money rise, reload and find the game as it was, open a second tab
// (which saves nothing), reload offline (service worker) and play on, watch an advert that
// waits while the page is hidden, open the shop; then the whole screen (no black bars at
// 390 x 844 and 412 x 915, a notch and a home bar kept clear, the prompt on a phone held
// sideways, a wide desktop window that plays, the smallest text at 12 CSS px), the guide's
// call-back hand on the runner, a browser that blocks site data, and a database named by the
// page's address. Screenshots are saved to the output folder and checked by their pixels.
//   node play.test.mjs [SITE_DIR] [OUT_DIR]      (defaults: build/web, build/web-test)
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, statSync } from 'node:fs';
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
const origin = s.url.replace(/\/$/, '');
// The real profile database; the test's site server passes the records on to it, as a site
// served beside its database does.
const db = await b.profileDb(origin);
s.server.database = db.url;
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
const input = (p) => p.evaluate(() => {
  const e = document.getElementById('qv-text');
  const r = e.getBoundingClientRect();
  return { focused: document.activeElement === e, value: e.value, x: r.x, y: r.y, w: r.width, h: r.height };
});
const over = (a, r) => Math.abs(a.x - r.x) < 1 && Math.abs(a.y - r.y) < 1 && Math.abs(a.w - r.w) < 1 &&
                       Math.abs(a.h - r.h) < 1;
const record = async (path) => (await fetch(db.url + path)).json();
// The profile scene's first visit: a country picked, a nickname typed by the keyboard, Enter.
const register = async (p, nick) => {
  const t = await b.touch(p);
  await t.tap(b.centre(await b.rect(p, 'Nickname/Country')));
  await b.until('the country search', async () => (await input(p)).focused);
  await b.commitText(p, 'icel');
  await b.until('the list narrowed', async () =>
    JSON.stringify(await b.field(p, 'CountryPicker', 'shown')) === '["Iceland"]');
  await t.tap(b.centre(await b.rect(p, 'Countries/Card/List/Content/Iceland')));
  await b.until('the country', async () => (await b.field(p, 'Data', 'country')) === 'Iceland');
  await t.tap(b.centre(await b.rect(p, 'Nickname/Field')));
  await b.until('the nickname input', async () => (await input(p)).focused);
  await b.commitText(p, nick);
  await b.until('the nickname', async () => (await b.field(p, 'Data', 'nameText')) === nick);
  await p.keyboard.press('Enter');
  await b.until('the game scene', async () => (await b.rect(p, 'TopBar')) !== null, 15000);
};
// A later visit passes the profile scene on its own, straight into the game.
const waitGame = async (p) => {
  await b.waitFirstFrame(p);
  await b.until('the game scene', async () => (await b.rect(p, 'TopBar')) !== null, 15000);
};
// Once the loading cover has faded, the offline gift's offer (a minute or more away since the
// last launch) is declined, so the board is in view.
// The offer comes 1.5 s of game time after the start, later on a slow machine, so the page
// is watched for a while rather than looked at once.
const settle = async (p) => {
  const until = Date.now() + 4000;
  await p.waitForTimeout(1500);
  while (Date.now() < until) {
    if ((await b.rect(p, 'OfflineGift'))?.active) {
      await (await b.touch(p)).tap(b.centre(await b.rect(p, 'OfflineGift/Card/Close')));
      await b.until('the offer to close', async () => !(await b.rect(p, 'OfflineGift')).active);
      return;
    }
    await p.waitForTimeout(200);
  }
};
// The top and bottom rows of a screenshot: how much of each is the page's bars or black. A
// screen filled to its edges shows the backdrop or a bar there.
const edgeRows = (img) => {
  const row = (y) => ({ x: 0, y, w: img.width, h: 1 });
  const dark = (y) => Math.max(share(img, row(y), bars, 3), share(img, row(y), [0, 0, 0], 3));
  return { top: dark(0), bottom: dark(img.height - 1) };
};
const assertFilled = (img, what) => {
  const rows = edgeRows(img);
  assert.ok(rows.top < 0.01 && rows.bottom < 0.01,
            `${what}: no black bars (top row ${rows.top.toFixed(3)}, bottom ${rows.bottom.toFixed(3)} dark)`);
};
// The smallest text the last painted frame drew, in device pixels (12 CSS pixels at DPR 3: 36).
const smallestText = (p) => p.evaluate(() => Module.ccall('qv_web_probe_stats', 'number', ['number'], [4]));
const assertReadable = async (p, what, dpr = 3) => {
  const px = await smallestText(p);
  const text = await p.evaluate(() => Module.ccall('qv_web_probe_smallest_text', 'string', [], []));
  assert.ok(px >= Math.floor(12 * dpr),
            `${what}: the smallest text is "${text}" at ${(px / dpr).toFixed(1)} CSS px`);
  return px / dpr;
};
const siteFiles = readdirSync(site).filter((f) => statSync(`${site}/${f}`).isFile());
const pagePx = (r) => ({ x: r.x * 3, y: r.y * 3, w: r.w * 3, h: r.h * 3 });

try {
  // --- a first visit: the profile scene, a nickname typed through the phone's keyboard
  step = 'profile';
  const started = Date.now();
  await page.goto(s.url);
  await b.waitFirstFrame(page);
  say(`first frame ${Date.now() - started} ms after navigation`);
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  assert.deepEqual(size, [1170, 2532], 'canvas backing store at the device scale');
  assert.ok((await b.rect(page, 'Nickname/Field')).active, 'a first visit starts at the profile scene');
  assert.equal(await b.field(page, 'Data', 'firebaseLink'), s.url, 'the database at the page\'s origin');
  assert.equal(await b.drawn(page, '0/24'), -1, 'the count shows an empty field');
  await assertReadable(page, 'the profile scene');
  const t0 = await b.touch(page);
  // The country picker's search takes the keyboard as it opens.
  await t0.tap(b.centre(await b.rect(page, 'Nickname/Country')));
  await b.until('the search input', async () => (await input(page)).focused);
  assert.ok(over(await input(page), await b.rect(page, 'Countries/Card/Search')), 'the input over the search');
  await b.commitText(page, 'icel');
  await b.until('the list narrowed', async () =>
    JSON.stringify(await b.field(page, 'CountryPicker', 'shown')) === '["Iceland"]');
  await t0.tap(b.centre(await b.rect(page, 'Countries/Card/List/Content/Iceland')));
  await b.until('the country', async () => (await b.field(page, 'Data', 'country')) === 'Iceland');
  assert.ok(!(await input(page)).focused, 'the keyboard goes with the picker');
  // A tap on the nickname field puts the real input over it, focused.
  const nameField = await b.rect(page, 'Nickname/Field');
  await t0.tap(b.centre(nameField));
  await b.until('the nickname input', async () => (await input(page)).focused);
  assert.ok(over(await input(page), nameField), 'the input lies over the field');
  assert.equal(await page.evaluate(() => document.getElementById('qv-text').getAttribute('aria-label')),
               'Type a nickname', 'the input is named after the field');
  // An input method's commit past the cap: the field keeps 24 characters, the input too.
  await b.commitText(page, 'abcdefghijklmnopqrstuvwxyz0123');
  await b.until('the capped nickname', async () =>
    (await b.field(page, 'Data', 'nameText')) === 'abcdefghijklmnopqrstuvwx');
  assert.equal(await b.drawn(page, '24/24'), -1, 'the count at the cap');
  await b.until('the input cut to the cap', async () => (await input(page)).value === 'abcdefghijklmnopqrstuvwx');
  // Select all, then a word composed in its place (shown while it is composed) and committed
  // with an accent; the caret follows the arrow keys.
  const nick = `Zoë${Date.now() % 100000}`;
  await page.evaluate(() => document.getElementById('qv-text').select());
  await b.compose(page, 'Zo');
  await b.until('the composition shown', async () => (await b.field(page, 'Data', 'nameText')) === 'Zo');
  await b.commitText(page, nick);
  await b.until('the nickname', async () => (await b.field(page, 'Data', 'nameText')) === nick);
  const bytes = Buffer.byteLength(nick);
  await b.until('the count', async () => (await b.drawn(page, `${[...nick].length}/24`)) === -1);
  await b.until('the caret at the end', async () => (await b.drawn(page, nick)) === bytes);
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowLeft');
  await b.until('the caret two back', async () => (await b.drawn(page, nick)) === bytes - 2);
  await page.keyboard.press('End');
  await b.until('the caret at the end again', async () => (await b.drawn(page, nick)) === bytes);
  await shot('01-profile-keyboard');
  // Enter sends: the nickname is registered with the database, then the game starts.
  await page.keyboard.press('Enter');
  await b.until('the game scene', async () => (await b.rect(page, 'TopBar')) !== null, 15000);
  const registered = await record(`Users/${encodeURIComponent(nick)}-Data-1.json`);
  assert.ok(registered && JSON.stringify(registered).includes(nick), 'the record is in the database');
  assert.ok(s.server.requests.some((r) => r.path.startsWith(`/Users/${encodeURIComponent(nick)}`) &&
                                          r.status === 200), 'asked at the page\'s own origin');
  say(`registered ${nick} through the keyboard's input; Enter sent it`);

  // --- the first visit moved every file of the site once
  step = 'one download';
  await page.evaluate(() => navigator.serviceWorker.ready);
  await b.until('the worker to keep the files', () =>
    page.evaluate(async () => (await caches.keys()).length === 1 &&
                              (await (await caches.open((await caches.keys())[0])).keys()).length === 6));
  const files = s.server.requests.filter((r) => !r.path.endsWith('.json'));
  const bodies = {};
  for (const r of files) if (r.status === 200) bodies[r.path] = (bodies[r.path] || 0) + 1;
  for (const [path, n] of Object.entries(bodies)) assert.equal(n, 1, `${path} sent once (${n})`);
  const moved = files.reduce((sum, r) => sum + r.bytes, 0);
  const siteBytes = siteFiles.reduce((sum, f) => sum + statSync(`${site}/${f}`).size, 0);
  assert.ok(moved <= siteBytes, `no more than the site moved (${moved} of ${siteBytes} bytes)`);
  say(`first visit: ${files.length} requests, ${Object.keys(bodies).length} bodies, ` +
      `${files.filter((r) => r.status === 304).length} answered 304, ${moved} bytes (site ${siteBytes})`);

  // --- the game: the portrait canvas letterboxed on the phone, painted sharp
  step = 'load';
  await settle(page);
  let img = await shot('01-load');
  // A 19.5:9 phone: the backdrop and the bars fill what the layout leaves above and below.
  assertFilled(img, '390 x 844');
  const top = pagePx(await b.rect(page, 'TopBar'));
  assert.ok(top.y <= 0 && share(img, top, bars, 4) < 0.05, 'the top bar is painted up to the edge');
  const bottomBar = pagePx(await b.rect(page, 'BottomBar'));
  assert.ok(bottomBar.y + bottomBar.h >= img.height - 1,
            `the bottom bar reaches the bottom edge (${bottomBar.y + bottomBar.h} of ${img.height})`);
  say(`390 x 844: top row ${edgeRows(img).top}, bottom row ${edgeRows(img).bottom} dark; ` +
      `the top bar ${(top.h / 3).toFixed(0)} CSS px tall`);

  // --- skip the tutorial: its control sits under the guide's card, clear of the track (and its
  // START label), the board and Quick buy, and is gone once the tutorial is
  step = 'skip tutorial';
  const skip = await b.rect(page, 'SkipTutorial');
  const apart = (p, q) => p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y || q.y + q.h <= p.y;
  const slots = [0, 1, 2, 3, 4, 5].map((i) => `#Inventory/Slot ${i}`);
  for (const path of ['Track', 'QuickBuy', 'Tutorial/CaveMan 0/Ok', ...slots])
    assert.ok(apart(skip, await b.rect(page, path)), `the skip control clear of ${path}`);
  await b.until('the skip control painted', async () =>
    share(await shot('01-tutorial'), pagePx(skip), [255, 190, 56], 20) > 0.3, 5000, 250);
  const t = await b.touch(page);
  await t.tap(b.centre(skip));
  await b.until('the tutorial to end', async () => (await b.key(page, 'Tutorial')) === '1');
  await b.until('the skip control gone', async () => !(await b.rect(page, 'SkipTutorial'))?.active);
  say('tutorial skipped');
  // Skipping loads the scene again: a minute may have turned meanwhile, and the offline gift's
  // offer (whole minutes away) would then lie over the board.
  await settle(page);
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
  await assertReadable(page, 'the settings panel');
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

  // --- a runner going round is painted only where it moves, to the pixels of a whole paint
  step = 'partial paint';
  // Once the runner has gone a while, partial frames copy the still backdrop and panels under
  // it from a kept picture of them: those frames are checked too.
  const checks = [];
  let keptChecks = 0;
  for (let i = 0; i < 80 && (checks.length < 12 || keptChecks < 6); ++i) {
    await page.waitForTimeout(70);
    const [kept, d] = await page.evaluate(() => [
      Module.ccall('qv_web_probe_stats', 'number', ['number'], [8]),
      Module.ccall('qv_web_probe_partial_paint', 'number', [], [])]);
    if (d < 0) continue;
    checks.push(d);
    if (kept) ++keptChecks;
  }
  assert.ok(checks.length >= 6, `frames painted in part: ${checks.length}`);
  assert.ok(keptChecks >= 3, `frames painted over the kept picture: ${keptChecks}`);
  assert.deepEqual(checks.filter((d) => d !== 0), [], 'partial frames differ from whole ones');
  say(`${checks.length} partial frames (${keptChecks} over the kept picture) checked against whole ` +
      'paints: the same pixels');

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
  await waitGame(page);
  const moneyAfter = BigInt(await b.key(page, 'Money'));
  assert.deepEqual(counted(await items()), boardBefore, 'the board as it was');
  assert.deepEqual(await counts(), countsBefore, 'the saved counts as they were');
  const lap = money1 - money0;
  assert.ok(moneyAfter >= moneyBefore && moneyAfter <= moneyBefore + 3n * lap,
            `money as it was (${moneyBefore} before, ${moneyAfter} after)`);
  await settle(page);
  img = await shot('06-reload');
  await showsItems(img);
  say(`reloaded: board ${JSON.stringify(boardBefore)}, money ${moneyAfter}`);

  // --- a second tab: it notices the first, plays without saving, and says so
  step = 'two tabs';
  const log2 = [];
  const page2 = b.listen(await context.newPage(), log2);
  await page2.goto(s.url);
  await b.waitFirstFrame(page2);
  await b.until('the second tab\'s game', async () => (await b.rect(page2, 'TopBar')) !== null, 15000);
  await b.until('the second tab\'s notice', async () =>
    (await b.rect(page2, 'SaveNotice/Panel'))?.active &&
    (await b.drawn(page2, 'Quorvane is open in another tab')) === -1);
  await page2.waitForTimeout(2500);  // the loading cover fades; the notice stays 8 s
  await page2.screenshot({ path: `${out}/11-second-tab.png` });
  // The first tab buys while the second is open; the second closes last, with its older board.
  // The player comes back to the first tab (a tab behind another gets no animation frames).
  await page.bringToFront();
  const t1 = await b.touch(page);
  const onesBefore = (await counts())[1] || 0;
  await t1.tap(b.centre(await b.rect(page, 'QuickBuy')));
  await b.until('a purchase in the first tab', async () => ((await counts())[1] || 0) === onesBefore + 1);
  const savedOnes = () => page.evaluate(() => {
    const line = localStorage.getItem('quorvane.prefs').split('\n').find((l) => l.startsWith('i\t1\t'));
    return line ? Number(line.split('\t')[2]) : 0;
  });
  await b.until('the first tab\'s save', async () => (await savedOnes()) === onesBefore + 1, 10000);
  await page2.close({ runBeforeUnload: true });
  await page.waitForTimeout(500);
  assert.equal(await savedOnes(), onesBefore + 1, 'the first tab\'s purchase is what is saved');
  assert.ok(log2.some((l) => l.includes('another tab')), 'the second tab logs why it does not save');
  await page.reload();
  await waitGame(page);
  assert.equal((await counts())[1] || 0, onesBefore + 1, 'the purchase survives the second tab');
  await settle(page);
  assert.ok(!(await b.rect(page, 'SaveNotice/Panel')).active, 'the first tab saves on');
  say('second tab: told it does not save; the first tab\'s purchase kept');

  // --- offline: the service worker starts the game, and it plays
  step = 'offline';
  assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), 'served by the worker');
  const boardOnline = counted(await items());
  await context.setOffline(true);
  await page.reload();
  await waitGame(page);
  assert.deepEqual(counted(await items()), boardOnline, 'the board offline');
  await settle(page);
  const t2 = await b.touch(page);
  const ones = (await counts())[1] || 0;
  const moneyOffline = BigInt(await b.key(page, 'Money'));
  await t2.tap(b.centre(await b.rect(page, 'QuickBuy')));
  await b.until('a purchase offline', async () => ((await counts())[1] || 0) === ones + 1);
  assert.ok(BigInt(await b.key(page, 'Money')) < moneyOffline, 'the purchase was paid');
  // At once, before the store's own second is up: the page saves as it goes.
  await page.reload();
  await waitGame(page);
  assert.equal((await counts())[1] || 0, ones + 1, 'the purchase saved as the page went');
  await settle(page);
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
  await waitGame(page);
  const fromBackup = {};
  for (const line of backup.split('\n')) {
    const [type, k, v] = line.split('\t');
    if (type === 'i' && /^[0-9]+$/.test(k) && Number(k) < kGiftBox && Number(v)) fromBackup[k] = Number(v);
  }
  assert.deepEqual(await counts(), fromBackup, 'the board from the backup');
  assert.ok(s.log.some((l) => l.includes('is damaged') && l.includes('loaded the backup')),
            'the damage is logged');
  await settle(page);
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
  // Hidden for longer than the countdown: it waits, and pays nothing for it.
  await b.until('the countdown', async () => (await b.drawn(page, 'Reward in 5')) === -1 ||
                                              (await b.drawn(page, 'Reward in 4')) === -1, 3000, 50);
  await b.setHidden(page, true);
  await page.waitForTimeout(6500);
  await b.setHidden(page, false);
  await page.waitForTimeout(300);
  await shot('09-advert-after-hidden');
  let waiting = null;
  for (const n of [5, 4, 3]) if ((await b.drawn(page, `Reward in ${n}`)) === -1) waiting = n;
  assert.ok(waiting !== null, 'the countdown waited while the page was hidden');
  assert.equal(Number(await b.key(page, 'TotalAdsNumber') || 0), ads0, 'no reward for hidden time');
  say(`advert hidden for 6.5 s: still "Reward in ${waiting}"`);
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

  // --- the shop: an opaque panel; tiles without catalogue ids; locked offers in words
  step = 'shop';
  await t2.tap(b.centre(await b.rect(page, 'BottomBar/ShopButton')));
  await page.waitForTimeout(1200);  // the panel slides in
  img = await shot('11-shop');
  const header = await b.rect(page, 'Shop/CloseButton');
  const firstTile = await b.rect(page, 'Shop/ShopProductLimit/ShopBg/Slot 1');
  const between = { x: firstTile.x, y: header.y + header.h + 10, w: 300,
                    h: firstTile.y - (header.y + header.h) - 20 };
  assert.ok(between.h > 20, 'room between the shop header and its tiles');
  assert.ok(share(img, pagePx(between), [16, 20, 36], 3) > 0.98,
            'nothing of the game shows through the shop panel');
  assertFilled(img, 'the shop');
  const shopText = await assertReadable(page, 'the shop');
  await t2.tap(b.centre(await b.rect(page, 'Shop/UpgradesTab')));
  await page.waitForTimeout(300);
  await shot('12-shop-upgrades');
  const upgradesText = await assertReadable(page, 'the upgrades');
  // The close control looks 40 x 38 CSS px; it takes touches in 44 x 44 round its centre.
  assert.ok(header.h < 44, `the close control is drawn ${header.h.toFixed(1)} CSS px tall`);
  await t2.tap({ x: header.x + header.w / 2, y: header.y + header.h + 1.5 });
  await b.until('the shop to close', async () => !(await b.rect(page, 'Shop')).active, 3000);
  await page.waitForTimeout(600);
  say(`shop opened: an opaque panel, the items and the upgrades (smallest text ${shopText} and ` +
      `${upgradesText} CSS px); closed by a touch 1.5 px below its close control`);

  // --- the whole screen: safe areas, another phone, the phone held sideways, a desktop window
  step = 'safe area';
  // A notch of 47 CSS px and a home bar of 34, as the page reads env(safe-area-inset-*).
  const setSafe = (p, topPx, bottomPx) => p.evaluate(([t, bt]) => {
    const root = document.documentElement.style;
    root.setProperty('--qv-safe-top', `${t}px`);
    root.setProperty('--qv-safe-bottom', `${bt}px`);
    Module.refit();
  }, [topPx, bottomPx]);
  await setSafe(page, 47, 34);
  await page.waitForTimeout(400);
  img = await shot('13-safe-area');
  assertFilled(img, 'with a notch and a home bar');
  for (const path of ['TopBar/MoneyText', 'TopBar/Level', 'Settings/Gear']) {
    const r = await b.rect(page, path);
    assert.ok(r.y >= 47, `${path} below the notch (${r.y.toFixed(1)})`);
  }
  for (const path of ['BottomBar/ShopButton', 'BottomBar/ShareButton', 'BottomBar/Trash']) {
    const r = await b.rect(page, path);
    assert.ok(r.y + r.h <= 844 - 34, `${path} above the home bar (${(r.y + r.h).toFixed(1)})`);
  }
  assert.ok((await b.rect(page, 'TopBar')).y <= 0, 'the top bar reaches behind the notch');
  await t2.tap(b.centre(await b.rect(page, 'TopBar/Level')));
  await b.until('the era screen', async () => (await b.rect(page, 'LevelUp'))?.active, 3000);
  await t2.tap(b.centre(await b.rect(page, 'LevelUp/Card/Continue')));
  await b.until('the era screen closed', async () => !(await b.rect(page, 'LevelUp')).active, 3000);
  await setSafe(page, 0, 0);
  await page.waitForTimeout(300);
  say('safe area: the money, the level and the gear below a 47 px notch, the bar\'s buttons above ' +
      'a 34 px home bar; the level taps through');

  step = 'another phone';
  for (const shape of [{ width: 412, height: 915, dpr: 2.625, name: '14-tall-412' }]) {
    const ctx = await s.browser.newContext({ ...b.phone, viewport: { width: shape.width, height: shape.height },
                                             deviceScaleFactor: shape.dpr });
    const p = b.listen(await ctx.newPage(), []);
    await p.goto(`${s.url}?scene=game&store=phone-${shape.width}`);
    await b.waitFirstFrame(p);
    await b.until('the game scene', async () => (await b.rect(p, 'TopBar')) !== null, 15000);
    await p.waitForTimeout(2500);  // the loading cover fades
    const path = `${out}/${shape.name}.png`;
    await p.screenshot({ path });
    const tall = readPng(path);
    assert.deepEqual([tall.width, tall.height], [Math.round(shape.width * shape.dpr), Math.round(shape.height * shape.dpr)]);
    assertFilled(tall, `${shape.width} x ${shape.height}`);
    await assertReadable(p, `${shape.width} x ${shape.height}`, shape.dpr);
    say(`${shape.width} x ${shape.height} at DPR ${shape.dpr}: rows ${JSON.stringify(edgeRows(tall))} dark`);
    await ctx.close();
  }

  step = 'calm pace';
  {
    // A board where only the air gift moves: half the frames while it drifts, every frame
    // again after a touch; the frames shown are painted as ever.
    const ctx = await s.browser.newContext(b.phone);
    const p = b.listen(await ctx.newPage(), []);
    await p.goto(s.url);
    await b.waitFirstFrame(p);
    const calmSave = b.saveText({ FirstStart: 1, Tutorial: 1, SkipTutorial: 1, BinHint: 1, activeSlot: 5,
                                  SlotNumber: 3, Money: '300', 1: 4, 2: 1 });
    await p.evaluate((text) => localStorage.setItem('calm.prefs', text), calmSave);
    await p.goto(`${s.url}?store=calm.prefs`);
    await b.waitFirstFrame(p);
    await b.until('the game scene', async () => (await b.rect(p, 'Track/RunLane')) !== null, 15000);
    await p.waitForTimeout(2500);  // the loading cover fades, the start's input is 2 s behind
    // The gift's centre on the page, or null while it rests.
    const gift = async () => {
      const a = await b.rect(p, 'AirGift');
      await p.waitForTimeout(100);
      const r = await b.rect(p, 'AirGift');
      return a && r && r.x !== a.x ? r.x + r.w / 2 : null;
    };
    // Four seconds of its flight left at least.
    await b.until('the air gift early in its flight', async () => {
      const x = await gift();
      return x !== null && x < 150;
    }, 25000, 200);
    const ticks = async (ms) => {
      const n0 = await p.evaluate(() => Module.ccall('qv_web_frame_count', 'number', [], []));
      await p.waitForTimeout(ms);
      return (await p.evaluate(() => Module.ccall('qv_web_frame_count', 'number', [], []))) - n0;
    };
    const calm = await ticks(1000);
    assert.ok(calm >= 20 && calm <= 40, `frames a second while the air gift drifts alone: ${calm}`);
    const checks = [];
    for (let i = 0; i < 20 && checks.length < 4; ++i) {
      await p.waitForTimeout(70);
      const d = await p.evaluate(() => Module.ccall('qv_web_probe_partial_paint', 'number', [], []));
      if (d >= 0) checks.push(d);
    }
    assert.ok(checks.length >= 2, `calm frames painted in part: ${checks.length}`);
    assert.deepEqual(checks.filter((d) => d !== 0), [], 'calm frames differ from whole ones');
    await p.screenshot({ path: `${out}/14b-calm-pace.png` });
    // A touch on the track away from the gift.
    const lane = await b.rect(p, 'Track/RunLane');
    const t3 = await b.touch(p);
    await t3.tap({ x: lane.x + 12, y: lane.y + lane.h - 12 });
    const touched = await ticks(1000);
    assert.ok(touched >= 1.5 * calm, `frames a second after a touch: ${touched} (${calm} before)`);
    assert.ok((await gift()) !== null, 'the air gift still drifts');
    say(`calm pace: ${calm} frames a second while the air gift drifts alone, ${touched} after a touch; ` +
        `${checks.length} calm frames the same as whole paints`);
    await ctx.close();
  }

  step = 'landscape';
  // A phone held sideways: the prompt, in the page's own words, over the game.
  const turned = await s.browser.newContext({ ...b.phone, viewport: { width: 844, height: 390 } });
  const pl = b.listen(await turned.newPage(), []);
  await pl.goto(`${s.url}?scene=game&store=turned`);
  await b.waitFirstFrame(pl);
  const prompt = () => pl.evaluate(() => {
    const e = document.getElementById('turn');
    const r = e.getBoundingClientRect();
    return { shown: getComputedStyle(e).display !== 'none', text: e.innerText, w: r.width, h: r.height,
             size: parseFloat(getComputedStyle(e).fontSize) };
  });
  let turn = await prompt();
  assert.ok(turn.shown && turn.w >= 844 && turn.h >= 390, 'the prompt covers the page');
  assert.match(turn.text, /Turn your phone upright to play/);
  assert.ok(turn.size >= 16, `the prompt reads at ${turn.size} px`);
  await pl.screenshot({ path: `${out}/15-landscape.png` });
  // Turned upright again: the game, filling the screen.
  await pl.setViewportSize({ width: 390, height: 844 });
  await pl.waitForTimeout(800);
  turn = await prompt();
  assert.ok(!turn.shown, 'no prompt in portrait');
  const upright = `${out}/15b-upright-again.png`;
  await pl.screenshot({ path: upright });
  assertFilled(readPng(upright), 'upright again');
  await turned.close();
  // A desktop browser's window of the same shape keeps the game, with bars at its sides.
  const desk = await s.browser.newContext({ viewport: { width: 844, height: 390 } });
  const pd = b.listen(await desk.newPage(), []);
  await pd.goto(`${s.url}?scene=game&store=desk`);
  await b.waitFirstFrame(pd);
  assert.equal(await pd.evaluate(() => getComputedStyle(document.getElementById('turn')).display), 'none',
               'no prompt in a desktop window');
  await pd.waitForTimeout(2500);
  await pd.screenshot({ path: `${out}/16-desktop-wide.png` });
  assert.ok((await b.rect(pd, 'TopBar')) !== null, 'the game plays in a wide desktop window');
  await desk.close();
  say('landscape: the phone asks to be turned, upright again it plays; a wide desktop window plays');

  // --- the guide played through to its call-back step: the hand taps the runner on the track
  step = 'tutorial hand';
  {
    const ctx = await s.browser.newContext(b.phone);
    const p = b.listen(await ctx.newPage(), []);
    await p.goto(`${s.url}?scene=game&store=guide`);
    await waitGame(p);
    await p.waitForTimeout(2500);  // the loading cover fades
    const tg = await b.touch(p);
    const ok = async (i) => {
      const path = `Tutorial/CaveMan ${i}/Ok`;
      await b.until(`the guide's card ${i}`, async () => (await b.rect(p, path))?.active, 10000);
      await tg.tap(b.centre(await b.rect(p, path)));
    };
    const guideItems = async () => (await b.field(p, 'Inventory', 'items')).map((i) => i.id);
    const guideSlot = (i) => b.rect(p, `#Inventory/Slot ${i}`);
    const mergeTwo = async (kind) => {
      const ids = await guideItems();
      const i = ids.indexOf(kind), j = ids.indexOf(kind, i + 1);
      await tg.drag(b.centre(await guideSlot(j)), b.centre(await guideSlot(i)));
    };
    await ok(0);
    await ok(1);
    await tg.tap(b.centre(await b.rect(p, 'QuickBuy')));
    await b.until('a second snail', async () => (await b.key(p, '1')) === '2');
    await ok(2);
    await mergeTwo(1);
    await b.until('a tortoise', async () => (await b.key(p, '2')) === '1');
    await ok(3);
    const sent = (await guideItems()).indexOf(2);
    await tg.drag(b.centre(await guideSlot(sent)), b.centre(await b.rect(p, 'Track/RunLane')));
    await b.until('the tortoise running', async () => (await b.key(p, `Locker${sent}`)) === '1');
    const box = await b.until('the guide\'s gift box', async () => {
      const i = (await guideItems()).indexOf(kGiftBox);
      return i >= 0 ? i + 1 : 0;
    }, 20000) - 1;
    await p.waitForTimeout(600);  // it lands
    await tg.tap(b.centre(await guideSlot(box)));
    await b.until('the gift box open', async () => (await guideItems())[box] !== kGiftBox);
    if ((await b.key(p, '2')) !== '2') {
      // It held a snail: the guide's detour asks for another and the merge.
      await tg.tap(b.centre(await b.rect(p, 'QuickBuy')));
      await b.until('two snails', async () => (await guideItems()).filter((k) => k === 1).length >= 2);
      await mergeTwo(1);
    }
    await b.until('two tortoises', async () => (await b.key(p, '2')) === '2');
    await ok(4);
    await p.waitForTimeout(400);
    const hand = await b.rect(p, 'Tutorial/Hand 2');
    const runner = await b.rect(p, 'Track/Runners/Runner 2-0');
    const meets = (a, r) => a.x < r.x + r.w && r.x < a.x + a.w && a.y < r.y + r.h && r.y < a.y + a.h;
    assert.ok(hand.active && meets(hand, runner), 'the call-back hand points at the runner on the track');
    assert.ok(!meets(hand, await guideSlot(sent)), 'not at its board slot');
    await p.screenshot({ path: `${out}/17-tutorial-call-back.png` });
    await tg.tap(b.centre(await b.rect(p, 'Track/Runners/Runner 2-0')));
    await b.until('the runner called back', async () => (await b.key(p, `Locker${sent}`)) === '0', 5000);
    await ctx.close();
    say('tutorial: the call-back hand points at the runner on the track; a tap there calls it back');
  }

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

  // --- a database named by the page's address: this machine's is taken, a stranger's not
  step = 'address';
  const other = await s.browser.newContext(b.phone);
  const log3 = [];
  const page3 = b.listen(await other.newPage(), log3);
  await page3.goto(`${s.url}?server=${encodeURIComponent(db.url)}`);
  await b.waitFirstFrame(page3);
  assert.equal(await b.field(page3, 'Data', 'firebaseLink'), db.url, '?server= names the database');
  const nick3 = `Direct${Date.now() % 100000}`;
  const before3 = s.server.requests.length;
  await register(page3, nick3);
  assert.ok(await record(`Users/${nick3}-Data-1.json`), 'registered with the named database');
  assert.ok(!s.server.requests.slice(before3).some((r) => r.path.includes(nick3)), 'not through the site');
  await page3.goto(`${s.url}?server=${encodeURIComponent('https://records.example/')}`);
  await b.waitFirstFrame(page3);
  await b.until('the upload at the page\'s origin', async () =>
    s.server.requests.some((r) => r.path === `/Users/${nick3}-Data-2.json`));
  assert.ok(log3.some((l) => l.includes('?server=https://records.example/ ignored')), 'a stranger\'s address is ignored');
  await other.close();
  say('?server= on this machine taken; a stranger\'s ignored, the page\'s origin used');

  // --- a browser that blocks site data: the game plays on and says it is not saving
  step = 'site data blocked';
  const blocked = await b.openWithoutSiteData();
  try {
    const p = blocked.page;
    await p.goto(`${s.url}?scene=game`);
    await b.waitFirstFrame(p);
    await b.until('the notice', async () => (await b.rect(p, 'SaveNotice/Panel'))?.active);
    assert.equal(await b.drawn(p, 'site data is blocked'), -1, 'the reason is shown');
    await p.waitForTimeout(2500);  // the loading cover fades
    await p.screenshot({ path: `${out}/12-site-data-blocked.png` });
    const frames0 = await p.evaluate(() => Module.ccall('qv_web_frame_count', 'number', [], []));
    const tb = await b.touch(p);
    await b.until('the tutorial\'s first step', async () => (await b.rect(p, 'SkipTutorial'))?.active, 10000);
    await tb.tap(b.centre(await b.rect(p, 'SkipTutorial')));
    await b.until('the tutorial to end', async () => (await b.key(p, 'Tutorial')) === '1');
    assert.ok((await p.evaluate(() => Module.ccall('qv_web_frame_count', 'number', [], []))) > frames0 + 10,
              'the game runs on');
    assert.ok(!blocked.log.some((l) => l.includes('damaged')), 'nothing called damaged');
    assert.ok(blocked.log.some((l) => l.includes('site data is blocked')), 'the log says why');
    assert.deepEqual(blocked.log.filter((l) => l.startsWith('page error')), [], 'no script errors');
  } finally {
    await blocked.close();
  }
  say('site data blocked: the game plays on, "Progress is not being saved"');

  // --- both copies damaged: kept aside under their own keys, and the player is told
  step = 'unreadable save';
  await page.goto(s.url + 'icon-192.png');
  const damaged = await page.evaluate(() => {
    const main = localStorage.getItem('quorvane.prefs').slice(0, 40);
    const bak = localStorage.getItem('quorvane.prefs.bak').slice(0, 30);
    localStorage.setItem('quorvane.prefs', main);
    localStorage.setItem('quorvane.prefs.bak', bak);
    return { main, bak };
  });
  await page.goto(s.url);
  await b.waitFirstFrame(page);
  await b.until('the notice', async () => ((await b.rect(page, 'SaveNotice/Unreadable')) || {}).active);
  await page.waitForTimeout(2000);  // the loading cover fades
  img = await shot('11-unreadable-save');
  const notice = pagePx(await b.rect(page, 'SaveNotice/Unreadable'));
  assert.ok(share(img, notice, [150, 40, 36], 40) > 0.5, 'the notice shows over the game');
  const keptKeys = await page.evaluate(() => {
    const out = {};
    for (let i = 0; i < localStorage.length; ++i) {
      const k = localStorage.key(i);
      if (k.includes('.unreadable-')) out[k] = localStorage.getItem(k);
    }
    return out;
  });
  const kept = Object.keys(keptKeys).sort();
  assert.equal(kept.length, 2, `two copies kept (${kept})`);
  assert.match(kept[0], /^quorvane\.prefs\.bak\.unreadable-\d{8}-\d{6}$/);
  assert.match(kept[1], /^quorvane\.prefs\.unreadable-\d{8}-\d{6}$/);
  assert.equal(keptKeys[kept[0]], damaged.bak, 'the backup kept as it was');
  assert.equal(keptKeys[kept[1]], damaged.main, 'the main copy kept as it was');
  assert.ok(s.log.some((l) => l.includes('kept the unreadable quorvane.prefs as')), 'logged where');
  say(`unreadable save kept as ${kept.join(', ')}`);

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
  db.close();
}

// The cloud save in the browser, on two phones sharing the real profile database: the first
// registers, backs up and shows a transfer code in the settings; the second types it with the
// nickname under "I have a code" and plays the same game. The save code is copied to the
// clipboard on the second and pasted back, which meets the choice between two games. Each
// screen is photographed at 390 x 844.
//   node cloud.test.mjs [SITE_DIR] [OUT_DIR]      (defaults: build/web, build/web-test)
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import * as b from './browser.mjs';
import { readPng, share } from './png.mjs';

const repo = resolve(new URL('../..', import.meta.url).pathname);
const site = resolve(process.argv[2] || `${repo}/build/web`);
const out = resolve(process.argv[3] || `${repo}/build/web-test`);
mkdirSync(out, { recursive: true });

const s = await b.open(site);
const db = await b.profileDb(s.url.replace(/\/$/, ''));
s.server.database = db.url;
const say = (line) => console.log(`web cloud: ${line}`);
let step = 'start';
const pages = [s.page];
const shot = async (p, name) => {
  const path = `${out}/${name}.png`;
  await p.screenshot({ path });
  return readPng(path);
};
const pagePx = (r) => ({ x: r.x * 3, y: r.y * 3, w: r.w * 3, h: r.h * 3 });
const focusedInput = (p) => p.evaluate(() => document.activeElement?.id === 'qv-text');
const tap = async (p, path) => {
  const r = await b.rect(p, path);
  assert.ok(r && r.active, `${path} is on the screen`);
  await (await b.touch(p)).tap(b.centre(r));
};
const typeInto = async (p, path, text) => {
  await tap(p, path);
  await b.until(`the input over ${path}`, () => focusedInput(p));
  await b.commitText(p, text);
};
const register = async (p, nick) => {
  await tap(p, 'Nickname/Country');
  await b.until('the country search', () => focusedInput(p));
  await b.commitText(p, 'icel');
  await b.until('the list narrowed', async () =>
    JSON.stringify(await b.field(p, 'CountryPicker', 'shown')) === '["Iceland"]');
  await tap(p, 'Countries/Card/List/Content/Iceland');
  await typeInto(p, 'Nickname/Field', nick);
  await p.keyboard.press('Enter');
  await b.until('the game scene', async () => (await b.rect(p, 'TopBar')) !== null, 15000);
};
// The guide is skipped and the offline gift declined, so the settings are in reach.
const inGame = async (p) => {
  await p.waitForTimeout(1500);
  if ((await b.rect(p, 'Tutorial/Skip'))?.active) await tap(p, 'Tutorial/Skip');
  const until = Date.now() + 3000;
  while (Date.now() < until) {
    if ((await b.rect(p, 'OfflineGift'))?.active) {
      await tap(p, 'OfflineGift/Card/Close');
      break;
    }
    await p.waitForTimeout(200);
  }
};
const openSettings = async (p) => {
  await tap(p, 'Settings/Gear');
  await b.until('the settings', async () => (await b.rect(p, 'SettingsPanel'))?.active);
};

try {
  step = 'the first phone registers and backs up';
  const one = s.page;
  await one.goto(s.url);
  await b.waitFirstFrame(one);
  await register(one, 'ann');
  await inGame(one);
  await b.until('the first backup', async () => (await b.field(one, 'CloudBackup', 'uploads')) >= 1, 20000)
    .catch(async (e) => {
      console.error(JSON.stringify([await b.field(one, 'CloudBackup', 'status'), await b.field(one, 'CloudBackup', 'failures'), db.log.slice(-10)]));
      throw e;
    });
  say('registered ann; the backup reached the database');

  step = 'the settings panel';
  await openSettings(one);
  const settings = await shot(one, 'web-cloud-00-settings');
  const move = await b.rect(one, 'SettingsPanel/Card/Move');
  assert.ok(move.h >= 44, `the row is finger-sized (${move.h} px)`);
  assert.equal(await b.drawn(one, 'Move to another device'), -1, 'the row says what it does');
  assert.ok(share(settings, pagePx(move), [58, 116, 222], 30) > 0.4, 'the row is painted');

  step = 'a transfer code';
  await tap(one, 'SettingsPanel/Card/Move');
  await b.until('a code', async () => (await b.field(one, 'TransferCode', 'code')) !== '', 10000);
  const code = await b.field(one, 'TransferCode', 'code');
  assert.match(code, /^[2-9A-HJKMNP-Z]{8}$/);
  const grouped = `${code.slice(0, 4)}-${code.slice(4)}`;
  assert.equal(await b.field(one, 'TransferCode', 'codeText'), grouped);
  assert.match(await b.field(one, 'TransferCode', 'timeText'), /^Valid for 1[45]:\d\d$/);
  await one.waitForTimeout(300);
  const shown = await shot(one, 'web-cloud-01-code');
  assert.ok(share(shown, pagePx(await b.rect(one, 'TransferPanel/Card/Code')), [255, 214, 92], 60) > 0.03,
            'the code is drawn in gold');
  say(`code ${grouped} shown`);
  await tap(one, 'TransferPanel/Card/Done');

  step = 'the second phone: I have a code';
  const context2 = await s.browser.newContext(b.phone);
  const two = b.listen(await context2.newPage(), s.log);
  pages.push(two);
  await two.goto(s.url);
  await b.waitFirstFrame(two);
  await tap(two, 'Nickname/HaveCode');
  await b.until('the code screen', async () => (await b.rect(two, 'CodePanel'))?.active);
  await typeInto(two, 'CodePanel/Code', grouped.toLowerCase());
  await typeInto(two, 'CodePanel/Nickname', 'ann');
  await b.until('the typed code', async () => (await b.field(two, 'CodeRedeem', 'codeField')) === grouped.toLowerCase());
  await shot(two, 'web-cloud-02-have-a-code');
  await tap(two, 'CodePanel/Restore');
  await b.until('the moved game', async () => (await b.rect(two, 'TopBar')) !== null, 15000);
  assert.equal(await b.key(two, 'playerName'), 'ann');
  assert.equal(await b.key(two, 'country'), 'Iceland');
  assert.notEqual(await b.key(two, 'installSecret'), await b.key(one, 'installSecret'));
  say('the second phone plays ann\'s game with its own secret');

  step = 'the first phone is told once';
  await b.until('the refusal', async () => (await b.field(one, 'CloudBackup', 'refused')) === true, 90000, 500)
    .catch(async () => {
      // The next copy waits its minute; leaving sends at once.
      await b.setHidden(one, true);
      await b.setHidden(one, false);
      await b.until('the refusal', async () => (await b.field(one, 'CloudBackup', 'refused')) === true, 10000);
    });
  await b.until('the notice', async () => (await b.rect(one, 'MovedNotice'))?.active);
  await shot(one, 'web-cloud-03-moved');
  await tap(one, 'MovedNotice/Card/OK');

  step = 'a save code copied and pasted back: two games side by side';
  await inGame(two);
  await openSettings(two);
  await tap(two, 'SettingsPanel/Card/SaveCode');
  await tap(two, 'SaveCodePanel/Card/Copy');
  await b.until('the code made', async () => (await b.field(two, 'SaveCodePanel', 'field')).startsWith('QV1-'));
  const saveCode = await b.field(two, 'SaveCodePanel', 'field');
  assert.equal(await two.evaluate(() => Module.lastCopy), saveCode, 'handed to the clipboard');
  await two.waitForTimeout(300);
  await shot(two, 'web-cloud-04-save-code');
  // One character changed: refused, nothing changes.
  const money = await b.key(two, 'Money');
  const broken = saveCode.slice(0, 30) + (saveCode[30] === 'A' ? 'B' : 'A') + saveCode.slice(31);
  // Pasted over what the field holds, as a player selects all and pastes.
  await typeInto(two, 'SaveCodePanel/Card/Field', '');
  await two.keyboard.press('Control+A');
  await b.commitText(two, broken);
  await two.keyboard.press('Enter');
  await tap(two, 'SaveCodePanel/Card/Restore');
  await b.until('the refusal', async () =>
    (await b.field(two, 'SaveCodePanel', 'statusText')) === 'This save code is damaged: copy it again, whole', 10000);
  assert.equal(await b.key(two, 'Money'), money);
  // The real one: this phone holds a game, so both are shown.
  await typeInto(two, 'SaveCodePanel/Card/Field', '');
  await two.keyboard.press('Control+A');
  await b.commitText(two, saveCode);
  await two.keyboard.press('Enter');
  await tap(two, 'SaveCodePanel/Card/Restore');
  await b.until('the choice', async () => (await b.rect(two, 'ConflictPanel'))?.active, 10000);
  await two.waitForTimeout(300);
  await shot(two, 'web-cloud-05-conflict');
  assert.match(await b.field(two, 'ConflictChoice', 'hereText'), /^Level \d+/);
  await tap(two, 'ConflictPanel/Card/Keep');
  await b.until('kept', async () => (await b.field(two, 'ConflictChoice', 'outcome')) === 'kept');
  assert.ok((await b.key(two, 'keptAsideSave')).startsWith('QVPREFS'), 'the other kept aside');
  say('save code copied; a changed one refused; the choice shown and made');

  const errors = s.log.filter((l) => l.startsWith('page error'));
  assert.deepEqual(errors, [], 'no script errors');
  console.log('web cloud: PASS');
} catch (e) {
  console.error(`web cloud: FAIL at ${step}: ${e.message}`);
  console.error(s.log.slice(-20).join('\n'));
  for (let i = 0; i < pages.length; ++i)
    await pages[i].screenshot({ path: `${out}/cloud-failure-${i}.png` }).catch(() => {});
  process.exitCode = 1;
} finally {
  await s.close();
  db.close();
}

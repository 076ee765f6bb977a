// Plays the browser build in Debian's chromium, headless, as a phone would: a touch screen in
// landscape. Taps through the menu to the house, walks with the stick while a second finger
// turns the view, taps Use, and reads the game's state from the page; then checks that the
// language and coins are kept across a reload and across a tab closed right after the frame that
// wrote them. Prints one line per check and "N passed, N failed".
// Usage: node web/test/browser-test.mjs URL [SCREENSHOT_FOLDER]
import puppeteer from 'puppeteer-core';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const url = process.argv[2] || 'http://127.0.0.1:8080/';
const shots = process.argv[3] || '';
let passed = 0, failed = 0;
function check(ok, what, got) {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${ok ? '' : ': got ' + JSON.stringify(got)}`);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: 'new',
  args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
         '--mute-audio'],
});
let exitCode = 1;
try {
  let page = await browser.newPage();
  await page.setViewport({ width: 800, height: 400, deviceScaleFactor: 1, isMobile: true, hasTouch: true, isLandscape: true });
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  const cdp = await page.createCDPSession();

  const game = {
    read: (path, type, field) => page.evaluate((p, t, f) =>
      JSON.parse(Module.ccall('game_read', 'string', ['string', 'string', 'string'], [p, t, f])), path, type, field),
    pref: (key) => page.evaluate((k) => JSON.parse(Module.ccall('game_pref', 'string', ['string'], [k])), key),
    // One scenario step run on the live game; the runner's line for it.
    step: (step) => page.evaluate((t) => Module.ccall('game_step', 'string', ['string'], [t]), JSON.stringify(step)),
    scene: () => page.evaluate(() => Module.ccall('game_scene', 'string', [], [])),
    // The centre of an element, in the page's CSS pixels.
    centre: async (path) => {
      const r = await page.evaluate((p) => JSON.parse(Module.ccall('game_rect', 'string', ['string'], [p])), path);
      if (!r) return null;
      const css = await page.evaluate(() => [innerWidth, innerHeight]);
      // The interface counts y up from the bottom, the page down from the top.
      return [(r[0] + r[2] / 2) * css[0] / r[4], (r[5] - r[1] - r[3] / 2) * css[1] / r[5]];
    },
  };
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y, id]) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })),
  });
  const tap = async (xy) => {
    await touch('touchStart', [[xy[0], xy[1], 0]]);
    await sleep(80);
    await touch('touchEnd', []);
    await sleep(120);
  };
  const until = async (what, fn, seconds = 20) => {
    const end = Date.now() + seconds * 1000;
    let got;
    while (Date.now() < end) {
      try { got = await fn(); if (got) return got; } catch (e) { got = e.message; }
      await sleep(100);
    }
    check(false, what, got);
    return null;
  };
  const shot = async (name) => { if (shots) await page.screenshot({ path: `${shots}/${name}.png` }); };

  // A first visit: nothing stored.
  await page.goto(url, { waitUntil: 'load' });
  await page.evaluate(() => new Promise((r) => { const d = indexedDB.deleteDatabase('/store'); d.onsuccess = d.onerror = r; }));
  await page.reload({ waitUntil: 'load' });
  const first = await until('the first frame is drawn', () => page.evaluate(() => window.gameTiming.firstFrame), 60);
  check(!!first, 'the first frame is drawn', first);
  const timing = await page.evaluate(() => window.gameTiming);
  console.log(`timing: runtime ready ${timing.runtimeReady?.toFixed(0)} ms, first frame ${timing.firstFrame?.toFixed(0)} ms after navigation`);

  const newGame = await until('the main menu opens after the loading panel',
    () => game.centre('Canvas/MainMenu/Main/NewGame'));
  await until('the loading panel goes', async () => (await game.read('Canvas/Loading', 'Object', 'active')) === false);
  await sleep(300);
  await shot('menu');
  check(!!newGame, 'the main menu shows New game', newGame);

  // The language, chosen by touch in the settings, and coins written into the store: both must
  // come back after a reload.
  // Phones hold sound back until a gesture, and the first tap starts it. Headless chromium lets
  // sound run from the start whatever its flags say, so only "running after the tap" is checked.
  const soundState = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
  const settings = await game.centre('Canvas/MainMenu/Main/Settings');
  await tap(settings);
  const soundAfter = await until('sound runs after the first tap', async () => ((await soundState()) === 'running' ? 'running' : null), 5);
  check(soundAfter === 'running', 'the sound device runs in the page after the first tap', soundAfter);
  const langZh = await until('the settings open', () => game.centre('Canvas/MainMenu/Settings/LangZh'));
  await tap(langZh);
  check((await game.pref('Language')) === 'Polski', 'a tap on Polski stores the language', await game.pref('Language'));
  await shot('settings-polish');
  await page.evaluate(() => Module.ccall('game_add_coins', null, ['number'], [37]));
  await sleep(300);
  await tap(await game.centre('Canvas/MainMenu/Settings/Back'));
  await until('the main menu is back', () => game.centre('Canvas/MainMenu/Main/NewGame'));

  await tap(newGame);
  const play = await until('the new-game panel opens', () => game.centre('Canvas/MainMenu/NewGame/Play'));
  await shot('new-game');
  await tap(play);
  const player = await until('Play loads the house', async () => (await game.read('Player', 'Transform', 'position')) || null, 30);
  check(!!player, 'Play loads the house with the player', await game.scene());
  // The level opens on its flight round the house, with the controls off; a tap on Skip runs it
  // to its end at once.
  const skip = await until('the opening shows its Skip button', () => game.centre('Garden/GardenCanvas/Skip'));
  if (skip) await tap(skip);
  const resting = await until('the controls come back after the opening', async () =>
    (await game.read('Canvas_[dont_rename]', 'UIElementsFade', 'state')) === 'idle' &&
    (await game.read('Garden/Opening/View', 'Object', 'active')) === false, 20);
  check(!!resting, 'Skip ends the opening and gives the controls back', await game.read('Canvas_[dont_rename]', 'UIElementsFade', 'state'));
  await until('the touch controls are up', () => game.centre('Canvas_[dont_rename]/Movement/Stick'));
  await sleep(500);

  // Two fingers at once: the stick pulled back, the look area dragged sideways. Back, because the
  // front door's passage lies ahead of the start: walking into it takes the view away for its
  // cutscene.
  const stick = await game.centre('Canvas_[dont_rename]/Movement/Stick');
  const look = await page.evaluate(() => [innerWidth * 0.7, innerHeight * 0.5]);
  const before = await game.read('Player', 'Transform', 'position');
  const yaw0 = (await game.read('Player', 'Transform', 'eulerAngles'))[1];
  await touch('touchStart', [[stick[0], stick[1], 1]]);
  await touch('touchStart', [[stick[0], stick[1], 1], [look[0], look[1], 2]]);
  for (let i = 1; i <= 30; i++) {
    await touch('touchMove', [[stick[0], stick[1] + Math.min(40, 4 * i), 1], [look[0] + 4 * i, look[1], 2]]);
    await sleep(50);
  }
  await shot('walking');
  await touch('touchEnd', []);
  await sleep(300);
  const after = await game.read('Player', 'Transform', 'position');
  const yaw1 = (await game.read('Player', 'Transform', 'eulerAngles'))[1];
  const moved = Math.hypot(after[0] - before[0], after[2] - before[2]);
  check(moved > 0.5, `the stick walks the player (${moved.toFixed(2)} m)`, [before, after]);
  const turned = Math.abs(((yaw1 - yaw0 + 540) % 360) - 180);
  check(turned > 5, `the second finger turns the view at the same time (${turned.toFixed(1)} degrees)`, [yaw0, yaw1]);
  const looking = await game.read('Player', 'CameraController', 'enabled');
  check(looking === true, 'the walk stays in the garden with the look on', [after, looking]);

  // An item: the view is put in front of the shovel in the shed (as the level's scenario does),
  // and a tap on Use picks it up into the first slot.
  for (const step of [
    { set: 'Player', component: 'CameraController', field: 'enabled', value: false },
    { set: 'Player', component: 'Transform', field: 'position', value: [-10.6, 0.95, 0] },
    { set: 'Player', component: 'Transform', field: 'eulerAngles', value: [0, -90, 0] },
    { set: 'Player/Camera', component: 'Transform', field: 'localEulerAngles', value: [41.5, 0, 0] },
  ]) {
    const r = await game.step(step);
    if (r.startsWith('error')) check(false, 'a step runs in the page', r);
  }
  const use = await until('Use shows in front of the shovel', () => game.centre('Canvas_[dont_rename]/Use'));
  await shot('shovel');
  if (use) {
    await tap(use);
    await until('the shovel is picked up', async () =>
      (await game.read('Canvas_[dont_rename]/InventoryPanel/Slot0', 'InventorySlot', 'isEmpty')) === false);
    const line = await game.step({ expect_exists: 'Props/Shovel', equals: false });
    check(line.startsWith('ok'), 'a tap on Use takes the shovel into the first slot', line);
    await shot('shovel-taken');
  }

  // A scenario runs inside the page as it runs headless: the friend sees the player, runs to
  // them over the navigation mesh (the library's crowd) and catches them.
  const here = path.dirname(fileURLToPath(import.meta.url));
  const scenario = fs.readFileSync(path.join(here, '../../tests/scenarios/level-friend-catches.json'), 'utf8');
  const result = await page.evaluate((text) => {
    FS.writeFile('/tmp/level-friend-catches.json', text);
    return Module.ccall('game_run_scenario', 'string', ['string'], ['/tmp/level-friend-catches.json']);
  }, scenario);
  const summary = /(\d+) passed, (\d+) failed\nexit (\d+)/.exec(result);
  check(summary && summary[2] === '0' && summary[3] === '0' && Number(summary[1]) > 20,
        `the friend's chase scenario passes in the page (${summary ? summary[0].split('\n')[0] : 'no summary'})`,
        result.split('\n').filter((l) => !l.startsWith('ok')).join(' | '));

  // Straight after the frames that wrote them: no pause for the page to be hidden.
  await page.reload({ waitUntil: 'load' });
  await until('the game starts again after a reload', () => page.evaluate(() => window.gameTiming.firstFrame), 60);
  await until('the menu is back after the reload', () => game.centre('Canvas/MainMenu/Main/NewGame'));
  check((await game.pref('Coins')) === 37, 'the coins are kept across a reload', await game.pref('Coins'));
  const amount = await game.read('Canvas/MainMenu/Coins/Amount', 'Label', 'text');
  check(amount === '37', 'the menu shows the kept coins', amount);
  const title = await game.read('Canvas/Title', 'Label', 'text');
  check(title === 'Dom w śniegu', 'the menu comes back in Polish', title);
  await shot('menu-after-reload');

  // A tab closed two frames after a write of both: the page saves on every frame that wrote the
  // store. The language changes as the language toggles change it.
  const closing = await page.evaluate(() => new Promise((r) => {
    const line = Module.ccall('game_step', 'string', ['string'],
      [JSON.stringify({ call: 'Canvas/Languages', component: 'LocalizationManager', op: 'Span' })]);
    Module.ccall('game_add_coins', null, ['number'], [5]);
    requestAnimationFrame(() => requestAnimationFrame(() => r(line)));
  }));
  check(!closing.startsWith('error'), 'Spanish is chosen just before the tab closes', closing);
  await page.close({ runBeforeUnload: true });
  const again = await browser.newPage();
  await again.setViewport({ width: 800, height: 400, deviceScaleFactor: 1, isMobile: true, hasTouch: true, isLandscape: true });
  await again.goto(url, { waitUntil: 'load' });
  page = again;
  await until('the game starts in a new tab', () => page.evaluate(() => window.gameTiming.firstFrame), 60);
  check((await game.pref('Coins')) === 42, 'coins written just before the tab closed are kept', await game.pref('Coins'));
  check((await game.pref('Language')) === 'Span', 'the language chosen just before the tab closed is kept', await game.pref('Language'));
  await until('the menu opens in the new tab', () => game.centre('Canvas/MainMenu/Main/NewGame'));
  const spanish = await game.read('Canvas/Title', 'Label', 'text');
  check(spanish === 'La casa en la nieve', 'the new tab shows the menu in Spanish', spanish);
  await shot('menu-after-tab-closed');
  console.log(log.filter((l) => /error|cannot|FAIL/i.test(l)).slice(0, 10).join('\n'));
  exitCode = failed ? 1 : 0;
} catch (e) {
  console.log('FAIL the browser test stopped: ' + e.message);
  failed++;
} finally {
  await browser.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(exitCode);

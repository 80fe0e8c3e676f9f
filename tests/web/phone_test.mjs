// The browser build played as on a phone: headless chromium with a touch screen,
// driven through its DevTools protocol. Opens the page, taps through the menu into
// the first level, taps through its opening scene and talk, walks with the on-screen
// stick, checks what is on the screen, opens the pause menu with the back gesture,
// reloads and finds the progress kept in the browser's storage.
//   node tests/web/phone_test.mjs BUILD_DIR [SHOT_DIR]
import { writeFileSync, mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { startServer } from '../../scripts/web/serve.mjs';
import { launchBrowser, sleep } from './cdp.mjs';
import { decodePng, screenStats } from './png.mjs';

const buildDir = resolve(process.argv[2] || 'build-web/game');
const shotDir = resolve(process.argv[3] || join(buildDir, 'phone-test'));
mkdirSync(shotDir, { recursive: true });
const W = 844, H = 390;

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

const server = await new Promise((r) => startServer(buildDir, 0, (s, port) => r({ s, port })));
const url = `http://127.0.0.1:${server.port}/`;
const page = await launchBrowser({ width: W, height: H });
async function grab(name) {
  const png = await page.screenshot();
  if (name) writeFileSync(join(shotDir, name + '.png'), png);
  return decodePng(png);
}
// Places on the landscape screen as fractions of its width and height.
const at = (fx, fy) => [Math.round(W * fx), Math.round(H * fy)];
// A finger's tap: down for a fifth of a second, as a person's is.
const tap = (fx, fy) => page.touch(at(fx, fy), undefined, { holdMs: 200 });
function pixel(img, fx, fy) {
  const x = Math.round(img.width * fx), y = Math.round(img.height * fy);
  const i = (y * img.width + x) * 3;
  return [img.rgb[i], img.rgb[i + 1], img.rgb[i + 2]];
}
const near = (p, q, tolerance = 24) => p.every((v, k) => Math.abs(v - q[k]) <= tolerance);
// The share of pixels that differ clearly between two pictures of the same size.
function changed(a, b) {
  let n = 0;
  for (let i = 0; i < a.rgb.length; i += 3)
    if (Math.abs(a.rgb[i] - b.rgb[i]) + Math.abs(a.rgb[i + 1] - b.rgb[i + 1]) + Math.abs(a.rgb[i + 2] - b.rgb[i + 2]) > 60) n++;
  return n / (a.rgb.length / 3);
}
const framesPerSecond = (ms) => page.evaluate(`new Promise(r => { let n = 0; const t0 = performance.now();
    function f() { n++; if (performance.now() - t0 < ${ms}) requestAnimationFrame(f); else r(n / ((performance.now() - t0) / 1000)); }
    requestAnimationFrame(f); })`);
// Every file of the data folder, as text: the store's keys are in it as they are.
const storedText = `(() => { try { return FS.readdir('/data').filter(n => n[0] !== '.')
    .map(n => new TextDecoder('latin1').decode(FS.readFile('/data/' + n))).join('\\n'); } catch (e) { return ''; } })()`;
// The screen's controls, by where they sit and the colour they have.
const PLAY = [0.45, 0.50], PLAY_GREEN = [46, 160, 90];
const LEVEL_1 = [0.23, 0.36], LEVEL_1_YELLOW = [242, 180, 62];
const NEXT = [0.793, 0.90], NEXT_SPOT = [0.76, 0.885], NEXT_GREEN = [75, 163, 107];
const SKIP = [0.93, 0.94];
const STICK = [0.14, 0.75];
const RESUME = [0.42, 0.30], RESUME_YELLOW = [242, 180, 62];

try {
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  await page.send('Emulation.setDeviceMetricsOverride', { width: W, height: H, deviceScaleFactor: 2, mobile: true });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const started = Date.now();
  await page.send('Page.navigate', { url });
  await page.waitFor('window.gameFirstFrameAt', 120000, 'the first frame');
  const firstFrame = await page.evaluate('Math.round(window.gameFirstFrameAt)');
  console.log(`first frame ${firstFrame} ms after the page started loading (${Date.now() - started} ms here)`);

  // The splash, then the main menu with its Play button.
  let img;
  for (let i = 0; i < 40; ++i) {
    await sleep(500);
    img = await grab();
    if (near(pixel(img, ...PLAY), PLAY_GREEN)) break;
  }
  await grab('1-main-menu');
  check(near(pixel(img, ...PLAY), PLAY_GREEN), 'the main menu shows its Play button');
  console.log(`main menu: ${(await framesPerSecond(3000)).toFixed(1)} frames a second`);
  check(!(await page.evaluate(storedText)).includes('Activity'), 'a fresh browser has no level chosen');

  await tap(...PLAY);
  for (let i = 0; i < 20; ++i) {
    await sleep(500);
    img = await grab();
    if (near(pixel(img, ...LEVEL_1), LEVEL_1_YELLOW)) break;
  }
  await grab('2-level-selection');
  check(near(pixel(img, ...LEVEL_1), LEVEL_1_YELLOW), `the level selection shows level 1 (${pixel(img, ...LEVEL_1)})`);
  await tap(...LEVEL_1);

  // The opening scene and the talk: Skip while the bars are on, Next while the box is,
  // until the level is played.
  let talked = 0, skipped = 0, quiet = 0;
  for (let i = 0; i < 120 && quiet < 6; ++i) {
    await sleep(500);
    img = await grab();
    const bars = pixel(img, 0.3, 0.97).every((v) => v < 12) && pixel(img, 0.7, 0.97).every((v) => v < 12);
    if (near(pixel(img, ...NEXT_SPOT), NEXT_GREEN)) {
      if (talked === 0) await grab('3-talk');
      await tap(...NEXT);
      talked++;
      quiet = 0;
    } else if (bars) {
      if (skipped === 0) await grab('3-opening');
      await tap(...SKIP);
      skipped++;
      quiet = 0;
    } else if (talked > 0) {
      quiet++;
    }
  }
  check(skipped > 0 && talked > 0, `the opening scene was skipped (${skipped} taps) and the talk tapped through (${talked} taps)`);
  await sleep(1000);
  const before = await grab('4-first-level');
  console.log(`first level: ${(await framesPerSecond(3000)).toFixed(1)} frames a second`);
  const stats = screenStats(before);
  check(stats.colours > 200, `the first level is drawn (${stats.colours} colours)`);
  const idle = changed(before, await grab());

  // Walk: push the stick up for two seconds.
  await page.touch(at(...STICK), at(STICK[0], STICK[1] - 0.2), { steps: 10, holdMs: 2000 });
  await sleep(300);
  const after = await grab('5-after-walk');
  const walked = changed(before, after);
  check(walked > 0.15 && walked > 3 * idle,
    `walking with the stick moved the view (${(100 * walked).toFixed(0)}% of the pixels changed, ${(100 * idle).toFixed(0)}% standing still)`);

  // The back gesture (a step back in the page's history) opens the pause menu.
  await page.evaluate('history.back(), true');
  for (let i = 0; i < 10; ++i) {
    await sleep(300);
    img = await grab();
    if (near(pixel(img, ...RESUME), RESUME_YELLOW)) break;
  }
  await grab('6-back-gesture');
  check(near(pixel(img, ...RESUME), RESUME_YELLOW), `the back gesture opens the pause menu (${pixel(img, ...RESUME)})`);

  check((await page.evaluate(storedText)).includes('Activity'), 'the level chosen is in the store');
  await sleep(1000);
  // A mark on the old page tells it from the reloaded one.
  await page.evaluate('window.gameBeforeReload = true');
  await page.send('Page.reload');
  await page.waitFor('!window.gameBeforeReload && window.gameFirstFrameAt', 120000, 'the first frame after the reload');
  const files = await page.evaluate(`(() => { try { return FS.readdir('/data').filter(n => n[0] !== '.').join(', '); } catch (e) { return String(e); } })()`);
  check((await page.evaluate(storedText)).includes('Activity'), `the level chosen before the reload is kept in the browser (files: ${files})`);
} catch (e) {
  console.log('FAIL ' + e.message);
  failures++;
} finally {
  if (failures) console.log('page console:\n' + page.console.slice(-20).join('\n'));
  await page.close();
  server.s.close();
}
console.log(`web phone test: ${failures === 0 ? 1 : 0} passed, ${failures === 0 ? 0 : 1} failed (pictures in ${shotDir})`);
process.exit(failures === 0 ? 0 : 1);

// The browser build played as on a phone: headless chromium with a touch screen,
// driven through its DevTools protocol. Opens the page, taps through the menu into
// the first level, walks with the on-screen stick, checks what is on the screen,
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
const shots = [];
async function shot(name) {
  const png = await page.screenshot();
  writeFileSync(join(shotDir, name + '.png'), png);
  shots.push(name);
  return screenStats(decodePng(png));
}
// Relative places on the landscape screen (fractions of width and height).
const at = (fx, fy) => [Math.round(W * fx), Math.round(H * fy)];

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

  // The splash, then the main menu.
  await sleep(4000);
  let s = await shot('1-main-menu');
  check(s.colours > 20, `the main menu is drawn (${s.colours} colours)`);
  const fps = await page.evaluate(`new Promise(r => { let n = 0; const t0 = performance.now();
    function f() { n++; if (performance.now() - t0 < 3000) requestAnimationFrame(f); else r(n / ((performance.now() - t0) / 1000)); }
    requestAnimationFrame(f); })`);
  console.log(`main menu: ${fps.toFixed(1)} frames a second`);

  await page.touch(at(0.5, 0.62));
  await sleep(2500);
  s = await shot('2-level-selection');
  check(s.colours > 20, 'the level selection is drawn');
  await page.touch(at(0.24, 0.42));
  await sleep(6000);
  s = await shot('3-first-level');
  check(s.colours > 20, 'the first level is drawn');

  // Walk: the stick is at the bottom left; push it up for two seconds.
  const before = await shot('4-before-walk');
  await page.touch(at(0.14, 0.75), at(0.14, 0.55), { steps: 10, holdMs: 2000 });
  await sleep(500);
  const after = await shot('5-after-walk');
  check(Math.abs(after.mean - before.mean) > 0.5 || after.hash !== before.hash, 'walking changed the view');

  const kept = await page.evaluate(`(() => { try { return FS.readdir('/data').join(','); } catch (e) { return ''; } })()`);
  console.log('stored files: ' + kept);
  await sleep(1000);
  await page.send('Page.reload');
  await page.waitFor('window.gameFirstFrameAt', 120000, 'the first frame after the reload');
  const store = await page.evaluate(`(() => { try {
      const dir = '/data'; const names = FS.readdir(dir).filter(n => n.endsWith('.db'));
      return names.map(n => new TextDecoder('latin1').decode(FS.readFile(dir + '/' + n))).join('');
    } catch (e) { return ''; } })()`);
  check(store.includes('Activity'), 'the progress chosen before the reload is kept in the browser');
} catch (e) {
  console.log('FAIL ' + e.message);
  failures++;
} finally {
  console.log(page.console.slice(-15).join('\n'));
  await page.close();
  server.s.close();
}
console.log(`web phone test: ${failures === 0 ? 1 : 0} passed, ${failures === 0 ? 0 : 1} failed`);
process.exit(failures === 0 ? 0 : 1);

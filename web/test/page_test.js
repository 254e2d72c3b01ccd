// The browser build's page in Debian's headless Chromium, driven as a person
// would: the setup dialog, Enter, the show from a start order with its
// music, Esc, and the ending the page states; then the page opened again
// with the settings the first run stored, changed, which the program takes
// up. Two more cases: a browser that refuses to start audio (the program
// says so on the page and plays silent), and one that refuses WebGL (the
// engine's own report on the page). Every browser's profile is gone once it
// has closed.
//
//   node page_test.js SITE [OUT]     SITE: build-web/site; OUT: screenshots
//
// The page is served on 127.0.0.1 by this script. Exit status 0 when every
// check passed, 1 otherwise (each failure named on standard error).
'use strict';
const fs = require('fs');
const path = require('path');
const {launch} = require('./chromium');
const {serveFolder} = require('./serve');
const {decodePng, brightness} = require('./png');
const {parseLog, checkFlashes} = require('./show_log');

const site = path.resolve(process.argv[2] || 'build-web/site');
const out = path.resolve(process.argv[3] || path.join(site, '..', 'test-results'));
// Balls, then Sss: flashes at the start of orders 26 and 28, 6 s apart.
const kStartOrder = 26;
const kShowSeconds = 15;
const kStartTimeoutMs = 120000;
// Where the page keeps the settings (the settings key's own name).
const kSettingsKey = 'HKEY_LOCAL_MACHINE\\Software\\VantorII';

const failures = [];
function check(ok, what) {
  if (!ok) failures.push(what);
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
}

// Console lines and page errors, with a way to wait for a line.
function watchConsole(page) {
  const seen = {lines: [], errors: []};
  page.on('console', (message) => {
    const text = message.text();
    seen.lines.push(text);
    if (message.type() === 'error') seen.errors.push(text);
  });
  page.on('pageerror', (error) => seen.errors.push(String(error)));
  seen.waitFor = async (pattern, timeoutMs) => {
    const until = Date.now() + timeoutMs;
    for (;;) {
      const found = seen.lines.find((line) => pattern.test(line));
      if (found) return found;
      if (Date.now() > until) throw new Error('no console line like ' + pattern + ' within ' + timeoutMs + ' ms');
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  };
  return seen;
}

async function canvasShot(page, name) {
  const canvas = await page.$('#canvas');
  const png = await canvas.screenshot({type: 'png'});
  fs.writeFileSync(path.join(out, name + '.png'), png);
  return decodePng(png);
}

async function showCase(browser, base) {
  const page = await browser.newPage();
  const seen = watchConsole(page);
  await page.goto(`${base}/index.html?order=${kStartOrder}&log&size=640x480`);

  await seen.waitFor(/^zorvenia-canvas \d+x\d+ window "Vantor II Rendering Setup"/, kStartTimeoutMs);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const dialog = await canvasShot(page, 'dialog');
  check(dialog.width > 200 && brightness(dialog).distinct > 8, 'the setup dialog is drawn in the canvas');

  // Alt+S ticks "Save settings in system registry": OK then stores them.
  await page.keyboard.down('Alt');
  await page.keyboard.press('s');
  await page.keyboard.up('Alt');
  await page.keyboard.press('Enter');
  await seen.waitFor(/^zorvenia-canvas \d+x\d+ full ""/, kStartTimeoutMs);
  await seen.waitFor(/^zorvenia-log loading/, kStartTimeoutMs);
  // The loading picture fades in and out while the content loads: look at
  // the canvas until it shows or the show's first frame is logged.
  let loadingSeen = false;
  for (let tries = 0; tries < 40 && !loadingSeen; ++tries) {
    if (seen.lines.some((line) => /^zorvenia-log frame /.test(line))) break;
    loadingSeen = brightness(await canvasShot(page, 'loading')).max > 40;
    if (!loadingSeen) await new Promise((resolve) => setTimeout(resolve, 100));
  }
  check(loadingSeen, 'the loading picture is on the canvas');

  await seen.waitFor(/^zorvenia-log frame /, kStartTimeoutMs);
  await new Promise((resolve) => setTimeout(resolve, (kShowSeconds / 2) * 1000));
  const show = await canvasShot(page, 'show');
  check(brightness(show).max > 40, 'a frame of the show is not black');
  await new Promise((resolve) => setTimeout(resolve, (kShowSeconds / 2) * 1000));
  const audio = await page.evaluate(() => Module.zorveniaAudio && Module.zorveniaAudio.state);
  check(audio === 'running', 'the page\'s audio runs after Enter (' + audio + ')');

  await page.keyboard.press('Escape');
  await seen.waitFor(/^zorvenia-ended /, 30000);
  const ending = await page.$eval('#ending', (e) => (e.hidden ? '' : e.textContent));
  check(/The show ended with status 1: through its exit/.test(ending), 'Esc ends the show and the page says so');
  check(/Play again/.test(ending), 'the page offers to play again');

  const log = parseLog(seen.lines);
  fs.writeFileSync(path.join(out, 'show-log.txt'), seen.lines.join('\n') + '\n');
  check(log.frames.length >= 10, `frames advance (${log.frames.length} frames)`);
  const first = log.frames[0], last = log.frames[log.frames.length - 1];
  check(last.pos > first.pos, 'the music position advances');
  // The page keeps a quarter of a second of music queued ahead of what the
  // audio context renders (web_audio_output.cpp): the stream may run dry
  // only where the page was held up for longer than that between two frames
  // (the gap is counted when the page next feeds the stream: in that
  // stretch or the next); where it was fed, the music heard moves with the
  // audio clock, second for second.
  const kQueuedSeconds = 0.25;
  let dryWhileServed = 0, heardFed = 0, clockFed = 0;
  const heldUp = (i) => i >= 1 && log.frames[i].page - log.frames[i - 1].page > kQueuedSeconds;
  for (let i = 1; i < log.frames.length; ++i) {
    const before = log.frames[i - 1], after = log.frames[i];
    const dry = after.gaps - before.gaps;
    if (dry > 0.001) {
      if (!heldUp(i) && !heldUp(i - 1)) dryWhileServed += dry;
    } else {
      heardFed += after.heard - before.heard;
      clockFed += after.clock - before.clock;
    }
  }
  const dryTotal = last.gaps - first.gaps;
  check(dryWhileServed === 0,
        `the music runs dry only where the page was held up past its queue (${dryWhileServed.toFixed(3)} s ` +
        `dry elsewhere; ${dryTotal.toFixed(3)} s dry in all)`);
  check(clockFed > 5 && Math.abs(heardFed / clockFed - 1) < 0.05,
        `where fed, the heard music follows the audio clock (${heardFed.toFixed(3)} s heard in ` +
        `${clockFed.toFixed(3)} s)`);
  check(log.frames.every((f) => f.aimed >= f.heard), 'each frame aims at or after what is heard');
  const flashes = checkFlashes(log);
  check(flashes.length >= 1, `white flashes in the stretch (${flashes.length})`);
  for (const f of flashes) {
    check(f.started && Math.abs(f.framesLate) <= 1,
          `flash at ${f.at.toFixed(3)} s reaches the screen within one frame of its sync ` +
          `(offset ${(f.offsetSeconds * 1000).toFixed(1)} ms, ${f.framesLate} frame(s) from the one due)`);
  }
  check(seen.errors.length === 0, 'no console errors' + (seen.errors.length ? ': ' + seen.errors.join(' | ') : ''));
  const stored = await page.evaluate((key) => localStorage.getItem(key), kSettingsKey);
  check(stored !== null && /"ModeWidth" = dword \d+/.test(stored) && /"Windowed" = dword 0\b/.test(stored),
        'the dialog\'s OK stored the settings in the browser under the settings key');
  await page.close();
  return stored;
}

// The page opened again reads what the last run stored under the settings
// key: here that text changed to a 320x240 window, which the dialog offers
// and the show then takes (the canvas at that size, not full screen, where
// the defaults would fill the stage).
async function settingsCase(browser, base, stored) {
  const page = await browser.newPage();
  const seen = watchConsole(page);
  const changed = stored.replace(/"ModeWidth" = dword \d+/, '"ModeWidth" = dword 320')
                      .replace(/"ModeHeight" = dword \d+/, '"ModeHeight" = dword 240')
                      .replace(/"Windowed" = dword \d+/, '"Windowed" = dword 1');
  await page.goto(`${base}/index.html?size=640x480`);
  await page.evaluate((key, text) => localStorage.setItem(key, text), kSettingsKey, changed);
  await page.reload();
  await seen.waitFor(/^zorvenia-canvas \d+x\d+ window "Vantor II Rendering Setup"/, kStartTimeoutMs);
  await page.keyboard.press('Enter');
  const shown = await seen.waitFor(/^zorvenia-canvas \d+x\d+ (window|full) ""/, kStartTimeoutMs);
  check(shown.startsWith('zorvenia-canvas 320x240 window'), `the reopened page shows the stored mode (${shown})`);
  await page.keyboard.press('Escape');
  await seen.waitFor(/^zorvenia-ended /, kStartTimeoutMs);
  check(seen.errors.length === 0, 'no console errors when reopened' +
        (seen.errors.length ? ': ' + seen.errors.join(' | ') : ''));
  await page.close();
}

// A key that is not the user's (a script's event) is no gesture: the
// browser keeps the page's audio from starting, and the program says so on
// the page and plays on, silent.
function scriptKey(page, key, keyCode) {
  return page.evaluate((key, keyCode) => {
    for (const type of ['keydown', 'keyup']) {
      const event = new KeyboardEvent(type, {key: key, code: key, bubbles: true});
      Object.defineProperty(event, 'keyCode', {get: () => keyCode});
      Object.defineProperty(event, 'which', {get: () => keyCode});
      window.dispatchEvent(event);
    }
  }, key, keyCode);
}

async function audioRefusedCase(base) {
  const browser = await launch(['--autoplay-policy=document-user-activation-required']);
  try {
    const page = await browser.newPage();
    const seen = watchConsole(page);
    await page.goto(`${base}/index.html?order=${kStartOrder}&log&size=640x480`);
    await seen.waitFor(/^zorvenia-canvas \d+x\d+ window "Vantor II Rendering Setup"/, kStartTimeoutMs);
    await scriptKey(page, 'Enter', 13);
    await seen.waitFor(/^zorvenia-log frame /, kStartTimeoutMs);
    await seen.waitFor(/no audio output/, 30000);
    const words = await page.$eval('#messages', (e) => e.innerText);
    check(words.includes('zorvenia: no audio output (the browser did not start audio); the show plays silent'),
          'with audio refused the page shows the program\'s words');
    const audio = await page.evaluate(() => Module.zorveniaAudio && Module.zorveniaAudio.state);
    check(audio !== 'running', `the browser kept the audio from starting (${audio})`);
    const before = parseLog(seen.lines).frames;
    await new Promise((resolve) => setTimeout(resolve, 2000));
    const after = parseLog(seen.lines).frames;
    check(after.length > before.length && after[after.length - 1].pos > before[before.length - 1].pos,
          'the show and its music position go on without audio');
    await scriptKey(page, 'Escape', 27);
    await seen.waitFor(/^zorvenia-ended /, 30000);
    const ending = await page.$eval('#ending', (e) => (e.hidden ? '' : e.textContent));
    check(/The show ended with status 1: through its exit/.test(ending), 'silent, Esc still ends the show');
  } finally {
    await closeBrowser(browser);
  }
}

async function noWebGlCase(base) {
  const browser = await launch(['--disable-webgl', '--disable-webgl2']);
  try {
    const page = await browser.newPage();
    const seen = watchConsole(page);
    await page.goto(`${base}/index.html?size=640x480`);
    await seen.waitFor(/^zorvenia-ended /, kStartTimeoutMs);
    const words = await page.$eval('#words', (e) => e.innerText);
    fs.writeFileSync(path.join(out, 'no-webgl.txt'), words);
    check(/Vantor II - ERROR|Demo Exit Message/.test(words), 'without WebGL the page shows the program\'s own report');
    check(/The show ended with status/.test(words), 'without WebGL the page says how the program ended');
  } finally {
    await closeBrowser(browser);
  }
}

async function closeBrowser(browser) {
  await browser.close();
  check(browser.profile && !fs.existsSync(browser.profile), `the browser's profile is gone (${browser.profile})`);
}

async function main() {
  if (!fs.existsSync(path.join(site, 'zorvenia.js'))) {
    console.error(`page_test: ${site}/zorvenia.js is missing (make web builds it)`);
    process.exit(1);
  }
  fs.mkdirSync(out, {recursive: true});
  const server = await serveFolder(site);
  const base = `http://127.0.0.1:${server.address().port}`;
  try {
    const browser = await launch([]);
    try {
      const stored = await showCase(browser, base);
      if (stored) await settingsCase(browser, base, stored);
    } finally {
      await closeBrowser(browser);
    }
    await audioRefusedCase(base);
    await noWebGlCase(base);
  } catch (error) {
    check(false, String(error && error.stack || error));
  } finally {
    server.close();
  }
  if (failures.length) {
    console.error(`page_test: ${failures.length} check(s) failed:\n  ` + failures.join('\n  '));
    process.exit(1);
  }
}

main();

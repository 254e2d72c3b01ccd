// The browser build in Debian's headless Chromium (SwiftShader) on this
// machine: frames per second of each part at 640x480, the time from opening
// the page (content already cached) to the show's first frame, and what the
// page transfers, gzip'd. A measurement, not a test: it prints figures.
//
//   node bench/web/page_bench.js [SITE] [SECONDS_PER_PART]
'use strict';
const path = require('path');
const zlib = require('zlib');
const {launch} = require('../../web/test/chromium');
const {serveFolder} = require('../../web/test/serve');
const {parseLog} = require('../../web/test/show_log');

const site = path.resolve(process.argv[2] || 'build-web/site');
const seconds = Number(process.argv[3] || 6);
// Where each part starts in the first module (README); 44 starts the credits.
const kParts = [
  ['tunnel', 1], ['landscape', 8], ['picture', 16], ['cube world', 19], ['zoom blur', 23], ['balls', 26],
  ['Sss', 28], ['hidden world', 38], ['last action', 40], ['credits', 44],
];

async function waitForLine(lines, pattern, timeoutMs) {
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    const found = lines.find((l) => pattern.test(l.text));
    if (found) return found;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error('no console line like ' + pattern);
}

// Opens the page at a start order, starts the show and lets it run.
async function run(browser, base, order, runSeconds) {
  const page = await browser.newPage();
  const lines = [];
  page.on('console', (m) => lines.push({text: m.text(), at: Date.now()}));
  const opened = Date.now();
  await page.goto(`${base}/index.html?order=${order}&log&size=640x480`);
  await waitForLine(lines, /^zorvenia-canvas .*"Vantor II Rendering Setup"/, 120000);
  await page.keyboard.press('Enter');
  const first = await waitForLine(lines, /^zorvenia-log frame /, 120000);
  await new Promise((resolve) => setTimeout(resolve, runSeconds * 1000));
  await page.close();
  return {firstFrameSeconds: (first.at - opened) / 1000, log: parseLog(lines.map((l) => l.text))};
}

// Frames per second over the run, the part's first second left out (its
// first frames pay for what the part makes on first use).
function framesPerSecond(frames) {
  const start = frames.length ? frames[0].time + 1000 : 0;
  const kept = frames.filter((f) => f.time >= start);
  if (kept.length < 2) return 0;
  return (kept.length - 1) * 1000 / (kept[kept.length - 1].time - kept[0].time);
}

async function main() {
  const transferred = new Map();
  const server = await serveFolder(site, (name, body) => transferred.set(name, zlib.gzipSync(body, {level: 9}).length),
                                   {cache: true});
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch([]);
  try {
    await run(browser, base, 1, 1);  // fills the browser's cache
    const warm = await run(browser, base, 1, 1);
    console.log(`first show frame after opening the page (cached): ${warm.firstFrameSeconds.toFixed(2)} s (goal <= 5 s)`);
    let bytes = 0;
    for (const [name, size] of transferred) {
      console.log(`  ${name}: ${(size / 1e6).toFixed(2)} MB gzip'd`);
      bytes += size;
    }
    console.log(`transfer: ${(bytes / 1e6).toFixed(2)} MB gzip'd (goal <= 8 MB)`);
    for (const [part, order] of kParts) {
      const result = await run(browser, base, order, seconds);
      const fps = framesPerSecond(result.log.frames);
      console.log(`${part.padEnd(13)} order ${String(order).padStart(2)}: ${fps.toFixed(1)} fps at 640x480 (goal >= 30)`);
    }
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});

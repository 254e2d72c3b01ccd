// The browser build in Debian's headless Chromium (SwiftShader) on this
// machine: frames per second of each part at 640x480 with the processor time
// each frame took in the page's process (the program) and in the GPU
// process (SwiftShader), the time from opening the page (content already
// cached) to the show's first frame, and what the page transfers, gzip'd.
// A measurement, not a test: it prints figures, with the load average.
//
//   node bench/web/page_bench.js [SITE] [SECONDS_PER_PART]
'use strict';
const fs = require('fs');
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

// Processor seconds so far of the browser's processes, by kind (renderer:
// the page and its program; gpu-process: SwiftShader), from /proc.
function processorSeconds(browser) {
  const tick = 100;  // USER_HZ
  const parents = new Map(), kinds = new Map(), seconds = {};
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(pid, fields[1]);
      const type = /--type=([a-z-]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
      kinds.set(pid, {kind: type ? type[1] : 'browser', seconds: (Number(fields[11]) + Number(fields[12])) / tick});
    } catch (error) {
      // gone meanwhile
    }
  }
  const root = String(browser.process().pid);
  for (const [pid, info] of kinds) {
    let up = pid;
    while (up && up !== root && parents.has(up)) up = parents.get(up);
    if (up === root) seconds[info.kind] = (seconds[info.kind] || 0) + info.seconds;
  }
  return seconds;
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
  // The part's first second left out: its first frames pay for what the
  // part makes on first use.
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const before = processorSeconds(browser), counted = lines.length;
  await new Promise((resolve) => setTimeout(resolve, runSeconds * 1000));
  const after = processorSeconds(browser);
  await page.close();
  const processor = {};
  for (const kind of Object.keys(after)) processor[kind] = after[kind] - (before[kind] || 0);
  return {
    firstFrameSeconds: (first.at - opened) / 1000,
    log: parseLog(lines.slice(counted).map((l) => l.text)),
    processor,
  };
}

// Frames per second over the frames logged.
function framesPerSecond(frames) {
  if (frames.length < 2) return 0;
  return (frames.length - 1) * 1000 / (frames[frames.length - 1].time - frames[0].time);
}

function loadAverage() {
  return fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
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
    console.log(`first show frame after opening the page (cached): ${warm.firstFrameSeconds.toFixed(2)} s ` +
                `(goal <= 5 s); load ${loadAverage()}`);
    let bytes = 0;
    for (const [name, size] of transferred) {
      console.log(`  ${name}: ${(size / 1e6).toFixed(2)} MB gzip'd`);
      bytes += size;
    }
    console.log(`transfer: ${(bytes / 1e6).toFixed(2)} MB gzip'd (goal <= 8 MB)`);
    for (const [part, order] of kParts) {
      const result = await run(browser, base, order, seconds);
      const frames = result.log.frames;
      const fps = framesPerSecond(frames);
      const perFrame = (kind) => ((result.processor[kind] || 0) * 1000 / Math.max(1, frames.length)).toFixed(1);
      const dry = frames.length ? frames[frames.length - 1].gaps - frames[0].gaps : 0;
      console.log(`${part.padEnd(13)} order ${String(order).padStart(2)}: ${fps.toFixed(1)} fps at 640x480 ` +
                  `(goal >= 30); processor ms/frame: page ${perFrame('renderer')}, GPU ${perFrame('gpu-process')}; ` +
                  `music dry ${dry.toFixed(2)} s; load ${loadAverage()}`);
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

// Debian's Chromium, headless, through puppeteer-core: WebGL 2 on
// SwiftShader, audio allowed to start, nothing fetched from the network, a
// new empty profile each time. The profile is puppeteer's temporary one,
// which it removes once the browser's process has exited (after close()
// answers); browser.profile names it.
'use strict';
const puppeteer = require('puppeteer-core');

const kFlags = [
  '--headless=new', '--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--autoplay-policy=no-user-gesture-required', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--no-first-run',
];

// extraFlags are added; one naming a flag above (--autoplay-policy=...) replaces it.
async function launch(extraFlags) {
  const named = new Set(extraFlags.map((flag) => flag.split('=')[0]));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: kFlags.filter((flag) => !named.has(flag.split('=')[0])).concat(extraFlags),
    defaultViewport: {width: 1024, height: 768},
  });
  const profileFlag = browser.process().spawnargs.find((arg) => arg.startsWith('--user-data-dir='));
  browser.profile = profileFlag ? profileFlag.slice('--user-data-dir='.length) : null;
  return browser;
}

module.exports = {launch};

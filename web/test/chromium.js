// Debian's Chromium, headless, through puppeteer-core: WebGL 2 on
// SwiftShader, audio allowed to start, nothing fetched from the network, a
// new empty profile each time.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const kFlags = [
  '--headless=new', '--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--autoplay-policy=no-user-gesture-required', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--no-first-run',
];

async function launch(extraFlags) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvenia-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: kFlags.concat(extraFlags),
    defaultViewport: {width: 1024, height: 768},
  });
  // Chromium may still be writing its profile as it goes.
  browser.on('disconnected', () => {
    try {
      fs.rmSync(profile, {recursive: true, force: true, maxRetries: 5, retryDelay: 200});
    } catch (error) {
      console.log('left a profile behind: ' + profile);
    }
  });
  return browser;
}

module.exports = {launch};

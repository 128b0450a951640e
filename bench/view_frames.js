// Opens a view page in headless Chromium, drawing in software, on a
// desktop (1280 x 800) or an upright phone (390 x 844 at 3 pixels a
// point), and prints two figures: the milliseconds from the start of the
// navigation to the first frame drawn, and the frames drawn a second
// while the player walks and turns for a few seconds, with the frame
// rate's cap lifted so that the drawing's own cost shows.
// usage: node view_frames.js PAGE.html desktop|phone
'use strict';
const fs = require('fs');
const path = require('path');
const { launch } = require(path.join(__dirname, '..', 'tests', 'browser.js'));

const SCREENS = {
  desktop: { width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false },
  phone: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
};

async function main() {
  const [pagePath, screen] = process.argv.slice(2);
  const browser = await launch(['--disable-frame-rate-limit', '--disable-gpu-vsync']);
  try {
    const page = await browser.newPage();
    await page.emulate({ viewport: SCREENS[screen], userAgent: 'Mozilla/5.0' });
    const started = Date.now();
    await page.goto(`file://${fs.realpathSync(pagePath)}`, { timeout: 120000 });
    await page.waitForFunction(() => Number(document.documentElement.dataset.frames || 0) >= 1,
      { timeout: 120000, polling: 5 });
    const first = Date.now() - started;
    const frames = () => page.evaluate(() => Number(document.documentElement.dataset.frames));
    await page.keyboard.down('ArrowUp');
    await page.keyboard.down('ArrowLeft');
    const before = await frames();
    const from = Date.now();
    await new Promise((done) => setTimeout(done, 4000));
    const drawn = (await frames()) - before;
    const seconds = (Date.now() - from) / 1000;
    await page.keyboard.up('ArrowLeft');
    await page.keyboard.up('ArrowUp');
    console.log(`${first} ${(drawn / seconds).toFixed(1)}`);
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});

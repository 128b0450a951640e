// Opens a view page in headless Chromium, drawing in software, on a
// desktop (1280 x 800) or an upright phone (390 x 844 at 3 pixels a
// point), and prints two figures: the milliseconds from the start of the
// navigation to the first frame drawn, and the frames drawn a second
// while the player turns on the spot, at the start and at two places of
// the maze's middle, with the frame rate's cap lifted so that the
// drawing's own cost shows. Turning at a steady speed sweeps every
// heading alike whatever the frame rate, so two pages are measured over
// the same views; walking forward would not, since a step is as long as
// a frame's time and the two players would end in different places.
// With "map", the map is open (M) and shows the way out (P) while the
// player turns.
// usage: node view_frames.js PAGE.html desktop|phone COLUMNS ROWS [map]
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
    const [columns, rows] = process.argv.slice(4, 6).map(Number);
    const withMap = process.argv[6] === 'map';
    const middle = [Math.ceil(columns / 2), Math.floor(rows / 2)];
    const places = ['', `#at=${middle[0]},${middle[1]},n`, `#at=${Math.max(1, middle[0] - 3)},${middle[1]},e`];
    const url = `file://${fs.realpathSync(pagePath)}`;
    const frames = () => page.evaluate(() => Number(document.documentElement.dataset.frames));
    let first = 0;
    let drawn = 0;
    let seconds = 0;
    for (const place of places) {
      const started = Date.now();
      await page.goto(url + place, { timeout: 120000 });
      await page.waitForFunction(() => Number(document.documentElement.dataset.frames || 0) >= 1,
        { timeout: 120000, polling: 5 });
      if (place === '') first = Date.now() - started;
      if (withMap) {
        for (const key of ['KeyM', 'KeyP']) await page.keyboard.press(key);
        await page.waitForFunction(() => !document.getElementById('map').hidden &&
          document.getElementById('map').dataset.scale !== undefined, { timeout: 120000 });
      }
      await page.keyboard.down('ArrowLeft');
      const before = await frames();
      const from = Date.now();
      // One whole turn.
      await new Promise((done) => setTimeout(done, 2860));
      drawn += (await frames()) - before;
      seconds += (Date.now() - from) / 1000;
      await page.keyboard.up('ArrowLeft');
      await page.goto('about:blank');
    }
    console.log(`${first} ${(drawn / seconds).toFixed(1)}`);
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});

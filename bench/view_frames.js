// Opens a view page in headless Chromium, drawing in software, on a
// desktop (1280 x 800) or an upright phone (390 x 844 at 3 pixels a
// point), and prints two figures: the milliseconds from the start of the
// navigation to the first frame drawn, and the frames a second the page
// draws while the player walks and turns for a few seconds, with the
// frame rate's cap lifted. The second is taken from the median frame's
// own time, its drawing and the wait for the drawing to be done (one
// pixel read back), so that a moment when the shared machine is busy
// moves it less than a count of frames would.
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
    // Each frame's time, from the call of the page's frame to its pixels
    // drawn.
    await page.evaluateOnNewDocument(() => {
      const later = window.requestAnimationFrame.bind(window);
      const pixel = new Uint8Array(4);
      window.frameTimes = [];
      window.requestAnimationFrame = (frame) => later((time) => {
        const canvas = document.querySelector('canvas');
        const gl = canvas && canvas.getContext('webgl');
        const from = performance.now();
        frame(time);
        if (gl) gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        window.frameTimes.push(performance.now() - from);
      });
    });
    const started = Date.now();
    await page.goto(`file://${fs.realpathSync(pagePath)}`, { timeout: 120000 });
    await page.waitForFunction(() => Number(document.documentElement.dataset.frames || 0) >= 1,
      { timeout: 120000, polling: 5 });
    const first = Date.now() - started;
    await page.keyboard.down('ArrowUp');
    await page.keyboard.down('ArrowLeft');
    await page.evaluate(() => { window.frameTimes = []; });
    await new Promise((done) => setTimeout(done, 4000));
    const times = (await page.evaluate(() => window.frameTimes)).sort((a, b) => a - b);
    await page.keyboard.up('ArrowLeft');
    await page.keyboard.up('ArrowUp');
    const median = times.length % 2 ? times[(times.length - 1) / 2]
      : (times[times.length / 2 - 1] + times[times.length / 2]) / 2;
    console.log(`${first} ${(1000 / median).toFixed(1)}`);
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});

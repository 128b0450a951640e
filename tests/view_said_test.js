// What the page says for a screen reader, in headless Chromium: at each
// pose an address gives, its live region's words, the cell, the way
// faced, what is ahead, left and right, and how far the exit is, as the
// tests' own model has them; and at the exit, the banner below the door,
// on a desktop and on an upright phone, with screenshots to look at.
//
// usage: node view_said_test.js PAGE SHOTS_DIR HASH WORDS [HASH WORDS ...]
'use strict';
const path = require('path');
const { launch, cases } = require('./browser.js');

const [pagePath, shots, ...rest] = process.argv.slice(2);
const { check, done } = cases();

async function open(page, hash) {
  await page.bringToFront();
  await page.goto('about:blank');
  await page.goto(`file://${path.resolve(pagePath)}${hash}`);
  await page.waitForFunction(() => Number(document.documentElement.dataset.frames || 0) >= 2, { timeout: 60000 });
}

async function main() {
  const browser = await launch();
  const page = await browser.newPage();
  for (let i = 0; i + 1 < rest.length; i += 2) {
    const [hash, words] = [rest[i], rest[i + 1]];
    await open(page, hash);
    const got = await page.evaluate(() => {
      const said = document.getElementById('said');
      return { text: said.textContent, live: said.getAttribute('aria-live') };
    });
    check(`at ${hash} the live region says "${words}"`, got.text === words && got.live === 'polite', got.text);
  }
  // The exit, facing its door: the banner keeps below the door's middle.
  for (const [name, viewport] of [['desktop', { width: 800, height: 600 }],
    ['phone', { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }]]) {
    await page.setViewport(viewport);
    await open(page, '#at=39,39,n');
    await page.waitForFunction(() => !document.getElementById('banner').hidden, { timeout: 20000 });
    const box = await page.evaluate(() => {
      const r = document.getElementById('banner').getBoundingClientRect();
      return { top: r.top, bottom: r.bottom, height: innerHeight, width: innerWidth, left: r.left, right: r.right };
    });
    check(`on the ${name}, the banner at the exit leaves the door's arch in view: below the middle, within the screen`,
      box.top > box.height * 0.5 && box.bottom <= box.height && box.left >= 0 && box.right <= box.width,
      JSON.stringify(box));
    if (shots) await page.screenshot({ path: path.join(shots, `exit-${name}.png`) });
  }
  await browser.close();
  done();
}
main().catch((error) => {
  console.error(error);
  process.exit(1);
});

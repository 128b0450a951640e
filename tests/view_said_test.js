// What the page says, in headless Chromium: at each pose an address
// gives, its live region's words for a screen reader, the cell, the way
// faced, what is ahead, left and right, and how far the exit is, as the
// tests' own model has them; at the exit, the banner below the door, on a
// desktop and on an upright phone; and the help on a phone upright and
// turned: below the buttons, each line readable or its foot saying more
// is below, closed by its button, a tap outside and Escape. Screenshots
// go to SHOTS_DIR to be looked at.
//
// usage: node view_said_test.js PAGE SHOTS_DIR HASH WORDS [HASH WORDS ...]
'use strict';
const path = require('path');
const { launch, cases, countKeys, press, keyDown, keyUp } = require('./browser.js');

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
  await countKeys(page);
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
  // The map's walls are drawn once and copied each frame: turning on the
  // spot with the map open draws them no more.
  await page.setViewport({ width: 800, height: 600 });
  await open(page, '#at=20,19,n');
  await press(page, 'KeyM');
  const frames = () => page.evaluate(() => Number(document.documentElement.dataset.frames));
  const layers = () => page.evaluate(() => Number(document.getElementById('map').dataset.layers || 0));
  await page.waitForFunction(() => document.getElementById('map').dataset.layers !== undefined, { timeout: 20000 });
  const before = await layers();
  const from = await frames();
  await keyDown(page, 'ArrowLeft');
  await page.waitForFunction((n) => Number(document.documentElement.dataset.frames) >= n + 20, { timeout: 60000 }, from);
  await keyUp(page, 'ArrowLeft');
  const angle = await page.evaluate(() => Number(document.documentElement.dataset.angle));
  check('with the map open, 20 frames of turning draw its walls no more: copied, not redrawn',
    before === 1 && (await layers()) === 1 && Math.abs(angle - Math.PI / 2) > 0.1, `${before} then ${await layers()}`);

  /* global Event -- the page's, used inside it */
  // The help on a phone, upright and turned.
  for (const [name, width, height] of [['upright', 390, 844], ['turned', 844, 390]]) {
    await page.setViewport({ width, height, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await open(page, '');
    const helpBox = () => page.evaluate(() => {
      const h = document.getElementById('help');
      const r = h.getBoundingClientRect();
      const b = document.getElementById('buttons').getBoundingClientRect();
      return { hidden: h.hidden, top: r.top, bottom: r.bottom, under: b.bottom, more: h.dataset.more,
        fits: h.scrollHeight <= h.clientHeight + 2 };
    });
    await page.tap('#help-button');
    const box = await helpBox();
    check(`on a phone ${name}, ? opens the help below the buttons, within the screen`,
      !box.hidden && box.top >= box.under && box.bottom <= height, JSON.stringify(box));
    check(`on a phone ${name}, the help fits, or its foot says more is below`,
      box.fits ? box.more === 'no' : box.more === 'yes', JSON.stringify(box));
    if (shots) await page.screenshot({ path: path.join(shots, `help-${name}.png`) });
    if (!box.fits) {
      await page.evaluate(() => {
        const h = document.getElementById('help');
        h.scrollTop = h.scrollHeight;
        h.dispatchEvent(new Event('scroll'));
      });
      check(`on a phone ${name}, scrolled to its end, the help no longer says more is below`,
        (await helpBox()).more === 'no');
    }
    await page.tap('#help-close');
    check(`on a phone ${name}, the help's close button closes it`, (await helpBox()).hidden);
    await page.tap('#help-button');
    // Beside the help, in the margin it leaves at the screen's left,
    // which a help as tall as the screen leaves too.
    await page.touchscreen.tap(8, Math.round(height / 2));
    check(`on a phone ${name}, a tap outside the help closes it`, (await helpBox()).hidden);
    await page.tap('#help-button');
    await press(page, 'Escape');
    check(`on a phone ${name}, Escape closes the help`, (await helpBox()).hidden);
  }
  await browser.close();
  done();
}
main().catch((error) => {
  console.error(error);
  process.exit(1);
});

// End-to-end tests of new mazes made in the page, in headless Chromium:
// the page's own WebAssembly maker gives, for a size, a seed and loops,
// the grid of walls and textures that `maze-world view` writes of the
// file `maze-world make` makes, and the same start; an address with a
// seed, a size and loops opens that maze, with its pose; N opens the form
// that makes one, of a size and loops from its lists and a seed typed in,
// or a random one.
//
// usage: node view_maker_test.js PAGE SHOTS_DIR MADE_PAGE COLUMNS ROWS SEED LOOPS ...
'use strict';
const fs = require('fs');
const path = require('path');
const { launch, cases, countKeys, press } = require('./browser.js');

const [pagePath, shots, ...rest] = process.argv.slice(2);
const made = [];
for (let i = 0; i + 4 < rest.length; i += 5) made.push(rest.slice(i, i + 5));
const { check, done } = cases();

function pageData(file) {
  const html = fs.readFileSync(file, 'latin1');
  return JSON.parse(html.split('<script id="maze" type="application/json">')[1].split('</script>')[0]);
}

async function open(page, hash) {
  await page.bringToFront();
  await page.goto('about:blank');
  await page.goto(`file://${path.resolve(pagePath)}${hash}`);
  await page.waitForFunction(() => document.documentElement.dataset.maker === 'ready' &&
    Number(document.documentElement.dataset.frames || 0) >= 2, { timeout: 60000 });
}

async function main() {
  const browser = await launch();
  const page = await browser.newPage();
  await countKeys(page);
  await open(page, '');
  for (const [file, columns, rows, seed, loops] of made) {
    const want = pageData(file);
    const what = `${columns} x ${rows}, seed ${seed}${loops !== '0' ? `, loops ${loops}` : ''}`;
    // The page's maker, run in the page, against the program's page.
    /* global startMaker, makeMaze, readMaze, btoa -- the page's, called inside it */
    const got = await page.evaluate(async (c, r, s, l) => {
      const maker = await startMaker(document.getElementById('maker').textContent.trim());
      const maze = makeMaze(maker, readMaze(document.getElementById('maze')), c, r, s, l);
      let text = '';
      for (const b of maze.points) text += String.fromCharCode(b);
      return { walls: btoa(text), start: maze.start, facing: maze.facing, exit: maze.exit, marked: maze.marked };
    }, Number(columns), Number(rows), Number(seed), Number(loops));
    check(`the page's maker, ${what}: every wall, texture and the marked wall as maze-world make writes them`,
      got.walls === want.walls && JSON.stringify(got.marked) === JSON.stringify(want.marked) &&
      JSON.stringify(got.exit) === JSON.stringify(want.exit));
    check(`the page's maker, ${what}: the start maze-world view gives, facing the same way`,
      JSON.stringify(got.start) === JSON.stringify(want.start) && got.facing === want.facing,
      `${got.start} ${got.facing} against ${want.start} ${want.facing}`);
    // The address opens that maze, at its start, and keeps its seed, size
    // and loops.
    const shaped = loops !== '0' ? `&loops=${loops}` : '';
    await open(page, `#seed=${seed}&size=${columns}x${rows}${shaped}`);
    await page.waitForFunction((m) => document.documentElement.dataset.made === m, { timeout: 20000 },
      `${seed} ${columns}x${rows}${loops !== '0' ? ` loops ${loops}` : ''}`);
    const address = await page.evaluate(() => [location.hash, document.title]);
    check(`#seed=${seed}&size=${columns}x${rows}${shaped} opens that maze at its start, and the address keeps them`,
      address[0] === `#seed=${seed}&size=${columns}x${rows}${shaped}&at=${want.start[0]},${want.start[1]},${want.facing}` &&
      address[1] === `maze-world view: a ${columns} by ${rows} maze of seed ${seed}${loops !== '0' ? ` with loops ${loops}` : ''}`,
      address.join(' | '));
  }
  // A pose on a made maze, kept as the page is opened again.
  const [, c0, r0, s0] = made.find((m) => m[4] === '0');
  const posed = `#seed=${s0}&size=${c0}x${r0}&at=2,3,e`;
  await open(page, posed);
  await page.waitForFunction((h) => location.hash === h, { timeout: 20000 }, posed);
  check('an address with a seed, a size and a pose opens that maze in that pose, and keeps it', true);

  // N: the form, its size list and a seed typed in; Enter makes the maze.
  await open(page, '');
  await press(page, 'KeyN');
  const form = await page.evaluate(() => {
    const f = document.getElementById('new');
    const sizes = [...document.querySelectorAll('#new-size option')].map((o) => o.value);
    const loops = [...document.querySelectorAll('#new-loops option')].map((o) => o.value);
    const named = [...f.querySelectorAll('select, input, button')].every((e) => e.labels?.length || e.textContent.trim());
    return { shown: !f.hidden, sizes, loops, focus: document.activeElement.id, named };
  });
  check('N opens the new maze form, the seed field ready for typing', form.shown && form.focus === 'new-seed');
  check('its sizes: the file\'s, then 10 x 10, 100 x 100 and 300 x 300', form.sizes.join(' ') === '39x40 10x10 100x100 300x300',
    form.sizes.join(' '));
  check('its loops: none, a few, many, every dead end', form.loops.join(' ') === '0 0.25 0.5 1', form.loops.join(' '));
  check('every control of the form has a name a screen reader says', form.named);
  if (shots) await page.screenshot({ path: path.join(shots, 'new-maze-desktop.png') });
  await page.select('#new-size', '10x10');
  await page.type('#new-seed', '12345');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.documentElement.dataset.made === '12345 10x10', { timeout: 20000 });
  const after = await page.evaluate(() => [location.hash, document.getElementById('new').hidden]);
  check('typing 12345 and Enter makes the 10 x 10 maze of seed 12345, the form closed, the address naming it',
    after[0].startsWith('#seed=12345&size=10x10&at=') && after[1], after.join(' '));
  // Loops chosen: the maze with them, which the address names.
  await press(page, 'KeyN');
  await page.select('#new-loops', '0.5');
  await page.type('#new-seed', '9');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.documentElement.dataset.made === '9 10x10 loops 0.5', { timeout: 20000 });
  const looped = await page.evaluate(() => location.hash);
  check('choosing "many" loops makes the maze with half its dead ends opened, the address naming them',
    looped.startsWith('#seed=9&size=10x10&loops=0.5&at='), looped);
  // Without a seed, a random one, said in the address; Escape closes.
  await press(page, 'KeyN');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => /^\d+ 10x10 loops 0.5$/.test(document.documentElement.dataset.made || '') &&
    document.documentElement.dataset.made !== '12345 10x10', { timeout: 20000 });
  check('an empty seed makes a maze of a random seed, of the size shown', true);
  await press(page, 'KeyN');
  await page.keyboard.press('Escape');
  check('Escape closes the form', await page.evaluate(() => document.getElementById('new').hidden));

  // A phone, upright: the form fits.
  if (shots) {
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await open(page, '');
    await page.click('#new-button');
    const box = await page.evaluate(() => {
      const r = document.getElementById('new').getBoundingClientRect();
      return [r.left, r.right, r.top, r.bottom];
    });
    check('on an upright phone the ✦ button opens the form, within the screen', box[0] >= 0 && box[1] <= 390 && box[3] <= 844,
      box.join(' '));
    await page.screenshot({ path: path.join(shots, 'new-maze-phone.png') });
  }
  await browser.close();
  done();
}
main().catch((error) => {
  console.error(error);
  process.exit(1);
});

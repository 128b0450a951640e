// End-to-end tests of pages of several mazes in headless Chromium: each
// opens at the start the tests' own model finds, facing along the way
// out, and says it has found the way out in the exit's cell and in no
// other, a maze whose exit is not on its diagonal among them.
//
// usage: node view_pages_test.js PAGE.html START_HASH EXIT_C,EXIT_R ...
'use strict';
const { launch, cases, countKeys, press } = require('./browser.js');

const pages = [];
const args = process.argv.slice(2);
for (let i = 0; i + 2 < args.length; i += 3) pages.push(args.slice(i, i + 3));
const { check, done } = cases();

// The page at `url`, loaded anew (a change of its fragment alone would
// not move the player), once it has drawn.
// The tab is brought to the front first: the browser gives the focus
// back to another tab when one closes, in its own time, and a tab in the
// background draws no frames.
async function open(page, url) {
  await page.bringToFront();
  await page.goto('about:blank');
  await page.goto(url);
  await page.waitForFunction(() => Number(document.documentElement.dataset.frames || 0) >= 2,
    { timeout: 60000 });
}

// M or P pressed, then two of the page's frames, however slowly a loaded
// machine draws them: the map is on the screen then. Says whether it
// is, drawn, and what the page was doing if not.
async function openMap(page, key) {
  const before = await page.evaluate(() => Number(document.documentElement.dataset.frames));
  await press(page, key);
  await page.waitForFunction((n) => Number(document.documentElement.dataset.frames) >= n + 2,
    { timeout: 60000 }, before);
  return page.evaluate((k) => {
    const map = document.getElementById('map');
    const drawn = !map.hidden && map.dataset.scale !== undefined;
    return drawn ? '' : `${k} left the map ${map.hidden ? 'hidden' : 'undrawn'} (frames ` +
      `${document.documentElement.dataset.frames}, focus ${document.hasFocus()}, view ${document.documentElement.dataset.view})`;
  }, key);
}

const red = ([r, g, b]) => r > 180 && g < 90 && b < 90;

async function main() {
  const browser = await launch();
  try {
    for (const [page, start, exit] of pages) {
      const tab = await browser.newPage();
      await countKeys(tab);
      await open(tab, `file://${page}`);
      const hash = await tab.evaluate(() => location.hash);
      check(`${page}: opens at the start, facing along the way out, ${start}`, hash === start, hash);
      const [c, r] = exit.split(',').map(Number);
      await open(tab, `file://${page}#at=${c},${r},n`);
      // A maze larger than the map's window: the way out and the exit
      // stay inside the window, and the player's arrow is 12 points long.
      const window = await tab.evaluate(async () => {
        const data = JSON.parse(document.getElementById('maze').textContent);
        return data.columns > 80 || data.rows > 80;
      });
      if (window) {
        await open(tab, `file://${page}#at=2,2,n`);
        const unshown = await openMap(tab, 'KeyP');
        check(`${page}: P shows the map`, unshown === '', unshown);
        const drawn = unshown ? { inside: 0, outside: 0, arrow: 0 } : await tab.evaluate(() => {
          const map = document.getElementById('map');
          const t = map.dataset;
          const [x0, y0] = [Number(t.originX) - Number(t.margin), Number(t.originY) - Number(t.margin)];
          const [x1, y1] = [Number(t.originX) + Number(t.spanX) * Number(t.scale) + Number(t.margin),
            Number(t.originY) + Number(t.spanZ) * Number(t.scale) + Number(t.margin)];
          const data = map.getContext('2d').getImageData(0, 0, map.width, map.height).data;
          let inside = 0;
          let outside = 0;
          // The player's arrow, an element of its own over the map.
          const arrow = document.getElementById('map-arrow');
          const own = arrow.getContext('2d').getImageData(0, 0, arrow.width, arrow.height).data;
          let blue = [Infinity, -Infinity, Infinity, -Infinity];
          for (let y = 0; y < arrow.height; y++) {
            for (let x = 0; x < arrow.width; x++) {
              const i = 4 * (y * arrow.width + x);
              if (own[i] < 40 && own[i + 1] > 50 && own[i + 1] < 120 && own[i + 2] > 220) {
                blue = [Math.min(blue[0], x), Math.max(blue[1], x), Math.min(blue[2], y), Math.max(blue[3], y)];
              }
            }
          }
          for (let y = 0; y < map.height; y++) {
            for (let x = 0; x < map.width; x++) {
              const i = 4 * (y * map.width + x);
              const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
              const way = r > 230 && g < 40 && b > 180;
              const exit = r > 180 && g < 90 && b < 90;
              const within = x >= x0 && x < x1 && y >= y0 && y < y1;
              if (way || exit) {
                if (within) inside += 1;
                else outside += 1;
              }
            }
          }
          return { inside, outside, arrow: arrow.hidden ? 0 : Math.max(blue[1] - blue[0], blue[3] - blue[2]) + 1 };
        });
        check(`${page}: the map's window keeps the way out and the exit inside it, the arrow 12 px or more`,
          drawn.inside > 100 && drawn.outside === 0 && drawn.arrow >= 12, JSON.stringify(drawn));
        // The exit beyond the window: a red arrow inside its edge points
        // at it and says as many cells as the live region does; the way
        // out is marked where it leaves the window, on its edge.
        const beyond = unshown ? null : await tab.evaluate(() => {
          const map = document.getElementById('map');
          const t = map.dataset;
          const g = map.getContext('2d');
          const rgb = (x, y) => [...g.getImageData(x, y, 1, 1).data.slice(0, 3)];
          const [ec, er] = JSON.parse(document.getElementById('maze').textContent).exit;
          const left = Number(t.originX);
          const top = Number(t.originY);
          const right = left + Number(t.spanX) * Number(t.scale);
          const bottom = top + Number(t.spanZ) * Number(t.scale);
          const ex = left + (Number(t.xMax) - ec - 0.5) * Number(t.scale);
          const ey = top + (Number(t.zMax) - er - 0.5) * Number(t.scale);
          const [x, y, angle] = (t.exitPointer || '0,0,0').split(',').map(Number);
          const towards = Math.atan2(ey - (top + bottom) / 2, ex - (left + right) / 2);
          const leaves = (t.wayLeaves || '').split(' ').filter(Boolean).map((p) => p.split(',').map(Number));
          const onEdge = ([lx, ly]) => Math.min(Math.abs(lx - left), Math.abs(lx - right), Math.abs(ly - top),
            Math.abs(ly - bottom)) <= 1;
          const inside = ([lx, ly]) => [lx + (lx - left < 2 ? 3 : lx - right > -2 ? -3 : 0),
            ly + (ly - top < 2 ? 3 : ly - bottom > -2 ? -3 : 0)];
          return {
            pointer: t.exitPointer,
            within: x > left && x < right && y > top && y < bottom,
            aims: Math.abs(Math.atan2(Math.sin(angle - towards), Math.cos(angle - towards))),
            colour: rgb(x, y),
            words: t.exitWords,
            said: document.getElementById('said').textContent,
            leaves: leaves.length,
            onEdge: leaves.every(onEdge),
            marked: leaves.map((l) => rgb(...inside(l))),
          };
        });
        const away = beyond && /the exit is (\d+) cells away/.exec(beyond.said);
        check(`${page}: the exit beyond the map's window: a red arrow inside its edge, pointing at the exit, ` +
          'saying as many cells as the live region', beyond && beyond.within && beyond.aims < 0.02 &&
          red(beyond.colour) && away && beyond.words === `exit: ${away[1]} cells`, JSON.stringify(beyond));
        const magenta = ([r, g, b]) => r > 230 && g < 40 && b > 180;
        check(`${page}: where the way out leaves the map's window, a magenta mark on its edge`,
          beyond && beyond.leaves >= 1 && beyond.onEdge && beyond.marked.every(magenta), JSON.stringify(beyond));
        // O and the whole-maze button: the whole maze, every cell, the
        // exit in it; again, the window.
        const wholeSeen = async () => tab.evaluate(() => {
          const t = document.getElementById('map').dataset;
          const data = JSON.parse(document.getElementById('maze').textContent);
          return {
            whole: document.documentElement.dataset.whole,
            cells: `${t.spanX}x${t.spanZ}`,
            size: `${data.columns}x${data.rows}`,
            pointer: t.exitPointer,
            button: !document.getElementById('whole-button').hidden,
          };
        });
        const before = await wholeSeen();
        await openMap(tab, 'KeyO');
        const whole = await wholeSeen();
        await tab.click('#whole-button');
        await tab.waitForFunction(() => document.documentElement.dataset.whole === 'no', { timeout: 60000 });
        const again = await wholeSeen();
        check(`${page}: O shows the whole maze on the map, the exit in it, and its button shows the window again`,
          before.button && before.whole === 'no' && whole.whole === 'yes' && whole.cells === whole.size &&
          whole.pointer === '' && again.cells === '80x80', JSON.stringify([before, whole, again]));
        await open(tab, `file://${page}#at=${c},${r},n`);
      } else {
        const unshown = await openMap(tab, 'KeyM');
        await press(tab, 'KeyO');
        const small = unshown ? null : await tab.evaluate(() => ({
          whole: document.documentElement.dataset.whole,
          button: !document.getElementById('whole-button').hidden,
          pointer: document.getElementById('map').dataset.exitPointer,
        }));
        check(`${page}: a maze the map shows whole: no whole-maze button, O changes nothing, no exit arrow`,
          small && small.whole === 'no' && !small.button && small.pointer === '', JSON.stringify(small));
        await open(tab, `file://${page}#at=${c},${r},n`);
      }
      check(`${page}: in the exit's cell ${c},${r}, the way out is found`,
        await tab.evaluate(() => !document.getElementById('banner').hidden));
      // The map draws the marked wall in the exit's red, along x or along
      // z as the file has it, at its place.
      // (Opened a few cells from the exit, so that a large maze's window
      // holds it, and the player's arrow stands off it.)
      const near = await tab.evaluate(([ec, er]) => {
        const data = JSON.parse(document.getElementById('maze').textContent);
        return [ec > 3 ? ec - 3 : ec + 3, er > 3 ? er - 3 : Math.min(er + 3, data.rows - 1)];
      }, [c, r]);
      await open(tab, `file://${page}#at=${near[0]},${near[1]},n`);
      const unshown = await openMap(tab, 'KeyM');
      check(`${page}: M shows the map`, unshown === '', unshown);
      const marked = unshown ? [0, [0, 0, 0], [0, 0, 0]] : await tab.evaluate(() => {
        const map = document.getElementById('map');
        const t = map.dataset;
        const [o, x, z] = JSON.parse(document.getElementById('maze').textContent).marked;
        const at = (wx, wz) => [Math.floor(Number(t.originX) + (Number(t.xMax) - wx) * Number(t.scale)),
          Math.floor(Number(t.originY) + (Number(t.zMax) - wz) * Number(t.scale))];
        const [mx, my] = o === 1 ? at(x + 0.5, z) : at(x, z + 0.5);
        const [ax, ay] = o === 1 ? at(x, z + 0.5) : at(x + 0.5, z);  // across it: no exit there
        const g = map.getContext('2d');
        return [o, [...g.getImageData(mx, my, 1, 1).data.slice(0, 3)], [...g.getImageData(ax, ay, 1, 1).data.slice(0, 3)]];
      });
      check(`${page}: the map draws the marked wall, along ${marked[0] === 1 ? 'x' : 'z'}, in red at its place`,
        red(marked[1]) && !red(marked[2]), `${marked[1]} there, ${marked[2]} across it`);
      await open(tab, `file://${page}#at=${c},${r},n`);
      const said = await tab.evaluate(() => document.getElementById('summary').textContent);
      check(`${page}: begun in the exit's cell, the shortest way is said as 1 cell`,
        / the shortest way from where you began is 1 cell\.$/.test(said), said);
      if (c !== r) {
        await open(tab, `file://${page}#at=${r},${c},n`);
        const there = await tab.evaluate(() => location.hash);
        check(`${page}: in cell ${r},${c}, the exit's row and column the other way, it is not`,
          there !== `#at=${r},${c},n` || (await tab.evaluate(() => document.getElementById('banner').hidden)));
      }
      await tab.close();
    }
  } finally {
    await browser.close();
  }
  done();
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});

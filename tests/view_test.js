// End-to-end tests of maze-world view in a real browser: the page made
// from a world file is opened from file:// in headless Chromium. The
// tests read the world file with a parser of their own and walk rays
// through its grid to know what the player must see.
//
// usage: node view_test.js PAGE.html WORLD_FILE NAME
//   NAME: the file's name as the page was made from it
'use strict';
const fs = require('fs');
const { launch, cases, countKeys, press, keyDown, keyUp } = require('./browser.js');

const [pagePath, worldPath, name] = process.argv.slice(2);
const { check, done } = cases();

// The world file's walls: "o,x,z" -> its texture, the lowest written there.
function readWorld(file) {
  const lines = fs.readFileSync(file, 'latin1').split('\r\n');
  const walls = new Map();
  let texture = null;
  let marked = null;
  let marker = false;
  for (let i = 1; i < lines.length; i++) {
    const line = lines[i];
    if (line.startsWith('$ ')) marker = line === '$ 1';
    if (line.startsWith('& ')) texture = Number(line.slice(2));
    if (line.startsWith('@ ')) {
      const [x, , z] = lines[i + 1].split(/ +/).map(Number);
      const ez = Number(lines[i + 3].split(/ +/)[2]);
      const key = line === '@ 1' ? `1,${x},${z}` : `0,${x},${Math.min(z, ez)}`;
      if (!walls.has(key) || texture < walls.get(key)) walls.set(key, texture);
      if (marker) marked = key;
      marker = false;
      i += 8;
    }
  }
  let columns = 0;
  let rows = 0;
  for (const key of walls.keys()) {
    const [o, x, z] = key.split(',').map(Number);
    if (o === 1) {
      columns = Math.max(columns, x);
      rows = Math.max(rows, z);
    }
  }
  return { walls, marked, columns, rows };
}

const STEP = { n: [0, 1], s: [0, -1], w: [1, 0], e: [-1, 0] };

// The wall (its place and texture) a ray meets going from the middle of
// cell (c, r) straight towards `dir`, and how many cells it passes.
function firstWall(world, c, r, dir) {
  const [dx, dz] = STEP[dir];
  for (let k = 0; ; k++) {
    let key;
    if (dz > 0) key = `1,${c},${r + 1}`;
    if (dz < 0) key = `1,${c},${r}`;
    if (dx > 0) key = `0,${c + 1},${r}`;
    if (dx < 0) key = `0,${c},${r}`;
    if (world.walls.has(key)) return { key, texture: world.walls.get(key), cells: k };
    c += dx;
    r += dz;
  }
}

// The wall a ray meets from (x, z) along (dx, dz), walking the grid
// lines it crosses: { texture, corner, distance } where corner says the
// ray passes near a grid point, where the strip looked at may take in
// the wall beside it; its distance is in lengths of (dx, dz).
function rayWall(world, x, z, dx, dz) {
  let t = 0;
  for (let steps = 0; steps < 400; steps++) {
    const nextX = dx > 0 ? Math.floor(x) + 1 : Math.ceil(x) - 1;
    const nextZ = dz > 0 ? Math.floor(z) + 1 : Math.ceil(z) - 1;
    const tx = dx !== 0 ? (nextX - x) / dx : Infinity;
    const tz = dz !== 0 ? (nextZ - z) / dz : Infinity;
    const step = Math.min(tx, tz);
    x += dx * step;
    z += dz * step;
    t += step;
    let key;
    let along;  // where on the grid line the ray crosses it
    if (tx <= tz) {
      x = nextX;
      key = `0,${x},${Math.floor(z)}`;
      along = z;
    } else {
      z = nextZ;
      key = `1,${Math.floor(x)},${z}`;
      along = x;
    }
    if (world.walls.has(key)) {
      const near = Math.abs(along - Math.round(along));
      return { key, texture: world.walls.get(key), corner: near < 0.15, distance: t };
    }
  }
  return { texture: -1, corner: true, distance: Infinity };
}

// The walls' images as the page holds them, by texture number: the mean
// colours of four upright bands of each (a wall may be seen across one
// band of its image: the marked wall's lit door is not its edges' stone),
// each from a tenth of its height to nine tenths.
async function textureLooks(page) {
  return page.evaluate(async () => {
    const data = JSON.parse(document.getElementById('maze').textContent);
    const looks = {};
    const numbers = [0, 1, 2, 3, 4, 9];
    for (let i = 0; i < numbers.length; i++) {
      const image = new Image();
      image.src = `data:image/png;base64,${data.textures[i]}`;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const g = canvas.getContext('2d');
      g.drawImage(image, 0, 0);
      const w = canvas.width;
      const h = canvas.height;
      looks[numbers[i]] = [0, 1, 2, 3].map((band) => {
        const left = Math.floor((band * w) / 4);
        const top = Math.floor(h / 10);
        const pixels = g.getImageData(left, top, Math.max(1, Math.floor(w / 4)), Math.max(1, h - 2 * top)).data;
        const sum = [0, 0, 0];
        for (let k = 0; k < pixels.length; k += 4) for (let c = 0; c < 3; c++) sum[c] += pixels[k + c];
        return sum.map((v) => v / (pixels.length / 4));
      });
    }
    return looks;
  });
}

// The texture one of whose bands has the hue of `rgb` (the light scales
// a colour, it does not turn it), or -1 when none is near.
function textureOfColour(rgb, looks) {
  const hue = (c) => {
    const total = c[0] + c[1] + c[2];
    return total === 0 ? [0, 0, 0] : c.map((v) => v / total);
  };
  const seen = hue(rgb);
  let best = -1;
  let bestError = 0.045;
  for (const [t, bands] of Object.entries(looks)) {
    for (const mean of bands) {
      const error = Math.hypot(...hue(mean).map((v, i) => v - seen[i]));
      if (error < bestError) {
        best = Number(t);
        bestError = error;
      }
    }
  }
  return best;
}

// The mean colour of the rectangle [x0, x1] x [y0, y1] of a canvas, and
// how far its brightness ranges (a texture's pixels vary; a colour's do not).
async function patchOf(page, selector, x0, y0, x1, y1) {
  return page.evaluate((sel, box) => {
    const source = document.querySelector(sel);
    const copy = document.createElement('canvas');
    copy.width = source.width;
    copy.height = source.height;
    const g = copy.getContext('2d');
    g.drawImage(source, 0, 0);
    const [left, top, right, bottom] = box;
    const data = g.getImageData(left, top, right - left + 1, bottom - top + 1).data;
    const sum = [0, 0, 0];
    let low = 255;
    let high = 0;
    for (let k = 0; k < data.length; k += 4) {
      for (let c = 0; c < 3; c++) sum[c] += data[k + c];
      const light = (data[k] + data[k + 1] + data[k + 2]) / 3;
      low = Math.min(low, light);
      high = Math.max(high, light);
    }
    return { mean: sum.map((v) => v / (data.length / 4)), range: high - low };
  }, selector, [x0, y0, x1, y1]);
}

// The texture of the wall seen at column `px` of the view, `depth` cells
// ahead: the mean of a strip of it, most of the wall's height (the eye
// is at half its height) and a little of its width, so that a brick's
// mortar or a plank's gap weighs as it does in the whole image.
async function wallSeen(page, looks, px, depth) {
  const [width, height] = await page.evaluate(() => [document.getElementById('scene').width,
    document.getElementById('scene').height]);
  const least = Math.tan((35 * Math.PI) / 180);
  const high = Math.max(least * (width / height), least) / (width / height);
  const scale = height / (2 * high * depth);  // pixels a cell, at that depth
  const top = Math.max(0, Math.round(height / 2 - 0.4 * scale));
  const bottom = Math.min(height - 1, Math.round(height / 2 + 0.4 * scale));
  const half = Math.max(1, Math.round(Math.min(0.1 * scale, width / 40)));
  const x = Math.min(width - 1, Math.max(0, px));
  const patch = await patchOf(page, '#scene', Math.max(0, x - half), top, Math.min(width - 1, x + half), bottom);
  return { texture: textureOfColour(patch.mean, looks), ...patch };
}

async function pixelAt(page, selector, x, y) {
  return (await pixelsAt(page, selector, [[x, y]]))[0];
}

// The colours of many points of a canvas, from one copy of it: a copy
// each would cost a read back from the GPU each.
async function pixelsAt(page, selector, points) {
  return page.evaluate((sel, all) => {
    const source = document.querySelector(sel);
    const copy = document.createElement('canvas');
    copy.width = source.width;
    copy.height = source.height;
    const g = copy.getContext('2d');
    g.drawImage(source, 0, 0);
    // Only the box that holds the points is read back.
    const left = Math.min(...all.map(([px]) => px));
    const top = Math.min(...all.map(([, py]) => py));
    const width = Math.max(...all.map(([px]) => px)) - left + 1;
    const height = Math.max(...all.map(([, py]) => py)) - top + 1;
    const image = g.getImageData(left, top, width, height).data;
    return all.map(([px, py]) => {
      const at = 4 * ((py - top) * width + (px - left));
      return [image[at], image[at + 1], image[at + 2]];
    });
  }, selector, points);
}

// The page again, at the place `fragment` names, once it has drawn.
async function goTo(page, fragment) {
  await page.evaluate((f) => {
    location.hash = f;
    location.reload();
  }, fragment);
  await page.waitForFunction(() => Number(document.documentElement.dataset.frames || 0) >= 2,
    { timeout: 60000 });
}

async function openAt(browser, fragment, state) {
  const page = await browser.newPage();
  await countKeys(page);
  page.on('console', (m) => {
    if (m.type() === 'error') state.errors.push(m.text());
  });
  page.on('pageerror', (e) => state.errors.push(String(e)));
  page.on('request', (request) => {
    // The walls' images come from the page itself, as data: addresses.
    const url = request.url();
    if (!url.startsWith(state.url) && !url.startsWith('data:image/png;base64,')) state.requests.push(url);
  });
  await page.goto(`${state.url}${fragment}`);
  await page.waitForFunction(() => Number(document.documentElement.dataset.frames || 0) >= 2,
    { timeout: 60000 });
  return page;
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
// Two of the page's frames from now, however slowly a loaded machine
// draws them: what a key changed is on the screen then.
async function afterFrames(page) {
  const now = await page.evaluate(() => Number(document.documentElement.dataset.frames));
  await page.waitForFunction((n) => Number(document.documentElement.dataset.frames) >= n + 2,
    { timeout: 60000 }, now);
}
const hashOf = (page) => page.evaluate(() => location.hash);
const shown = (page, id) => page.evaluate((i) => !document.getElementById(i).hidden, id);
const angleOf = async (page) => Number(await page.evaluate(() => document.documentElement.dataset.angle));

// The neighbour of the exit through an open side, and the heading from it
// towards the exit.
function besideExit(world, exit) {
  const [ec, er] = exit;
  for (const [dir, dc, dr] of [['n', 0, -1], ['s', 0, 1], ['w', -1, 0], ['e', 1, 0]]) {
    const c = ec + dc;
    const r = er + dr;
    if (c < 1 || c > world.columns || r < 0 || r >= world.rows) continue;
    if (firstWall(world, c, r, dir).cells >= 1) return [c, r, dir];
  }
  return null;
}

// The walking's own rules, played in the page on mazes of the test's
// making (the page's functions are the script's globals): every walking
// key's way, facing w and facing n; two keys at once walk no faster; a
// wall of either orientation, texture 0 included, stops the player a
// radius (0.22) short of it; the maze's edges stop them where no wall
// does; an address with anything before or after its place is none.
async function walkingRules(page) {
  /* global walk, placeFromFragment -- the page's, called inside it */
  const results = await page.evaluate(() => {
    const open = (walls = {}) => ({
      columns: 10, rows: 10,
      wallAt: (o, x, z) => (`${o},${x},${z}` in walls ? walls[`${o},${x},${z}`] : -1),
      inside: (c, r) => c >= 1 && c <= 10 && r >= 0 && r < 10,
    });
    const after = (maze, x, z, angle, keys, seconds) => {
      const player = { x, z, angle };
      walk(maze, player, new Set(keys), seconds);
      return [Math.round(player.x * 1e6) / 1e6, Math.round(player.z * 1e6) / 1e6];
    };
    const w = 0;
    const n = Math.PI / 2;
    return {
      keys: [
        ['ArrowUp', w], ['KeyW', w], ['ArrowDown', w], ['KeyS', w], ['KeyA', w], ['KeyD', w],
        ['ArrowUp', n], ['KeyA', n], ['KeyD', n],
      ].map(([key, angle]) => [key, angle, after(open(), 5.5, 5.5, angle, [key], 0.4)]),
      both: after(open(), 5.5, 5.5, w, ['ArrowUp', 'KeyA'], 0.4),
      alongZ: after(open({ '0,7,5': 0 }), 5.5, 5.5, w, ['ArrowUp'], 1),
      alongX: after(open({ '1,5,7': 0 }), 5.5, 5.5, n, ['ArrowUp'], 1),
      edgeE: after(open(), 1.5, 5.5, Math.PI, ['ArrowUp'], 1),
      edgeW: after(open(), 10.5, 5.5, w, ['ArrowUp'], 1),
      edgeS: after(open(), 5.5, 0.5, -n, ['ArrowUp'], 1),
      edgeN: after(open(), 5.5, 9.5, n, ['ArrowUp'], 1),
      addresses: ['#at=3,4,nx', 'x#at=3,4,n', '#at=3,4,n'].map((a) => placeFromFragment(open(), a) !== null),
    };
  });
  // Facing w (+x), left is -z; facing n (+z), left is +x. 0.4 s is a cell.
  const want = {
    'ArrowUp 0': [6.5, 5.5], 'KeyW 0': [6.5, 5.5], 'ArrowDown 0': [4.5, 5.5], 'KeyS 0': [4.5, 5.5],
    'KeyA 0': [5.5, 4.5], 'KeyD 0': [5.5, 6.5],
    [`ArrowUp ${Math.PI / 2}`]: [5.5, 6.5], [`KeyA ${Math.PI / 2}`]: [6.5, 5.5], [`KeyD ${Math.PI / 2}`]: [4.5, 5.5],
  };
  for (const [key, angle, at] of results.keys) {
    const expected = want[`${key} ${angle}`];
    check(`${key} facing ${angle === 0 ? 'w' : 'n'} walks a cell in 0.4 s its own way, to ${expected}`,
      at[0] === expected[0] && at[1] === expected[1], `${at}`);
  }
  const [bx, bz] = results.both;
  check('forward and left at once walk a cell in 0.4 s, no farther', Math.abs(Math.hypot(bx - 5.5, bz - 5.5) - 1) < 1e-6 &&
    bx > 5.5 && bz < 5.5, `${results.both}`);
  check('a wall along z of texture 0 stops the player 0.22 short of it', results.alongZ[0] === 6.78 && results.alongZ[1] === 5.5,
    `${results.alongZ}`);
  check('a wall along x of texture 0 stops the player 0.22 short of it', results.alongX[1] === 6.78 && results.alongX[0] === 5.5,
    `${results.alongX}`);
  check('the maze\'s four edges stop the player 0.22 inside them where no wall does',
    results.edgeE[0] === 1.22 && results.edgeW[0] === 10.78 && results.edgeS[1] === 0.22 && results.edgeN[1] === 9.78,
    `${results.edgeE} ${results.edgeW} ${results.edgeS} ${results.edgeN}`);
  check('an address with more before or after its place is no place', `${results.addresses}` === 'false,false,true',
    `${results.addresses}`);
}

// The page's reading of its data, on a maze of the test's making whose
// grid's box does not start at the origin (a box grown on its low sides
// has room there): each wall where its point puts it, nothing outside
// the box, not even where a row's end would run into the next; and the
// way out starts at the cell it is asked from.
async function mazeData(page) {
  /* global readMaze, wayOut, btoa -- the page's, called inside it */
  const results = await page.evaluate(() => {
    // Two cells, (1, 0) and (2, 0), open between them; the box from
    // (0, -1), 4 points wide and 3 high. A point's low four bits: the
    // wall along x that starts there; its high four: the wall along z
    // whose lower end it is, each as texture + 1.
    const points = new Uint8Array(12);
    const at = (x, z) => (z + 1) * 4 + x;
    points[at(1, 0)] |= 1; points[at(2, 0)] |= 2;   // along x at z = 0: textures 0, 1
    points[at(1, 1)] |= 3; points[at(2, 1)] |= 4;   // along x at z = 1: textures 2, 3
    points[at(1, 0)] |= 5 << 4; points[at(3, 0)] |= 10 << 4;  // along z at x = 1 and 3: 4, 9
    points[at(0, 1)] |= 1;  // in the box's room: where a row's end would run into the next
    const element = { textContent: JSON.stringify({
      columns: 2, rows: 1, exit: [2, 0], start: [1, 0], x0: 0, z0: -1, width: 4, height: 3,
      walls: btoa(String.fromCharCode(...points)),
    }) };
    const maze = readMaze(element);
    const seen = [];
    for (let z = -3; z <= 3; z++) {
      for (let x = -2; x <= 5; x++) {
        for (const o of [0, 1]) {
          const t = maze.wallAt(o, x, z);
          if (t >= 0) seen.push(`${o},${x},${z}:${t}`);
          else if (t !== -1) seen.push(`${o},${x},${z}:${t}?`);
        }
      }
    }
    return { seen: seen.join(' '), way: JSON.stringify(wayOut(maze, 1, 0)) };
  });
  check('the page reads each wall of its data where its grid point puts it, and none outside the grid\'s box',
    results.seen === '0,1,0:4 1,1,0:0 1,2,0:1 0,3,0:9 1,0,1:0 1,1,1:2 1,2,1:3', results.seen);
  check('the way out starts at the cell it is asked from and ends at the exit', results.way === '[[1,0],[2,0]]',
    results.way);
}

// The view as the page draws it, on a maze of the test's making whose
// walls are flat colours, read back pixel by pixel against the test's
// own idea of the light: a wall straight ahead is its colour times its
// side's light (1 along x, 0.78 along z) times the lamp at its corners,
// 1 / (1 + 0.045 d²) but never below 0.3; the floor at each pixel is its
// colour, lit by the lamp there, its tiles in two shades by the parity
// of their cell, and their joints (a tile's outer 0.04) darker; the exit's
// cell gold; the sky above. A wall four blocks of 16 cells away is still
// drawn, and walls at the blocks' first and last rows and columns.
async function viewDrawing(page) {
  /* global createRenderer, viewTangents -- the page's, called inside it */
  const results = await page.evaluate(async () => {
    const W = 480;
    const H = 240;
    const hex = ['#c04020', '#2080c0', '#40a040', '#a0a020', '#8040c0', '', '', '', '', '#e0e0e0'];
    const rgb = (h) => [1, 3, 5].map((i) => parseInt(h.slice(i, i + 2), 16) / 255);
    const walls = new Map([
      ['1,16,16', 1],   // along x, the first row of a block, seen from 1 cell
      ['1,40,47', 2],   // along x, the last row of a block, seen from 3
      ['0,65,60', 3],   // along z, a block's first column, seen from 2
      ['0,48,80', 4],   // along z, a block's last column, seen from 5
      ['1,10,90', 9],   // along x, 68 cells ahead, four blocks away
      ['0,70,5', 2],    // along z, four blocks away towards higher x
      ['0,14,8', 1],    // along z, four blocks away towards lower x, seen from a block's last column
    ]);
    const maze = {
      columns: 100, rows: 100, exit: [70, 20], colours: hex,
      wallAt: (o, x, z) => (walls.has(`${o},${x},${z}`) ? walls.get(`${o},${x},${z}`) : -1),
    };
    // A canvas the page takes as W x H points, drawn off the screen.
    const sized = () => {
      const made = document.createElement('canvas');
      Object.defineProperty(made, 'clientWidth', { value: W });
      Object.defineProperty(made, 'clientHeight', { value: H });
      return made;
    };
    const canvas = sized();
    const createBuffer = WebGLRenderingContext.prototype.createBuffer;
    window.buffersMade = 0;
    WebGLRenderingContext.prototype.createBuffer = function counted() {
      window.buffersMade += 1;
      return createBuffer.call(this);
    };
    const renderer = createRenderer(canvas, maze);
    await renderer.ready;
    const gl = canvas.getContext('webgl');
    const pixels = new Uint8Array(W * H * 4);
    const view = (x, z, angle) => {
      renderer.draw({ x, z, angle });
      gl.readPixels(0, 0, W, H, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      // (row 0 of what readPixels gives is the bottom of the screen)
      return (px, py) => {
        const i = ((H - 1 - py) * W + px) * 4;
        return [pixels[i], pixels[i + 1], pixels[i + 2]];
      };
    };
    // First from a block at the maze's east edge, whose view takes in
    // places past it: the blocks there are none of the maze's, and must
    // stand for none of them when the walls they would name come in view.
    view(97.5, 20.5, 0);
    const lamp = (d2) => Math.max(0.3, 1 / (1 + 0.045 * d2));
    const scaled = (colour, k) => colour.map((v) => v * k * 255);
    // The walls' and the sky's checks, each said on its own, and the
    // floor's, pixel by pixel, said together.
    const out = [];
    const floorOut = [];
    const near = (got, want, slack = 3) => got.every((v, i) => Math.abs(v - want[i]) <= slack);
    const compare = (what, got, want, slack, into = out) =>
      into.push({ what, got, want: want.map(Math.round), ok: near(got, want, slack) });

    // Straight ahead: the middle of the screen, on the wall at eye height.
    const [across, high] = viewTangents(W / H);
    // The screen's row, from the top, of a place `height` up a wall
    // `distance` cells straight ahead.
    const rowOf = (height, distance) => Math.round(((1 - (height - 0.5) / (distance * high)) / 2) * H - 0.5);
    for (const [what, x, z, angle, texture, along, d] of [
      ['along x, 1 cell ahead', 16.5, 15, Math.PI / 2, 1, 1, 1],
      ['along x, 3 cells ahead', 40.5, 44, Math.PI / 2, 2, 1, 3],
      ['along z, 2 cells ahead', 63, 60.5, 0, 3, 0.78, 2],
      ['along z, 5 cells ahead', 43, 80.5, 0, 4, 0.78, 5],
      ['along x, 68 cells ahead', 10.5, 22, Math.PI / 2, 9, 1, 68],
      ['along z, 68 cells ahead towards higher x', 2, 5.5, 0, 2, 0.78, 68],
      ['along z, 66.9 cells ahead towards lower x', 80.9, 8.5, Math.PI, 1, 0.78, 66.9],
    ]) {
      const at = view(x, z, angle);
      const want = scaled(rgb(hex[texture]), along * lamp(d * d + 0.25));
      compare(`the wall ${what}`, at(W / 2, H / 2 - 1), want);
      if (d === 1) {
        // Its image stays in its own slot to the wall's top and foot.
        compare(`the wall ${what}, at 0.985 of its height`, at(W / 2, rowOf(0.985, d)), want);
        compare(`the wall ${what}, at 0.015 of its height`, at(W / 2, rowOf(0.015, d)), want);
        // Drawn again from the same place, nothing is built anew.
        const built = window.buffersMade;
        for (let i = 0; i < 3; i++) view(x, z, angle);
        out.push({ what: 'a block of walls is built once, not at every frame', got: [window.buffersMade - built],
          want: [0], ok: window.buffersMade === built });
      }
      if (d === 68) {
        compare('the sky above a far wall', at(W / 2, 2), scaled([0.55, 0.72, 0.88], 1));
        // Just below the horizon the floor 57 cells away, lit by the
        // lamp's least, in one of its four shades.
        const far = at(W / 2 - 10, H / 2 + 1);
        const shades = [0.704, 0.8, 0.88, 1].map((k) => scaled([0.46, 0.44, 0.40], 0.3 * k));
        out.push({ what: 'the floor 57 cells away, just below the horizon', got: far, want: shades[0].map(Math.round),
          ok: shades.some((shade) => near(far, shade)) });
      }
    }

    // The floor, pixel by pixel, where the screen's rays meet it: in
    // front of a player with no wall near, and in front of the exit.
    const FLOOR = [0.46, 0.44, 0.40];
    const GOLD = [0.98, 0.85, 0.2];
    for (const [x, z, angle] of [[30.5, 30.5, Math.PI / 2], [30.3, 31.8, 0.4], [70.5, 18.5, Math.PI / 2], [97.5, 50.5, 0]]) {
      const at = view(x, z, angle);
      const fx = Math.cos(angle);
      const fz = Math.sin(angle);
      let tiles = 0;
      let joints = 0;
      let gold = 0;
      const floorAt = (px, py) => {
        const sx = ((px + 0.5) / W) * 2 - 1;
        const sy = 1 - ((py + 0.5) / H) * 2;
        const t = 0.5 / (-sy * high);
        return [x + t * (fx + sx * across * -fz), z + t * (fz + sx * across * fx)];
      };
      for (let py = H / 2 + 12; py < H - 1; py += 2) {
        for (let px = 1; px < W - 1; px += 3) {
          const [X, Z] = floorAt(px, py);
          if (X < 1 || X > maze.columns + 1 || Z < 0 || Z > maze.rows) continue;  // no floor outside the maze
          // What one pixel spans there: a pixel within that (and a half)
          // of a joint's or a cell's edge may fall either side of it.
          let span = 0;
          for (const [qx, qy] of [[px + 1, py], [px - 1, py], [px, py + 1], [px, py - 1]]) {
            const [QX, QZ] = floorAt(qx, qy);
            span = Math.max(span, Math.abs(QX - X), Math.abs(QZ - Z));
          }
          const inCell = [X - Math.floor(X), Z - Math.floor(Z)];
          const fromEdge = Math.min(...inCell.map((f) => Math.min(f, 1 - f, Math.abs(f - 0.04), Math.abs(f - 0.96))));
          if (fromEdge < 1.5 * span) continue;
          const fromMiddle = Math.max(...inCell.map((v) => Math.abs(v - 0.5)));
          const light = lamp((X - x) ** 2 + (Z - z) ** 2);
          if (Math.floor(X) === 70 && Math.floor(Z) === 20) {
            compare(`the exit's floor at ${X.toFixed(2)}, ${Z.toFixed(2)}`, at(px, py), scaled(GOLD, light), 4, floorOut);
            gold += 1;
            continue;
          }
          const tile = (Math.floor(X) + Math.floor(Z)) % 2;
          const joint = fromMiddle > 0.46;
          const pattern = (0.88 + 0.12 * tile) * (joint ? 0.8 : 1);
          compare(`the floor at ${X.toFixed(2)}, ${Z.toFixed(2)} (tile ${tile}${joint ? ', joint' : ''})`,
            at(px, py), scaled(FLOOR, pattern * light), 4, floorOut);
          if (joint) joints += 1; else tiles += 1;
        }
      }
      floorOut.push({ what: `floor pixels checked from ${x}, ${z}: ${tiles} on tiles, ${joints} on joints, ${gold} of the exit`,
        ok: tiles > 50 && joints > 5 && (x !== 70.5 || gold > 10) });
    }
    canvas.getContext('webgl').getExtension('WEBGL_lose_context').loseContext();
    WebGLRenderingContext.prototype.createBuffer = createBuffer;

    // A small image's pixels stay sharp: a wall of a checkerboard, seen
    // from a cell away, shows each square whole, black or white in its
    // light, nothing blended between them. 64 pixels a side is the
    // program's own images' size; 100 and 200, which are no powers of
    // two, are made 64 and 128 and stay sharp. A large one's, 256, seen
    // from a quarter of a cell, is blended at its squares' edges.
    const boarded = async (side, squares, distance) => {
      const board = document.createElement('canvas');
      board.width = side;
      board.height = side;
      const bg = board.getContext('2d');
      const square = side / squares;
      for (let i = 0; i < squares; i++) {
        for (let j = 0; j < squares; j++) {
          bg.fillStyle = (i + j) % 2 ? '#ffffff' : '#000000';
          bg.fillRect(i * square, j * square, square, square);
        }
      }
      const image = board.toDataURL('image/png').split(',')[1];
      const sharp = sized();
      const drawn = createRenderer(sharp, { ...maze, textures: [image, image, image, image, image, image] });
      await drawn.ready;
      drawn.draw({ x: 16.5, z: 16 - distance, angle: Math.PI / 2 });
      const sg = sharp.getContext('webgl');
      const row = new Uint8Array(W * 4);
      // A row through the middle of a row of squares, not along an edge.
      const height = 0.5 + 0.5 / squares;
      // (readPixels counts its rows from the bottom)
      sg.readPixels(0, H - 1 - rowOf(height, distance), W, 1, sg.RGBA, sg.UNSIGNED_BYTE, row);
      sg.getExtension('WEBGL_lose_context').loseContext();
      const white = 255 * lamp(distance * distance + 0.25);
      let blended = 0;
      let whole = 0;
      let last = -1;
      for (let px = Math.round(W * 0.35); px < Math.round(W * 0.65); px++) {
        const v = row[px * 4];
        const kind = v <= 3 ? 0 : Math.abs(v - white) <= 3 ? 1 : -1;
        if (kind < 0) blended += 1;
        else if (kind !== last) { whole += 1; last = kind; }
      }
      return [blended, whole];
    };
    for (const [side, squares, distance, blends] of [[64, 16, 1, false], [100, 10, 1, false], [128, 16, 1, false],
      [200, 10, 1, false], [256, 16, 0.25, true]]) {
      const [blended, whole] = await boarded(side, squares, distance);
      out.push({ what: `an image of ${side} pixels a side ${blends ? 'blended at its squares\' edges' : 'sharp'} ` +
        `on a wall ${distance} cell ahead`, got: [blended, whole], want: [blends ? 'some' : 0, 'squares'],
      ok: blends ? blended >= 2 && whole >= 3 : blended === 0 && whole >= 6 });
    }
    return { walls: out, floor: floorOut };
  });
  for (const r of results.walls) check(`the view of a maze of flat colours: ${r.what}`, r.ok, `${r.got}, not ${r.want}`);
  const { floor } = results;
  check(`the view of a maze of flat colours: the floor, its tiles, their joints and the exit's cell, pixel by pixel in the lamp's light (${floor.length} checks)`,
    floor.every((r) => r.ok), floor.filter((r) => !r.ok).slice(0, 4).map((r) => `${r.what}: ${r.got ? `rgb ${r.got}, not ${r.want}` : ''}`).join('; '));
}

// The map as the page draws it, on mazes of the test's making, read back
// pixel by pixel with the test's own idea of where everything goes: the
// highest column at the left and the highest row at the top, a whole
// number of pixels a cell, as large as fits inside 20 pixels of border,
// centred. Every wall of either orientation where it is and none where it
// is not, texture 0 included; the maze's corners closed; the marked wall
// red along x and along z, its stroke whole on the maze's edge; the way
// out magenta through the middles of its cells; the arrow pointing where
// the player faces, at least 12 points long. A maze larger than 80 cells
// a side shows the 80 around the player, or as near as its edges allow,
// and nothing of it beyond that window's edge.
async function mapDrawing(page) {
  /* global drawMap -- the page's, called inside it */
  const results = await page.evaluate(() => {
    const mazeOf = (columns, rows, walls, marked) => ({
      columns, rows, marked,
      wallAt: (o, x, z) => (walls.has(`${o},${x},${z}`) ? walls.get(`${o},${x},${z}`) : -1),
    });
    // Four by three: the border, six walls inside (three of texture 0),
    // and the marked wall on the border, texture 9. The wall along x at
    // (1, 1) shares its grid point with the marked wall along z there.
    const small = (marked) => {
      const walls = new Map();
      for (let x = 1; x <= 4; x++) { walls.set(`1,${x},0`, 1); walls.set(`1,${x},3`, 2); }
      for (let z = 0; z < 3; z++) { walls.set(`0,1,${z}`, 3); walls.set(`0,5,${z}`, 4); }
      for (const key of ['1,2,1', '0,3,0', '1,1,1']) walls.set(key, 0);
      for (const key of ['1,4,2', '0,2,2', '0,4,1']) walls.set(key, 1);
      walls.set(marked.join(','), 9);
      return mazeOf(4, 3, walls, marked);
    };
    // A hundred by ninety, its walls in a pattern that no shift of a
    // window repeats nearby, the marked one on the east border.
    const large = () => {
      const walls = new Map();
      for (let x = 1; x <= 100; x++) {
        for (let z = 0; z <= 90; z++) {
          if (z === 0 || z === 90 || (x * 7 + z * 3) % 5 === 0) walls.set(`1,${x},${z}`, 2);
        }
      }
      for (let x = 1; x <= 101; x++) {
        for (let z = 0; z < 90; z++) {
          if (x === 1 || x === 101 || (x * 3 + z * 11) % 7 === 0) walls.set(`0,${x},${z}`, 1);
        }
      }
      walls.set('0,1,5', 9);
      return mazeOf(100, 90, walls, [0, 1, 5]);
    };
    const kind = (r, g, b) => {
      if (r > 230 && g < 40 && b > 180) return 'way';
      if (r > 180 && g < 90 && b < 90) return 'exit';
      if (r < 40 && g > 50 && g < 120 && b > 220) return 'player';
      if (r + g + b < 300) return 'wall';
      if (r > 240 && g > 240 && b > 240) return 'paper';
      return 'blend';
    };
    // The map drawn on a canvas of `width` by `height` points at the
    // screen's `ratio`, read back.
    const draw = (maze, player, way, width, height, ratio, shown = {}) => {
      const canvas = document.createElement('canvas');
      Object.defineProperty(canvas, 'clientWidth', { value: width });
      Object.defineProperty(canvas, 'clientHeight', { value: height });
      const own = window.devicePixelRatio;
      window.devicePixelRatio = ratio;
      try {
        drawMap(canvas, maze, player, way, shown);
      } finally {
        window.devicePixelRatio = own;
      }
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const at = (x, y) => {
        const i = 4 * (Math.floor(y) * canvas.width + Math.floor(x));
        return x < 0 || y < 0 || x >= canvas.width || y >= canvas.height ? 'outside' : kind(data[i], data[i + 1], data[i + 2]);
      };
      return { canvas, at, data, width: canvas.width, height: canvas.height };
    };
    // Where the test expects cells: the window's low corner, the scale
    // and the origin.
    const layout = (maze, player, width, height) => {
      const spanX = Math.min(maze.columns, 80);
      const spanZ = Math.min(maze.rows, 80);
      const clamp = (v, low, high) => Math.max(low, Math.min(high, v));
      const lowC = clamp(Math.floor(player.x) - spanX / 2, 1, maze.columns - spanX + 1);
      const lowR = clamp(Math.floor(player.z) - spanZ / 2, 0, maze.rows - spanZ);
      const scale = Math.floor(Math.min((width - 40) / spanX, (height - 40) / spanZ));
      const left = Math.floor((width - spanX * scale) / 2);
      const top = Math.floor((height - spanZ * scale) / 2);
      return {
        lowC, lowR, spanX, spanZ, scale, left, top,
        px: (x) => left + (lowC + spanX - x) * scale,
        py: (z) => top + (lowR + spanZ - z) * scale,
      };
    };
    // Every wall place of the window: drawn as the maze has it (the marked
    // one red), and what is wrong. What the player's arrow covers, up to
    // 12 pixels (or 0.45 of a cell) from their point, is not looked at.
    const wallsWrong = (maze, L, map, player) => {
      const wrong = [];
      const covered = Math.max(12, 0.45 * L.scale);
      // Nor what the exit's arrow and its words cover, beyond the arrow's
      // point by at most the words' width.
      const pointer = (map.canvas.dataset.exitPointer || '').split(',').map(Number);
      const reach = 170;
      for (let z = L.lowR; z <= L.lowR + L.spanZ; z++) {
        for (let x = L.lowC; x <= L.lowC + L.spanX; x++) {
          for (const o of [0, 1]) {
            if (o === 1 ? x === L.lowC + L.spanX : z === L.lowR + L.spanZ) continue;
            const [mx, my] = o === 1 ? [L.px(x + 0.5), L.py(z)] : [L.px(x), L.py(z + 0.5)];
            const marked = `${maze.marked}` === `${o},${x},${z}`;
            const want = marked ? 'exit' : maze.wallAt(o, x, z) >= 0 ? 'wall' : 'paper';
            const seen = map.at(mx, my);
            if (Math.hypot(mx - L.px(player.x), my - L.py(player.z)) < covered) continue;
            if (pointer.length === 3 && Math.hypot(mx - pointer[0], my - pointer[1]) < reach) continue;
            if (seen !== want) wrong.push(`${o},${x},${z}:${seen}`);
          }
        }
      }
      return wrong;
    };
    // The arrow's reach from the player's point, ahead, behind and to
    // each side, in pixels.
    const arrow = (map, L, player) => {
      const [cx, cy] = [L.px(player.x), L.py(player.z)];
      const [fx, fy] = [L.px(player.x + Math.cos(player.angle)) - cx, L.py(player.z + Math.sin(player.angle)) - cy];
      const length = Math.hypot(fx, fy);
      const [ux, uy] = [fx / length, fy / length];
      // baseLeft, baseRight: how far behind the point the arrow reaches on
      // each side, more than half its half width out, where the base's
      // two corners are, alike.
      const reach = { ahead: 0, behind: 0, left: 0, right: 0, baseLeft: 0, baseRight: 0 };
      const pixels = [];
      for (let y = 0; y < map.height; y++) {
        for (let x = 0; x < map.width; x++) {
          if (map.at(x, y) !== 'player') continue;
          const [dx, dy] = [x + 0.5 - cx, y + 0.5 - cy];
          const along = dx * ux + dy * uy;
          const across = dx * uy - dy * ux;
          pixels.push([along, across]);
          reach.ahead = Math.max(reach.ahead, along);
          reach.behind = Math.max(reach.behind, -along);
          reach.left = Math.max(reach.left, across);
          reach.right = Math.max(reach.right, -across);
        }
      }
      const out = Math.min(reach.left, reach.right) / 2;
      for (const [along, across] of pixels) {
        if (across > out) reach.baseLeft = Math.max(reach.baseLeft, -along);
        if (-across > out) reach.baseRight = Math.max(reach.baseRight, -along);
      }
      return reach;
    };
    // The red across the marked wall's middle, inside the maze and out.
    const exitStroke = (map, L, maze) => {
      const [o, x, z] = maze.marked;
      const [mx, my] = o === 1 ? [L.px(x + 0.5), L.py(z)] : [L.px(x), L.py(z + 0.5)];
      // Towards the maze's inside: up the map for a wall at z = 0, and
      // right for a wall at x = 1.
      const [ix, iy] = o === 1 ? [0, z === 0 ? -1 : 1] : [x === 1 ? -1 : 1, 0];
      const run = (sx, sy) => {
        let n = 0;
        while (map.at(mx + (n + 0.5) * sx, my + (n + 0.5) * sy) === 'exit') n += 1;
        return n;
      };
      return { inside: run(ix, iy), outside: run(-ix, -iy) };
    };
    // Anything of the maze farther than `room` pixels beyond the window's box.
    const beyond = (map, L, room, kinds) => {
      let n = 0;
      const [x0, y0] = [L.left - room, L.top - room];
      const [x1, y1] = [L.left + L.spanX * L.scale + room, L.top + L.spanZ * L.scale + room];
      for (let y = 0; y < map.height; y++) {
        for (let x = 0; x < map.width; x++) {
          if ((x < x0 || x >= x1 || y < y0 || y >= y1) && kinds.includes(map.at(x, y))) n += 1;
        }
      }
      return n;
    };

    const out = {};
    // The small maze, the marked wall along z and along x, the arrow each way.
    for (const marked of [[0, 1, 1], [1, 3, 0]]) {
      const maze = small(marked);
      const player = { x: 2.5, z: 1.5, angle: 0 };
      const L = layout(maze, player, 252, 199);
      const map = draw(maze, player, null, 252, 199, 1);
      const corners = [[1, 0, 1, 1], [5, 0, -1, 1], [1, 3, 1, -1], [5, 3, -1, -1]].map(([x, z, sx, sy]) =>
        map.at(L.px(x) + sx * 2.5, L.py(z) + sy * 2.5));
      out[`small ${marked}`] = {
        wrong: wallsWrong(maze, L, map, player),
        data: `${['originX', 'originY', 'scale'].map((k) => map.canvas.dataset[k])}`,
        want: `${[L.left, L.top, L.scale]}`,
        corners: `${corners}`,
        exit: exitStroke(map, L, maze),
        scale: L.scale,
      };
    }
    // A tall screen and a wide one: the scale set by the narrower side.
    out.shapes = [[300, 600], [600, 300]].map(([width, height]) => {
      const maze = small([0, 1, 1]);
      const player = { x: 2.5, z: 1.5, angle: 0 };
      const L = layout(maze, player, width, height);
      const map = draw(maze, player, null, width, height, 1);
      return {
        screen: `${width} by ${height}`,
        data: `${['originX', 'originY', 'scale'].map((k) => map.canvas.dataset[k])}`,
        want: `${[L.left, L.top, L.scale]}`,
        wrong: wallsWrong(maze, L, map, player),
      };
    });
    {
      const maze = small([0, 1, 1]);
      out.arrows = [0, 1, 2, 3].map((quarter) => {
        const player = { x: 2.5, z: 1.5, angle: (quarter * Math.PI) / 2 };
        return arrow(draw(maze, player, null, 252, 199, 1), layout(maze, player, 252, 199), player);
      });
      // The way: through the middles of (1, 0), (2, 0), (2, 1), (3, 1);
      // nothing of it in the middles of the other cells.
      const player = { x: 4.5, z: 2.5, angle: 0 };
      const way = [[1, 0], [2, 0], [2, 1], [3, 1]];
      const L = layout(maze, player, 252, 199);
      const map = draw(maze, player, way, 252, 199, 1);
      const on = [];
      way.forEach(([c, r], i) => {
        on.push(map.at(L.px(c + 0.5), L.py(r + 0.5)));
        if (i > 0) on.push(map.at(L.px((c + way[i - 1][0]) / 2 + 0.5), L.py((r + way[i - 1][1]) / 2 + 0.5)));
      });
      const off = [];
      for (let c = 1; c <= 4; c++) {
        for (let r = 0; r < 3; r++) {
          if (!way.some(([wc, wr]) => wc === c && wr === r)) off.push(map.at(L.px(c + 0.5), L.py(r + 0.5)));
        }
      }
      // How wide the way's line is, across its first step (along x).
      let across = 0;
      while (map.at(L.px(1.5) - 0.5 * L.scale, L.py(0.5) - across - 0.5) === 'way') across += 1;
      let down = 0;
      while (map.at(L.px(1.5) - 0.5 * L.scale, L.py(0.5) + down + 0.5) === 'way') down += 1;
      out.way = { on: `${on}`, off: `${off}`, width: across + down, scale: L.scale };
    }
    // The large maze: the window in the middle, at the corner that holds
    // the exit, and at the far corner, the way out running far beyond it.
    out.large = [[50.5, 45.5], [1.5, 0.5], [100.5, 89.5]].map(([x, z]) => {
      const maze = large();
      const player = { x, z, angle: 1 };
      const way = [];
      for (let c = 1; c <= 100; c++) way.push([c, Math.floor(z)]);
      for (let r = 0; r < 90; r++) way.push([Math.floor(x), r]);
      const L = layout(maze, player, 1000, 1000);
      const map = draw(maze, player, way, 1000, 1000, 1);
      const plain = draw(maze, player, null, 1000, 1000, 1);
      const exitRoom = Math.ceil(Math.max(3, Math.round(L.scale / 3)) / 2) + 1;
      const wallRoom = Math.ceil(Math.max(1, Math.round(L.scale / 8)) / 2) + 1;
      return {
        at: `${x},${z}`,
        window: `${L.lowC},${L.lowR}`,
        data: `${['xMax', 'zMax', 'scale'].map((k) => map.canvas.dataset[k])}`,
        want: `${[L.lowC + L.spanX, L.lowR + L.spanZ, L.scale]}`,
        wrong: wallsWrong(maze, L, plain, player),
        wayBeyond: beyond(map, L, exitRoom, ['way', 'exit']),
        wallsBeyond: beyond(plain, L, wallRoom, ['wall']),
        wayShown: (() => {
          let n = 0;
          for (let c = L.lowC; c < L.lowC + L.spanX; c++) if (map.at(L.px(c + 0.5), L.py(Math.floor(z) + 0.5)) === 'way') n += 1;
          return n;
        })(),
        exit: L.lowR <= 5 && L.lowC === 1 ? exitStroke(plain, L, maze) : null,
      };
    });
    // The whole maze: every cell, every wall where it is, and no arrow to
    // the exit, which is in it.
    {
      const maze = large();
      const player = { x: 50.5, z: 45.5, angle: 1 };
      const map = draw(maze, player, null, 1000, 1000, 1, { whole: true });
      const scale = Math.floor(Math.min(960 / 100, 960 / 90));
      const [left, top] = [Math.floor((1000 - 100 * scale) / 2), Math.floor((1000 - 90 * scale) / 2)];
      const L = {
        lowC: 1, lowR: 0, spanX: 100, spanZ: 90, scale, left, top,
        px: (x) => left + (101 - x) * scale,
        py: (z) => top + (90 - z) * scale,
      };
      out.whole = {
        data: `${['spanX', 'spanZ', 'scale'].map((k) => map.canvas.dataset[k])}`,
        wrong: wallsWrong(maze, L, map, player),
        pointer: map.canvas.dataset.exitPointer,
      };
    }
    // At twice the points' pixels, with small cells: the arrow still 12
    // points long or more.
    {
      const maze = large();
      const player = { x: 50.5, z: 45.5, angle: Math.PI / 2 };
      const L = layout(maze, player, 500 * 2, 500 * 2);
      const reach = arrow(draw(maze, player, null, 500, 500, 2), L, player);
      out.phoneArrow = { length: reach.ahead + reach.behind, scale: L.scale };
    }
    return out;
  });
  for (const key of ['small 0,1,1', 'small 1,3,0']) {
    const r = results[key];
    const along = key === 'small 0,1,1' ? 'z' : 'x';
    check(`the map of a 4 by 3 maze (marked wall along ${along}) is centred, as large as fits inside 20 px of border, ` +
      'and says so in its data', r.data === r.want, `${r.data}, not ${r.want}`);
    check(`the map of a 4 by 3 maze draws each wall where it is and none where it is not, the marked one along ${along} in red`,
      r.wrong.length === 0, r.wrong.join(' '));
    check(`the map of a 4 by 3 maze closes its four corners (marked wall along ${along})`,
      r.corners === 'wall,wall,wall,wall', r.corners);
    check(`the marked wall along ${along} on the maze's edge is drawn whole, as wide outside the maze as inside, ` +
      'a third of a cell', r.exit.outside === r.exit.inside && r.exit.inside + r.exit.outside >= r.scale / 4,
    `${r.exit.inside} px inside, ${r.exit.outside} outside, cells ${r.scale} px`);
  }
  for (const r of results.shapes) {
    check(`the map of a 4 by 3 maze on a screen of ${r.screen} points fits its narrower side, centred, ` +
      'every wall where it is', r.data === r.want && r.wrong.length === 0, `${r.data}, not ${r.want}; ${r.wrong}`);
  }
  results.arrows.forEach((reach, quarter) => {
    const length = reach.ahead + reach.behind;
    check(`the player's arrow facing ${'wnes'[quarter]} points that way, its tip ahead and its base behind, ` +
      'its base\'s corners alike on each side, half a cell long or more',
    reach.ahead > 1.4 * reach.behind && Math.abs(reach.left - reach.right) <= 2 && reach.left >= 0.2 * length &&
      Math.abs(reach.baseLeft - reach.baseRight) <= 2 && reach.baseLeft >= 0.75 * reach.behind &&
      length >= 0.5 * results.way.scale, JSON.stringify(reach));
  });
  const w = results.way;
  check('the map draws the way out through the middles of its cells and the middles between them, magenta, and not ' +
    'in other cells', /^(way,)*way$/.test(w.on) && !w.off.includes('way'), `on the way: ${w.on}; off it: ${w.off}`);
  check('the way out is drawn a quarter of a cell wide', Math.abs(w.width - Math.round(w.scale / 4)) <= 2,
    `${w.width} px, cells ${w.scale} px`);
  for (const r of results.large) {
    check(`a 100 by 90 maze's map, the player at ${r.at}: the 80 cells around the player (from ${r.window}), ` +
      'as its data says', r.data === r.want, `${r.data}, not ${r.want}`);
    check(`a 100 by 90 maze's map, the player at ${r.at}: every wall of the window where it is and none where it is not`,
      r.wrong.length === 0, r.wrong.join(" "));
    check(`a 100 by 90 maze's map, the player at ${r.at}: the way out drawn across the window, nothing of it or of ` +
      'the walls beyond the window\'s edge', r.wayShown >= 79 && r.wayBeyond === 0 && r.wallsBeyond === 0,
    `${r.wayShown} cells of the row shown; ${r.wayBeyond} px of way or exit, ${r.wallsBeyond} px of walls beyond`);
    if (r.exit) {
      check(`a 100 by 90 maze's map, the player at ${r.at}: the marked wall on the window's edge drawn whole`,
        r.exit.outside === r.exit.inside && r.exit.inside > 0, JSON.stringify(r.exit));
    }
  }
  check('the whole of a 100 by 90 maze on the map: every cell, every wall where it is, no arrow to the exit',
    results.whole.data === '100,90,9' && results.whole.wrong.length === 0 && results.whole.pointer === '',
    JSON.stringify(results.whole).slice(0, 300));
  check('at two pixels a point, with cells of 12 pixels, the player\'s arrow is 12 points long or more',
    results.phoneArrow.length >= 24, JSON.stringify(results.phoneArrow));
}

// The page's keys, buttons and address as its handlers take them, each
// where leaving it out would show: W, S and D walk (A and the arrows are
// played above), a key let go or a window left stops the turning, a key
// that is none of the page's closes nothing, P turning the way off leaves
// a closed map closed, the way button shows the map, #map opens the map
// where the player stands, the banner only in the exit's cell, a walk's
// time from its first step and said once, a click while the mouse is
// captured keeps it, a drag does not capture it, the walking buttons
// keep their long press to themselves and show at the first touch.
async function desktopHandlers(page, world, data) {
  /* global Event, MouseEvent -- the page's, used inside it */
  const step = { n: [0, 1], s: [0, -1], w: [1, 0], e: [-1, 0] };
  const opposite = { n: 's', s: 'n', w: 'e', e: 'w' };
  // Facing n: W walks n, S walks s, D walks e (the map's right).
  for (const [key, dir] of [['KeyW', 'n'], ['KeyS', 's'], ['KeyD', 'e']]) {
    let at = null;
    for (let c = 2; c < world.columns && !at; c++) {
      for (let r = 1; r + 1 < world.rows && !at; r++) {
        if (firstWall(world, c, r, dir).cells === 1 && firstWall(world, c, r, opposite[dir]).cells === 0) at = [c, r];
      }
    }
    await goTo(page, `#at=${at[0]},${at[1]},n`);
    // One cell open that way, and a wall behind: held for 1.5 cells'
    // time, the player ends in the next cell however slow the frames.
    await keyDown(page, key);
    await sleep(600);
    await keyUp(page, key);
    await afterFrames(page);
    const want = `#at=${at[0] + step[dir][0]},${at[1] + step[dir][1]},n`;
    check(`${key} facing n walks ${dir}`, (await hashOf(page)) === want, `${await hashOf(page)}, not ${want}`);
  }
  // Turning stops when its key is let go, and when the window is left
  // with the key still down.
  await goTo(page, '#at=20,20,n');
  await keyDown(page, 'ArrowLeft');
  await sleep(200);
  await keyUp(page, 'ArrowLeft');
  await afterFrames(page);
  const released = await angleOf(page);
  await sleep(400);
  await afterFrames(page);
  check('a turning key let go stops the turning', (await angleOf(page)) === released, `${released}, then ${await angleOf(page)}`);
  await keyDown(page, 'ArrowLeft');
  await sleep(200);
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await afterFrames(page);
  const left = await angleOf(page);
  await sleep(400);
  await afterFrames(page);
  const still = await angleOf(page);
  await keyUp(page, 'ArrowLeft');
  check('leaving the window with a turning key down stops the turning', still === left, `${left}, then ${still}`);

  await press(page, 'KeyM');
  await press(page, 'KeyX');
  check('a key that is none of the page\'s leaves the map open', await shown(page, 'map'));
  await press(page, 'Escape');
  await press(page, 'KeyP');
  await press(page, 'KeyM');
  await press(page, 'KeyP');
  check('P turning the way off leaves a closed map closed', !(await shown(page, 'map')));
  await page.click('#way-button');
  check('the "way out" button shows the map', await shown(page, 'map'));
  await press(page, 'Escape');
  const angle = await angleOf(page);
  await page.evaluate(() => { location.hash = '#map'; });
  await afterFrames(page);
  check('#map set while the page is open shows the map where the player stands',
    (await shown(page, 'map')) && (await angleOf(page)) === angle && (await hashOf(page)) === '#map', await hashOf(page));
  await press(page, 'Escape');
  await goTo(page, '#at=20,20,n');
  check('away from the exit no banner shows', !(await shown(page, 'banner')));

  // Begun in the exit's cell: no step, no time.
  await goTo(page, `#at=${data.exit[0]},${data.exit[1]},n`);
  await page.waitForFunction(() => !document.getElementById('banner').hidden, { timeout: 10000 });
  const there = await page.evaluate(() => document.getElementById('summary').textContent);
  check('begun in the exit\'s cell, the walk took no time and no step', /^In 0\.0 s you walked 0\.0 cells; /.test(there), there);
  // Beside the exit, a second and a half without a step, then the walk:
  // its time is the walk's, from the first step, and is said once.
  const beside = besideExit(world, data.exit);
  if (beside) {
    await goTo(page, `#at=${beside[0]},${beside[1]},${beside[2]}`);
    await sleep(1500);
    const began = Date.now();
    await keyDown(page, 'ArrowUp');
    await page.waitForFunction(() => !document.getElementById('banner').hidden, { timeout: 10000 });
    const took = (Date.now() - began) / 1000;
    await sleep(300);
    await keyUp(page, 'ArrowUp');
    const said = await page.evaluate(() => document.getElementById('summary').textContent);
    await sleep(500);
    await afterFrames(page);
    const later = await page.evaluate(() => document.getElementById('summary').textContent);
    const seconds = Number((/^In (\d+\.\d) s /.exec(said) || [])[1]);
    check('a walk\'s time runs from its first step, not from the page\'s opening',
      seconds > 0 && seconds <= took + 0.5, `${said} (${took} s from the key to the banner)`);
    check('what reaching the exit says stays as said while the player stays there', later === said, `${said}, then ${later}`);
  }

  // The mouse captured, a click keeps it so; a drag captures nothing.
  await goTo(page, '#at=20,20,n');
  const [width, height] = await page.evaluate(() => [innerWidth, innerHeight]);
  await page.mouse.click(width / 2, height / 2);
  await page.waitForFunction(() => document.pointerLockElement !== null, { timeout: 10000 }).catch(() => {});
  await page.mouse.click(width / 2, height / 2);
  await sleep(300);
  const locked = await page.evaluate(() => document.pointerLockElement && document.pointerLockElement.id);
  await press(page, 'Escape');
  await sleep(200);
  check('a click while the mouse is captured keeps it captured', locked === 'scene', `${locked}`);
  await page.mouse.move(width / 2, height / 2);
  await page.mouse.down();
  await page.mouse.move(width / 2 + 4, height / 2, { steps: 2 });
  await page.mouse.up();
  await sleep(300);
  check('a drag of four pixels does not capture the mouse', await page.evaluate(() => document.pointerLockElement === null));

  const kept = await page.evaluate(() => ['forward', 'back'].map((id) => {
    const press = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    document.getElementById(id).dispatchEvent(press);
    return press.defaultPrevented;
  }));
  check('a long press on a walking button opens no menu', `${kept}` === 'true,true', `${kept}`);
  await page.evaluate(() => window.dispatchEvent(new Event('touchstart')));
  check('the first touch on a screen that said it has no touch shows the walking buttons', await shown(page, 'walking'));
}

// Keys turn as the map shows (left is counterclockwise, seen from above),
// M and P open and close the map, a place outside the maze is no place,
// the exit's floor is gold, a click captures the mouse, and reaching the
// exit says how long and how far the walk was.
async function desktopControls(page, world) {
  await walkingRules(page);
  await mazeData(page);
  await mapDrawing(page);
  const [width, height] = await page.evaluate(() => [innerWidth, innerHeight]);
  for (const [key, to] of [['ArrowLeft', 'w'], ['ArrowRight', 'e']]) {
    await goTo(page, '#at=20,20,n');
    await keyDown(page, key);
    await sleep(650);  // a quarter turn is 0.71 s
    await keyUp(page, key);
    await sleep(150);
    check(`${key} from facing n turns to ${to}`, (await hashOf(page)) === `#at=20,20,${to}`, await hashOf(page));
  }
  await goTo(page, '#at=20,20,n');
  await press(page, 'KeyM');
  const opened = await shown(page, 'map');
  await press(page, 'KeyM');
  check('M shows the map, and M again hides it', opened && !(await shown(page, 'map')));
  await press(page, 'KeyP');
  check('P opens a closed map, with the way', await shown(page, 'map'));
  await press(page, 'Escape');
  check('Escape closes the map', !(await shown(page, 'map')));

  const data = await page.evaluate(() => JSON.parse(document.getElementById('maze').textContent));
  const startHash = `#at=${data.start[0]},${data.start[1]},${data.facing}`;
  for (const outside of [`#at=5,${world.rows},n`, '#at=0,5,n', `#at=${world.columns + 1},5,n`, '#at=5,-1,n']) {
    await goTo(page, outside);
    check(`${outside}, outside the maze, opens at the start instead`, (await hashOf(page)) === startHash,
      await hashOf(page));
  }

  const beside = besideExit(world, data.exit);
  check('the exit has an open side to stand at', beside !== null);
  if (beside) {
    const [c, r, dir] = beside;
    await goTo(page, `#at=${c},${r},${dir}`);
    // The exit cell's middle, a cell ahead on the floor, at eye height 0.5:
    // below the horizon by atan(0.5), the view 70 degrees high.
    const y = Math.round(height / 2 + (0.5 / Math.tan((35 * Math.PI) / 180)) * (height / 2));
    const floor = await pixelAt(page, '#scene', Math.floor(width / 2), Math.min(height - 1, y));
    check('the exit cell\'s floor is gold, seen from beside it', floor[0] > 200 && floor[1] > 170 && floor[2] < 110,
      `rgb ${floor}`);
    await keyDown(page, 'ArrowUp');
    await page.waitForFunction(() => !document.getElementById('banner').hidden, { timeout: 10000 });
    await keyUp(page, 'ArrowUp');
    const said = await page.evaluate(() => document.getElementById('banner').textContent);
    const walked = Number(await page.evaluate(() => document.documentElement.dataset.walked));
    check('reaching the exit says the time, the distance walked and the shortest way from where the walk began',
      /In \d+(\.\d)? s you walked \d+\.\d cells; the shortest way from where you began is 2 cells\./.test(said) &&
        walked > 0.4 && walked < 1.2, `${said}, walked ${walked}`);
    // Walked back out of the exit's cell, the banner goes.
    await keyDown(page, 'ArrowDown');
    await page.waitForFunction((e) => {
      const [hc, hr] = location.hash.slice(4).split(',').map(Number);
      return hc !== e[0] || hr !== e[1];
    }, { timeout: 10000 }, data.exit);
    await keyUp(page, 'ArrowDown');
    await afterFrames(page);
    check('walking back out of the exit\'s cell takes the banner down',
      await page.evaluate(() => document.getElementById('banner').hidden), await hashOf(page));
  }

  await goTo(page, '#at=20,20,n');
  await page.mouse.click(width / 2, height / 2);
  await sleep(300);
  const locked = await page.evaluate(() => document.pointerLockElement && document.pointerLockElement.id);
  const before = await angleOf(page);
  await page.mouse.move(width / 2 + 100, height / 2);
  await sleep(200);
  const after = await angleOf(page);
  await press(page, 'Escape');
  await sleep(200);
  const released = await page.evaluate(() => document.pointerLockElement === null);
  check('a click captures the mouse, which then turns the view as it moves; Escape lets it go',
    locked === 'scene' && Math.abs(after - before - 0.5) < 0.01 && released, `${locked} ${after - before} ${released}`);
  await page.mouse.move(width / 2, height / 2);
  await page.mouse.down();
  await page.mouse.move(width / 2 + 100, height / 2, { steps: 5 });
  await page.mouse.up();
  await sleep(200);
  check('a drag with the mouse still turns', Math.abs((await angleOf(page)) - after + 0.5) < 0.01,
    `${await angleOf(page)}`);
  check('no walking buttons without a touch screen', !(await shown(page, 'walking')));

  // An address set while the page is open moves the player there.
  await goTo(page, '#at=20,20,n');
  await page.evaluate(() => { location.hash = '#at=5,33,s'; });
  await afterFrames(page);
  const ahead = firstWall(world, 5, 33, 's');
  const middle = (await wallSeen(page, await textureLooks(page), Math.floor(width / 2), ahead.cells + 0.5)).texture;
  check('a new address moves the player there, and the next frames keep it',
    (await hashOf(page)) === '#at=5,33,s' && middle === ahead.texture, `${await hashOf(page)}, texture ${middle}`);

  await desktopHandlers(page, world, data);
  await viewDrawing(page);

  // WebGL taken back by the system: a sentence says so; the map still works.
  await goTo(page, '#at=20,20,n');
  // (The extension is kept: a lost context gives out none.)
  await page.evaluate(() => {
    window.losing = document.getElementById('scene').getContext('webgl').getExtension('WEBGL_lose_context');
    window.losing.loseContext();
  });
  await page.waitForFunction(() => !document.getElementById('problem').hidden, { timeout: 10000 });
  await afterFrames(page);
  const said = await page.evaluate(() => document.getElementById('problem').textContent);
  const dark = await page.evaluate(() => {
    const map = document.getElementById('map');
    const data = map.getContext('2d').getImageData(0, 0, map.width, map.height).data;
    let n = 0;
    for (let i = 0; i < data.length; i += 4) if (data[i] + data[i + 1] + data[i + 2] < 150) n += 1;
    return n;
  });
  check('WebGL lost: a sentence says the view cannot be drawn, and the map shows the walls',
    /cannot draw the view \(WebGL was lost\)/.test(said) && (await shown(page, 'map')) && dark > 1000,
    `${said}; ${dark} dark pixels on the map`);
  // Given back: the sentence goes and the view is drawn again.
  await page.evaluate(() => window.losing.restoreContext());
  await page.waitForFunction(() => document.getElementById('problem').hidden, { timeout: 10000 }).catch(() => {});
  await afterFrames(page);
  const back = await page.evaluate(() => [document.getElementById('problem').hidden, 'view' in document.documentElement.dataset]);
  check('WebGL given back: the sentence goes, and the page no longer says the view is undrawn', back[0] === true && back[1] === false,
    `sentence hidden ${back[0]}, view marked undrawn ${back[1]}`);
  // Lost again, and given back as a context the view cannot draw with:
  // the sentence stays, and says why.
  await page.evaluate(() => {
    window.losing.loseContext();
    document.getElementById('scene').getContext = () => null;
  });
  await page.waitForFunction(() => !document.getElementById('problem').hidden, { timeout: 10000 });
  await page.evaluate(() => window.losing.restoreContext());
  await afterFrames(page);
  await sleep(300);
  const again = await page.evaluate(() => [document.getElementById('problem').hidden,
    document.getElementById('problem').textContent, document.documentElement.dataset.view]);
  check('WebGL given back but unable to draw: the sentence stays and says so, the map shows',
    again[0] === false && /cannot draw the view \(no WebGL\)/.test(again[1]) && again[2] === 'none' &&
      (await shown(page, 'map')), JSON.stringify(again));
}

// The drawing follows the window when only its width changes, or only
// its height, as when a side panel opens or a toolbar hides.
async function resizes(browser, state) {
  const page = await openAt(browser, '#at=20,20,n', state);
  const sizes = [];
  for (const [width, height] of [[1000, 600], [1000, 700], [800, 600]]) {
    await page.setViewport({ width, height });
    await afterFrames(page);
    sizes.push(await page.evaluate(() => [document.getElementById('scene').width, document.getElementById('scene').height]));
  }
  check('the drawing follows the window when only its width changes, and when only its height does',
    JSON.stringify(sizes) === '[[1000,600],[1000,700],[800,600]]', JSON.stringify(sizes));
  await page.close();
}

// A browser without WebGL, and one whose WebGL fails while the view is
// set up: a sentence says which, and the map shows the maze.
async function withoutWebGL(browser, state) {
  /* global HTMLCanvasElement, WebGLRenderingContext -- the page's, changed inside it */
  for (const [how, breaking, said] of [
    ['no WebGL', () => {
      const own = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function getContext(kind, ...rest) {
        return kind === 'webgl' ? null : own.call(this, kind, ...rest);
      };
    }, /cannot draw the view \(no WebGL\)/],
    ['a shader that fails', () => { WebGLRenderingContext.prototype.getShaderParameter = () => false;
      WebGLRenderingContext.prototype.getShaderInfoLog = () => 'broken on purpose'; },
    /cannot draw the view \(WebGL failed: broken on purpose\)/],
    ['a program that fails to link', () => { WebGLRenderingContext.prototype.getProgramParameter = () => false;
      WebGLRenderingContext.prototype.getProgramInfoLog = () => 'link broken on purpose'; },
    /cannot draw the view \(WebGL failed: link broken on purpose\)/],
  ]) {
    const page = await browser.newPage();
    await countKeys(page);
    page.on('pageerror', (e) => state.errors.push(String(e)));
    await page.evaluateOnNewDocument(breaking);
    await page.goto(`${state.url}#at=20,20,n`);
    await page.waitForFunction(() => Number(document.documentElement.dataset.frames || 0) >= 2, { timeout: 60000 });
    const text = await page.evaluate(() => document.getElementById('problem').textContent);
    check(`${how}: a sentence says the view cannot be drawn, and the map shows`,
      said.test(text) && (await shown(page, 'map')), text);
    await page.close();
  }
}

// A phone: a screen of 390 x 844 at 3 pixels a point, touch, no keys.
async function phone(browser, world, state) {
  const page = await browser.newPage();
  await countKeys(page);
  page.on('pageerror', (e) => state.errors.push(String(e)));
  const screen = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  await page.emulate({ viewport: screen, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile Safari/537.36' });
  await page.goto(`${state.url}#at=20,20,n`);
  await page.waitForFunction(() => Number(document.documentElement.dataset.frames || 0) >= 2, { timeout: 60000 });
  const buffer = () => page.evaluate(() => [document.getElementById('scene').width, document.getElementById('scene').height]);
  check('on a phone the drawing has the screen\'s own pixels, 1170 x 2532', `${await buffer()}` === '1170,2532',
    `${await buffer()}`);
  check('on a touch screen the walking buttons show', await shown(page, 'walking'));
  for (const label of ['walk forward', 'walk back', 'map', 'help', 'way out']) {
    check(`a control is named "${label}" for screen readers`,
      (await page.$(`[aria-label="${label}"]`)) !== null);
  }
  // A drag across the screen's width turns half a turn, the way the finger goes.
  const before = await angleOf(page);
  await page.touchscreen.touchStart(5, 500);
  for (let x = 25; x <= 385; x += 20) await page.touchscreen.touchMove(x, 500);
  await page.touchscreen.touchEnd();
  await sleep(200);
  const turned = (await angleOf(page)) - before;
  check('a drag across the phone\'s width turns by half a turn for its length, more than a quarter',
    Math.abs(turned + (Math.PI * 380) / 390) < 0.01 && Math.abs(turned) > Math.PI / 2, `${turned}`);
  // A second finger takes the drag over: the first one's moves, and its
  // lifting, change nothing; the second turns by its own drag, 100 px.
  const fingers = await page.createCDPSession();
  const touch = (type, points) => fingers.send('Input.dispatchTouchEvent',
    { type, touchPoints: points.map(([x, id]) => ({ x, y: 500, id })) });
  for (const [how, moves] of [
    ['the first finger moving last', [['touchMove', [[100, 1], [250, 2]]], ['touchMove', [[300, 1], [250, 2]]]]],
    ['the first finger lifted first', [['touchEnd', [[100, 1]]], ['touchMove', [[250, 2]]]]],
  ]) {
    const from = await angleOf(page);
    await touch('touchStart', [[100, 1]]);
    await touch('touchStart', [[100, 1], [150, 2]]);
    for (const [type, points] of moves) await touch(type, points);
    await touch('touchEnd', []);
    await afterFrames(page);
    const turned2 = (await angleOf(page)) - from;
    check(`two fingers down, ${how}: the second one's drag turns, the first one's moves and lifting do not`,
      Math.abs(turned2 + (Math.PI * 100) / 390) < 0.01, `${turned2}, not ${-(Math.PI * 100) / 390}`);
  }
  // Upright, the view is still 70 degrees across: standing in a corridor
  // two cells long, whose sides open after it, the screen's edges show its
  // sides (a view 36 degrees across, as a fixed height gives, sees past them).
  const [pw, ph] = await page.evaluate(() => [document.getElementById('scene').width, document.getElementById('scene').height]);
  const across = Math.max(Math.tan((35 * Math.PI) / 180), Math.tan((35 * Math.PI) / 180) * (pw / ph));
  const corridors = [];
  for (let c = 1; c <= world.columns && corridors.length < 3; c++) {
    for (let r = 0; r + 3 < world.rows && corridors.length < 3; r++) {
      const sides = [r, r + 1].every((z) => world.walls.has(`0,${c},${z}`) && world.walls.has(`0,${c + 1},${z}`));
      const openBeyond = !world.walls.has(`0,${c},${r + 2}`) && !world.walls.has(`0,${c + 1},${r + 2}`);
      if (sides && openBeyond && firstWall(world, c, r, 'n').cells >= 2) corridors.push([c, r]);
    }
  }
  check('the maze has corridors two cells long to stand in', corridors.length > 0);
  const looks = await textureLooks(page);
  for (const [c, r] of corridors) {
    await goTo(page, `#at=${c},${r},n`);
    const seen = [];
    for (const edge of [-0.95, 0.95]) {
      // Facing n (+z), the screen's left is +x.
      const hit = rayWall(world, c + 0.5, r + 0.5, -edge * across, 1);
      const x = Math.round(((edge + 1) / 2) * pw);
      const { texture } = await wallSeen(page, looks, x, hit.distance);
      seen.push([hit.key, hit.texture, texture]);
    }
    check(`upright phone, in the corridor from ${c},${r} facing n: both side walls at the screen's edges`,
      seen.every(([key, want, got]) =>
        [`0,${c},${r}`, `0,${c + 1},${r}`, `0,${c},${r + 1}`, `0,${c + 1},${r + 1}`].includes(key) && want === got),
    JSON.stringify(seen));
  }
  // The help fits the phone: the screen's width, and it scrolls when it
  // is longer than the screen.
  await page.tap('[aria-label="help"]');
  const helpBox = await page.evaluate(() => {
    const h = document.getElementById('help');
    const box = h.getBoundingClientRect();
    h.scrollTop = 100000;
    return { left: box.left, right: box.right, width: box.width, bottom: box.bottom,
      long: h.scrollHeight > h.clientHeight, scrolled: h.scrollTop > 0 };
  });
  check('the help fits the phone\'s width, at least 280 px wide, and scrolls where longer than the screen',
    helpBox.left >= 0 && helpBox.right <= 390 && helpBox.width >= 280 && helpBox.bottom <= 844 &&
      (!helpBox.long || helpBox.scrolled), JSON.stringify(helpBox));
  await page.tap('[aria-label="help"]');
  // Holding "walk forward" walks through the open side and stops at the wall.
  let walkFrom = null;
  for (let c = 1; c <= world.columns && !walkFrom; c++) {
    for (let r = 0; r < world.rows && !walkFrom; r++) {
      if (firstWall(world, c, r, 'n').cells === 1) walkFrom = [c, r];
    }
  }
  const [c, r] = walkFrom;
  await goTo(page, `#at=${c},${r},n`);
  const forward = await page.$('[aria-label="walk forward"]');
  const box = await forward.boundingBox();
  await page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
  await sleep(1500);
  await page.touchscreen.touchEnd();
  await sleep(300);
  check(`holding "walk forward" from ${c},${r} walks through the open side and stops at the wall`,
    (await hashOf(page)) === `#at=${c},${r + 1},n`, await hashOf(page));
  // A held button whose touch the system cancels (a call comes in, the
  // finger slides off) stops walking.
  let corridor = null;
  for (let c = 1; c <= world.columns && !corridor; c++) {
    for (let r = 0; r < world.rows && !corridor; r++) {
      if (firstWall(world, c, r, 'n').cells >= 3) corridor = [c, r];
    }
  }
  await goTo(page, `#at=${corridor[0]},${corridor[1]},n`);
  const client = await page.createCDPSession();
  const held = await (await page.$('[aria-label="walk forward"]')).boundingBox();
  const point = [{ x: held.x + held.width / 2, y: held.y + held.height / 2 }];
  await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
  await afterFrames(page);
  await client.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
  const cancelledAt = await hashOf(page);
  await sleep(1500);  // at 2.5 cells a second, a walk that went on would be 3 cells on
  check('a held "walk forward" whose touch is cancelled stops walking',
    (await hashOf(page)) === cancelledAt, `${cancelledAt}, then ${await hashOf(page)}`);
  await page.tap('[aria-label="map"]');
  const mapShown = await shown(page, 'map');
  await afterFrames(page);
  const mapPixels = await page.evaluate(() => {
    const map = document.getElementById('map');
    return [map.width, map.height, map.clientWidth, map.clientHeight];
  });
  check('the map is drawn at the phone\'s own pixels, three to a point',
    mapPixels[0] === Math.round(mapPixels[2] * 3) && mapPixels[1] === Math.round(mapPixels[3] * 3),
    `${mapPixels}`);
  await page.tap('[aria-label="map"]');
  check('a tap on "map" shows the map, another hides it', mapShown && !(await shown(page, 'map')));
  await page.tap('[aria-label="help"]');
  check('a tap on "help" shows the help', await shown(page, 'help'));
  await page.tap('[aria-label="help"]');
  // Turned on its side: the drawing follows.
  await page.setViewport({ ...screen, width: 844, height: 390 });
  await sleep(400);
  check('turned on its side, the drawing is the screen\'s again, 2532 x 1170', `${await buffer()}` === '2532,1170',
    `${await buffer()}`);
  const controls = await page.evaluate(() => ['forward', 'back'].map((id) => {
    const box = document.getElementById(id).getBoundingClientRect();
    return [box.left, box.right];
  }));
  check('on a phone on its side, no walking control over the middle third of the view',
    controls.every(([left, right]) => right <= 844 / 3 || left >= (2 * 844) / 3), JSON.stringify(controls));
  await page.close();
}

// The page on a clock of the test's own: a frame is drawn only when the
// test moves the clock on (by as much as it says), and the walls' images
// come in only when the test lets them. So a walk's time is exact, not
// the machine's: the first step's own frame counted, 60 s said as a
// minute, and no frame drawn before the images are in.
async function onOwnClock(browser, state, fragment) {
  /* global HTMLImageElement -- the page's, changed inside it */
  const page = await browser.newPage();
  await countKeys(page);
  page.on('pageerror', (e) => state.errors.push(String(e)));
  await page.evaluateOnNewDocument(() => {
    let time = 1000;
    const waiting = [];
    performance.now = () => time;
    window.requestAnimationFrame = (callback) => waiting.push(callback);
    window.clock = {
      waiting: () => waiting.length,
      tick(ms) {
        time += ms;
        for (const callback of waiting.splice(0)) callback(time);
      },
    };
    const decode = HTMLImageElement.prototype.decode;
    const letIn = new Promise((done) => { window.clock.letImagesIn = done; });
    HTMLImageElement.prototype.decode = function held() {
      return letIn.then(() => decode.call(this));
    };
  });
  await page.goto(`${state.url}${fragment}`);
  await page.bringToFront();
  return page;
}

async function walkTimes(browser, world, state, exit) {
  const [c, r, dir] = besideExit(world, exit);
  const clock = (page, ms) => page.evaluate((t) => window.clock.tick(t), ms);
  // Walking from the middle of the cell beside the exit, 0.2 cells a
  // frame of 80 ms: a first step, a stand of `stand` ms, then two more
  // steps, the second into the exit's cell.
  async function walkWithStand(stand) {
    const page = await onOwnClock(browser, state, `#at=${c},${r},${dir}`);
    await sleep(1000);
    const early = await page.evaluate(() => [window.clock.waiting(), 'frames' in document.documentElement.dataset]);
    await page.evaluate(() => window.clock.letImagesIn());
    await page.waitForFunction(() => window.clock.waiting() > 0, { timeout: 60000 });
    await clock(page, 16);
    await keyDown(page, 'ArrowUp');
    await clock(page, 80);
    await keyUp(page, 'ArrowUp');
    await clock(page, stand);
    await keyDown(page, 'ArrowUp');
    await clock(page, 80);
    await clock(page, 80);
    await keyUp(page, 'ArrowUp');
    const said = await page.evaluate(() => [document.getElementById('summary').textContent,
      document.getElementById('banner').hidden, document.documentElement.dataset.frames]);
    await page.close();
    return { early, said };
  }
  const minute = await walkWithStand(59760);
  check('before the walls\' images are in, the page draws no frame, and asks for none',
    minute.early[0] === 0 && minute.early[1] === false, JSON.stringify(minute.early));
  check('a walk of 60.0 s, its first step\'s own frame counted, is said as a minute',
    minute.said[1] === false && /^In 1 min 0 s you walked 0\.6 cells;/.test(minute.said[0]), JSON.stringify(minute.said));
  const longer = await walkWithStand(75260);
  check('a walk of 75.5 s is said in minutes and seconds',
    /^In 1 min 16 s you walked 0\.6 cells;/.test(longer.said[0]), JSON.stringify(longer.said));
  const short = await walkWithStand(9760);
  check('a walk of 10.0 s is said in tenths of a second', /^In 10\.0 s you walked 0\.6 cells;/.test(short.said[0]),
    JSON.stringify(short.said));
}

async function main() {
  const world = readWorld(worldPath);
  const state = { url: `file://${fs.realpathSync(pagePath)}`, errors: [], requests: [] };
  const browser = await launch();
  try {
    // What the player sees straight ahead, at places and headings spread
    // over the maze.
    const places = [];
    for (const [c, r] of [[1, 0], [39, 39], [20, 20], [5, 33], [33, 6], [12, 12]]) {
      for (const dir of ['n', 'e', 's', 'w']) places.push([c, r, dir]);
    }
    const page = await openAt(browser, '', state);
    const exit = await page.evaluate(() => JSON.parse(document.getElementById('maze').textContent).exit);
    const title = await page.title();
    check('the title names the file', title === `maze-world view: ${name}`, title);
    const [width, height] = await page.evaluate(() => [innerWidth, innerHeight]);
    const looks = await textureLooks(page);
    const numbers = Object.keys(looks).map(Number);
    check('the walls\' images look different: no band of one has the hue of a band of another',
      numbers.every((t) => looks[t].every((band) => numbers.every((other) =>
        other === t || textureOfColour(band, { [other]: looks[other] }) === -1))),
      JSON.stringify(looks));
    let varied = 0;
    for (const [c, r, dir] of places) {
      await goTo(page, `#at=${c},${r},${dir}`);
      const wall = firstWall(world, c, r, dir);
      const strip = await wallSeen(page, looks, Math.floor(width / 2), wall.cells + 0.5);
      if (wall.cells <= 2 && strip.range > 40) varied += 1;
      check(`at ${c},${r} facing ${dir}: the middle of the view is texture ${wall.texture}, ` +
            `the wall ${wall.cells} cells ahead`, strip.texture === wall.texture,
      `rgb ${strip.mean.map(Math.round)}, texture ${strip.texture}`);
      // Across the view at eye height, left and right as the player
      // stands: the wall each ray meets. The view is 70 degrees high.
      const angle = { n: Math.PI / 2, s: -Math.PI / 2, w: 0, e: Math.PI }[dir];
      const fx = Math.cos(angle);
      const fz = Math.sin(angle);
      const half = Math.tan((35 * Math.PI) / 180) * (width / height);
      let right = 0;
      let sampled = 0;
      for (const across of [-0.9, -0.6, -0.3, 0.3, 0.6, 0.9]) {
        const dx = fx + across * half * -fz;
        const dz = fz + across * half * fx;
        const hit = rayWall(world, c + 0.5, r + 0.5, dx, dz);
        if (hit.corner || hit.distance > 60) continue;
        const px = Math.round(((across + 1) / 2) * width);
        const seenThere = (await wallSeen(page, looks, px, hit.distance)).texture;
        sampled += 1;
        if (seenThere === hit.texture) right += 1;
      }
      check(`at ${c},${r} facing ${dir}: across the view, each ray's wall in its texture`,
        right === sampled && sampled > 0, `${right} of ${sampled}`);
    }
    check('a near wall\'s pixels vary, as an image\'s do and a colour\'s do not', varied >= 6, `${varied} near walls varied`);

    // Held keys walk through an open side and stop at a wall.
    const walkCases = [];
    for (let c = 1; c <= world.columns && walkCases.length < 2; c++) {
      for (let r = 0; r < world.rows && walkCases.length < 2; r++) {
        for (const dir of ['n', 'e', 's', 'w']) {
          const wall = firstWall(world, c, r, dir);
          if (wall.cells === 1 && walkCases.length < 2) walkCases.push([c, r, dir, 1]);
        }
      }
    }
    for (let c = 1; c <= world.columns && walkCases.length < 4; c++) {
      const wall = firstWall(world, c, 10, 'n');
      if (wall.cells === 0) walkCases.push([c, 10, 'n', 0]);
    }
    // Stepping aside with A: facing n, the left is +x (the map's left).
    for (let c = 1; c < world.columns && walkCases.length < 5; c++) {
      const wall = firstWall(world, c, 5, 'w');
      if (wall.cells === 1) walkCases.push([c, 5, 'n', 1, 'KeyA', 'w']);
    }
    // Walking back with the down arrow: facing n, back is s.
    for (let c = 1; c <= world.columns && walkCases.length < 6; c++) {
      const wall = firstWall(world, c, 10, 's');
      if (wall.cells === 1) walkCases.push([c, 10, 'n', 1, 'ArrowDown', 's']);
    }
    for (const [c, r, dir, cells, key = 'ArrowUp', towards = dir] of walkCases) {
      await goTo(page, `#at=${c},${r},${dir}`);
      await keyDown(page, key);
      await new Promise((done) => setTimeout(done, 1500));
      await keyUp(page, key);
      await new Promise((done) => setTimeout(done, 300));
      const hash = await page.evaluate(() => location.hash);
      const [dx, dz] = STEP[towards];
      const expected = `#at=${c + dx * cells},${r + dz * cells},${dir}`;
      const how = key === 'ArrowUp' ? `forward (${dir})` : `${key} facing ${dir}, towards ${towards}`;
      check(cells === 0 ? `at ${c},${r} facing a wall (${dir}): forward for 1.5 s goes nowhere`
                        : `from ${c},${r} ${how} for 1.5 s: through the open side, stopped by the wall`,
            hash === expected, `${hash}, not ${expected}`);
    }

    // The map shows the player's cell; P draws the way out on it.
    await goTo(page, '#at=20,20,n');
    await press(page, 'KeyM');
    await page.waitForFunction(() => !document.getElementById('map').hidden);
    await afterFrames(page);
    const t = await page.evaluate(() => ({ ...document.getElementById('map').dataset }));
    const px = (x) => Math.floor(Number(t.originX) + (Number(t.xMax) - x) * Number(t.scale));
    const py = (z) => Math.floor(Number(t.originY) + (Number(t.zMax) - z) * Number(t.scale));
    // The player's arrow, an element of its own over the map: seen where
    // the player stands (its middle blue, in the screen's picture), and
    // nowhere else.
    const arrow = await page.evaluate(() => {
      const a = document.getElementById('map-arrow');
      const box = a.getBoundingClientRect();
      return { hidden: a.hidden, x: box.left + box.width / 2, y: box.top + box.height / 2 };
    });
    const seen = async (x, y) => {
      const shot = await page.screenshot({ clip: { x, y, width: 1, height: 1 }, encoding: 'base64' });
      return page.evaluate(async (png) => {
        const image = new Image();
        image.src = `data:image/png;base64,${png}`;
        await image.decode();
        const c = document.createElement('canvas');
        c.width = 1;
        c.height = 1;
        c.getContext('2d').drawImage(image, 0, 0);
        return [...c.getContext('2d').getImageData(0, 0, 1, 1).data.slice(0, 3)];
      }, shot);
    };
    const player = await seen(Math.floor(px(20.5)), Math.floor(py(20.5)));
    check('the map shows the player in their cell', !arrow.hidden && player[2] > 200 && player[0] < 60 &&
      Math.hypot(arrow.x - px(20.5), arrow.y - py(20.5)) < 1.5, `rgb ${player}, the arrow at ${arrow.x},${arrow.y}`);
    const other = await seen(Math.floor(px(10.5)), Math.floor(py(30.5)));
    check('and not in another cell', !(other[2] > 200 && other[0] < 60), `rgb ${other}`);
    // Facing n, towards higher rows, the arrow points up the map: its tip
    // above the player's point, nothing of it as far below.
    const reach = Math.max(10, Number(t.scale) * 0.4);
    const tip = await seen(Math.floor(px(20.5)), Math.floor(py(20.5) - 0.75 * reach));
    const tail = await seen(Math.floor(px(20.5)), Math.floor(py(20.5) + 0.85 * reach));
    const blue = ([r, , b]) => b > 200 && r < 60;
    check('the player\'s arrow on the map points the way they face', blue(tip) && !blue(tail), `tip ${tip}, tail ${tail}`);
    const mapPlaces = [];
    for (let x = 2; x <= 38; x += 3) {
      for (let z = 2; z <= 38; z += 3) mapPlaces.push([x, z]);
    }
    const drawn = await pixelsAt(page, '#map', mapPlaces.map(([x, z]) => [px(x + 0.5), py(z)]));
    const placesChecked = mapPlaces.length;
    const wallsRight = mapPlaces.filter(([x, z], i) => {
      const dark = drawn[i][0] + drawn[i][1] + drawn[i][2] < 300;
      return dark === world.walls.has(`1,${x},${z}`);
    }).length;
    check('the map draws the walls where the file has them', wallsRight === placesChecked,
      `${wallsRight} of ${placesChecked}`);
    await press(page, 'KeyP');
    await afterFrames(page);
    const way = await page.evaluate(() => {
      const source = document.getElementById('map');
      const g = source.getContext('2d');
      const data = g.getImageData(0, 0, source.width, source.height).data;
      let n = 0;
      for (let i = 0; i < data.length; i += 4) {
        if (data[i] > 230 && data[i + 1] < 40 && data[i + 2] > 180) n += 1;
      }
      return n;
    });
    check('P draws the way out on the map', way > 100, `${way} magenta pixels`);

    // The exit cell says so; #map opens on the map.
    const [ec, er] = exit;
    await goTo(page, `#at=${ec},${er},s`);
    check('standing in the exit cell, the page says so',
      await page.evaluate(() => !document.getElementById('banner').hidden));
    await goTo(page, '#map');
    check('#map opens on the map', await page.evaluate(() => !document.getElementById('map').hidden));
    check('the page starts at the start cell when the address names no place',
      /^#at=\d+,\d+,[nesw]$/.test(await page.evaluate(() => location.hash)));
    await press(page, '?');
    check('? shows the keys', await page.evaluate(() => !document.getElementById('help').hidden));

    await desktopControls(page, world);
    await page.close();
    await phone(browser, world, state);
    await withoutWebGL(browser, state);
    await resizes(browser, state);
    await walkTimes(browser, world, state, exit);
  } finally {
    await browser.close();
  }
  check('the page made no network request', state.requests.length === 0, state.requests.join(' '));
  check('the page logged no error', state.errors.length === 0, state.errors.join(' | '));
  done();
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});

// New mazes made in the page, by the program's own generator compiled to
// WebAssembly (src/wasm/page_maker.cpp): for a size, a seed and a share of
// dead ends opened into loops, wall for wall and texture for texture what
// `maze-world make --size CxR --seed S --loops P` writes. The page carries the module in base64, so it works offline.
'use strict';
/* global mazeOf, startOf */

// The sizes the page offers, besides its own file's, and the loops: the
// share of dead ends opened, and how the form says it.
const MADE_SIZES = [[10, 10], [39, 40], [100, 100], [300, 300]];
const MADE_LOOPS = [[0, 'none: one way between any two cells'], [0.25, 'a few'], [0.5, 'many'],
  [1, 'every dead end opened']];
// The largest side the maker takes.
const MOST_SIDE = 2000;

// The maker, once its module is compiled; null where the page has none
// or the browser runs no WebAssembly.
async function startMaker(base64) {
  if (!base64 || typeof WebAssembly === 'undefined') return null;
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  const { instance } = await WebAssembly.instantiate(bytes, {});
  return instance.exports;
}

// The maze of `columns` by `rows` from `seed`, `loops` of its dead ends
// opened (0 to 1), as the page's own maze is laid out; `base` lends it
// the page's colours and images. Null for a size or share out of range.
function makeMaze(maker, base, columns, rows, seed, loops = 0) {
  if (!(columns >= 1 && rows >= 1 && columns <= MOST_SIDE && rows <= MOST_SIDE)) return null;
  if (!(loops >= 0 && loops <= 1)) return null;
  const at = maker.make_maze(columns, rows, seed >>> 0, loops, -1);
  if (!at) return null;
  const points = new Uint8Array(maker.memory.buffer, at, (columns + 1) * (rows + 1)).slice();
  const maze = mazeOf({
    title: `maze-world view: a ${columns} by ${rows} maze of seed ${seed}${loops > 0 ? ` with loops ${loops}` : ''}`,
    columns,
    rows,
    exit: [columns, rows - 1],
    marked: [1, columns, rows],
    colours: base.colours,
    textures: base.textures,
    x0: 1,
    z0: 0,
    width: columns + 1,
    height: rows + 1,
  }, points);
  const { start, facing } = startOf(maze);
  maze.start = start;
  maze.facing = facing;
  maze.seed = seed >>> 0;
  maze.loops = loops;
  return maze;
}

// The address's parts: "#seed=S&size=CxR&loops=P&at=C,R,DIR", any of
// them; loops 0 unless given as a share from 0 to 1.
function addressOf(hash) {
  const parts = {};
  for (const part of hash.replace(/^#/, '').split('&')) {
    const [key, value] = part.split('=');
    if (value !== undefined) parts[key] = value;
  }
  const seed = /^(0|[1-9]\d{0,9})$/.test(parts.seed || '') ? Number(parts.seed) : null;
  const size = /^([1-9]\d{0,3})x([1-9]\d{0,3})$/.exec(parts.size || '');
  return {
    seed: seed !== null && seed <= 4294967295 ? seed : null,
    size: size ? [Number(size[1]), Number(size[2])] : null,
    loops: /^(0(\.\d{1,6})?|1(\.0{1,6})?)$/.test(parts.loops || '') ? Number(parts.loops) : 0,
    at: parts.at !== undefined ? `#at=${parts.at}` : null,
  };
}

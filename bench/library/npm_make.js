// npm_make.js: times one of npm's maze generators making an N x N maze
// in memory, for bench/library/run; node's start and the module's
// loading are not counted.
//
// usage: node npm_make.js rot-js|backtrack|prim|generate-maze N
// Prints the milliseconds on standard output.
'use strict';

const [name, side] = process.argv.slice(2);
const n = Number(side);

// Each generator as its documents show it used, seeded where it takes a
// seed, its maze kept in memory until the clock stops.
const generators = {
    'rot-js': () => {
        // rot-js lays out a map of (2n + 1) x (2n + 1) places, wall or
        // floor, handed to a callback, which keeps it in a byte each.
        const ROT = require('rot-js');
        ROT.RNG.setSeed(1);
        const w = 2 * n + 1;
        const map = new Uint8Array(w * w);
        return () => {
            new ROT.Map.EllerMaze(w, w).create((x, y, wall) => { map[y * w + x] = wall; });
            return map;
        };
    },
    'backtrack': () => {
        const mazes = require('@sbj42/maze-generator');
        return () => mazes.generate(n, n, { generator: '@sbj42/maze-generator-backtrack' });
    },
    'prim': () => {
        const mazes = require('@sbj42/maze-generator');
        return () => mazes.generate(n, n, { generator: '@sbj42/maze-generator-prim' });
    },
    'generate-maze': () => {
        const generate = require('generate-maze');
        return () => generate(n, n, true, 1);
    },
};

if (!generators[name] || !(n >= 1)) {
    process.stderr.write('usage: node npm_make.js rot-js|backtrack|prim|generate-maze N\n');
    process.exit(2);
}
const make = generators[name]();
const start = performance.now();
const maze = make();
const ms = performance.now() - start;
if (!maze)
    process.exit(1);
process.stdout.write(`${ms.toFixed(3)}\n`);

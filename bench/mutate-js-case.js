// One run of the browser test for StrykerJS: the page of the seed-1 maze
// with the view's scripts as they stand in the folder it runs in (where
// Stryker has put its mutants), the mutant it names switched on, opened
// by the browser test. Exits as the test does: 0 when the mutant lives.
//
// usage: node bench/mutate-js-case.js   (MAZE_PAGE, MAZE_ROOT, MAZE_WORLD
//                                       set by bench/mutate-js)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');

// The scripts in the order the page holds them (CMakeLists.txt's).
const SCRIPTS = ['maze.js', 'walk.js', 'render.js', 'map.js', 'main.js'];
const VIEW = path.join('src', 'world', 'pictures', 'view');
const { MAZE_PAGE, MAZE_ROOT, MAZE_WORLD } = process.env;

const scripts = (root) => SCRIPTS.map((f) => fs.readFileSync(path.join(root, VIEW, f), 'utf8')).join('');
const page = fs.readFileSync(MAZE_PAGE, 'utf8');
const original = scripts(MAZE_ROOT);
const at = page.indexOf(original);
if (at < 0) {
  console.error(`${MAZE_PAGE} does not hold the view's scripts as they stand in ${MAZE_ROOT}`);
  process.exit(2);
}
// Stryker's switch: its instrumented code reads the mutant to play from here.
const active = process.env.__STRYKER_ACTIVE_MUTANT__;
const switched = active === undefined ? '' : `globalThis.__stryker__ = { activeMutant: ${JSON.stringify(active)} };\n`;
const mutated = page.slice(0, at) + switched + scripts('.') + page.slice(at + original.length);

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'maze-mutant-'));
try {
  const file = path.join(dir, 'view.html');
  fs.writeFileSync(file, mutated);
  const run = spawnSync('node', [path.join(MAZE_ROOT, 'tests', 'view_test.js'), file, MAZE_WORLD, 'seed-1.txt'],
    { stdio: ['ignore', 'pipe', 'pipe'], encoding: 'utf8', timeout: 600000 });
  const failed = (run.stdout || '').split('\n').filter((l) => l.startsWith('FAILED')).slice(0, 3);
  if (failed.length) console.log(failed.join('\n'));
  process.exitCode = run.status === 0 ? 0 : 1;
} finally {
  fs.rmSync(dir, { recursive: true, force: true });
}

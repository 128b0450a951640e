// The lint of the browser view's scripts and of the tests' own scripts:
// ESLint's recommended rules, for plain modern JavaScript.
'use strict';
const js = require('@eslint/js');

const browser = {
  window: 'readonly', document: 'readonly', Image: 'readonly', location: 'readonly', history: 'readonly',
  performance: 'readonly', requestAnimationFrame: 'readonly', atob: 'readonly', WebAssembly: 'readonly',
  innerWidth: 'readonly', innerHeight: 'readonly',
};
// The page runs in a browser, with its windows' globals.
const node = { require: 'readonly', module: 'writable', process: 'readonly', __dirname: 'readonly', console: 'readonly', setTimeout: 'readonly', Buffer: 'readonly' };

module.exports = [
  js.configs.recommended,
  {
    files: ['src/world/pictures/view/*.js'],
    languageOptions: { ecmaVersion: 2022, sourceType: 'script', globals: browser },
    // The view's scripts run as one script in the page: what each one
    // defines, the next ones use (they say so in a global comment).
    rules: { 'no-unused-vars': ['error', { varsIgnorePattern: '^(readMaze|openNeighbours|wayOut|cellOf|placeFromFragment|fragmentOf|startPlace|walk|headingName|createRenderer|drawMap|EYE_HEIGHT|mazeOf|startOf|distancesFrom|startMaker|makeMaze|addressOf|MADE_SIZES|MADE_LOOPS|placeArrow)$' }] },
  },
  {
    files: ['tests/*.js', 'tests/node/eslint.config.js', 'bench/*.js'],
    languageOptions: { ecmaVersion: 2022, sourceType: 'commonjs', globals: { ...node, ...browser } },
  },
];

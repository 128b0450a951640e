// Test support: starts the machine's Chromium, headless, drawing WebGL in
// software (SwiftShader), through puppeteer-core from tests/node; no
// browser is downloaded. The browser is CHROMIUM, or chromium on the PATH.
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require(path.join(__dirname, 'node', 'node_modules', 'puppeteer-core'));

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on the PATH (apt-get install -y chromium), nor CHROMIUM set');
}

// `extra`: more of Chromium's switches (a benchmark lifts the frame rate's cap).
async function launch(extra = []) {
  const args = [...extra,
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-quic', '--window-size=800,600',
  ];
  // Chromium will not start as root with its sandbox; users are not root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    args,
    defaultViewport: { width: 800, height: 600 },
  });
}

// The tests' own count of cases: check(what, ok, detail) says "ok: ..."
// or "FAILED: ...", and done() the counts, exiting 1 on a failure. With
// STOP_AT_FIRST_FAILURE set (a mutation run wants only a verdict), the
// first failure ends the run.
function cases() {
  let passed = 0;
  let failed = 0;
  function check(what, ok, detail = '') {
    if (ok) {
      passed += 1;
      console.log(`ok: ${what}`);
    } else {
      failed += 1;
      console.log(`FAILED: ${what}${detail ? ` (${detail})` : ''}`);
      if (process.env.STOP_AT_FIRST_FAILURE) process.exit(1);
    }
  }
  function done() {
    console.log(`${passed} passed, ${failed} failed`);
    process.exit(failed === 0 ? 0 : 1);
  }
  return { check, done };
}

// Keys as a user presses them, each waited for until the page has had it:
// a loaded machine can hand an input event to the page after the frames a
// test waits for, so a case would read the page before the key changed it.
// countKeys, before the page is opened, counts the key events the page
// receives (from the start of every document loaded in it).
async function countKeys(page) {
  await page.evaluateOnNewDocument(() => {
    window.keyEventsSeen = 0;
    const seen = () => { window.keyEventsSeen += 1; };
    window.addEventListener('keydown', seen, true);
    window.addEventListener('keyup', seen, true);
  });
}

async function keyEvents(page, how, key, events) {
  const before = await page.evaluate(() => window.keyEventsSeen || 0);
  await page.keyboard[how](key);
  // Polled on a timer: a test may hold the page's animation frames.
  await page.waitForFunction((n, e) => (window.keyEventsSeen || 0) >= n + e, { timeout: 60000, polling: 10 },
    before, events);
}
const press = (page, key) => keyEvents(page, 'press', key, 2);
const keyDown = (page, key) => keyEvents(page, 'down', key, 1);
const keyUp = (page, key) => keyEvents(page, 'up', key, 1);

module.exports = { launch, cases, countKeys, press, keyDown, keyUp };

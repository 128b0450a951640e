// Opens a view page in headless Chromium and prints how many milliseconds
// passed from the start of the navigation to the first frame drawn, and
// the page's size. usage: node view_first_frame.js PAGE.html
'use strict';
const fs = require('fs');
const path = require('path');
const { launch } = require(path.join(__dirname, '..', 'tests', 'browser.js'));

async function main() {
  const page_path = fs.realpathSync(process.argv[2]);
  const browser = await launch();
  try {
    const page = await browser.newPage();
    const started = Date.now();
    await page.goto(`file://${page_path}`, { timeout: 120000 });
    await page.waitForFunction(() => Number(document.documentElement.dataset.frames || 0) >= 1,
      { timeout: 120000, polling: 10 });
    console.log(Date.now() - started);
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});

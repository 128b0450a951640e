// Takes a screenshot of a view page at a place, for the README.
// usage: node view_screenshot.js PAGE.html FRAGMENT OUT.png
'use strict';
const fs = require('fs');
const { launch } = require('./browser.js');

async function main() {
  const [pagePath, fragment, out] = process.argv.slice(2);
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.goto(`file://${fs.realpathSync(pagePath)}${fragment}`);
    await page.waitForFunction(() => Number(document.documentElement.dataset.frames || 0) >= 2,
      { timeout: 60000 });
    await page.screenshot({ path: out });
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});

// The page's maze maker, the WebAssembly module a page of `maze-world
// view` carries, against the program: for each page that `maze-world
// view` wrote of a file that `maze-world make` made, the maker's grid for
// the same size, seed and shape is that page's own, byte for byte: every
// wall, its texture, and the marked one.
//
// usage: node page_maker_test.js PAGE MADE_PAGE COLUMNS ROWS SEED LOOPS BIAS [MADE_PAGE ...]
//   (BIAS "-": the method's own)
'use strict';
const fs = require('fs');

function pageGrid(path) {
  const html = fs.readFileSync(path, 'latin1');
  const json = html.split('<script id="maze" type="application/json">')[1].split('</script>')[0];
  const data = JSON.parse(json);
  return { data, points: Buffer.from(data.walls, 'base64') };
}

async function main() {
  const [pagePath, ...cases] = process.argv.slice(2);
  const html = fs.readFileSync(pagePath, 'latin1');
  const base64 = html.split('<script id="maker" type="application/octet-stream">')[1].split('</script>')[0];
  const { instance } = await WebAssembly.instantiate(Buffer.from(base64, 'base64'), {});
  const { make_maze: makeMaze, memory } = instance.exports;
  let failed = 0;
  for (let i = 0; i < cases.length; i += 6) {
    const [page, columns, rows, seed, loops, bias] = cases.slice(i, i + 6);
    const what = `${columns}x${rows} seed ${seed} loops ${loops} bias ${bias}`;
    const { data, points } = pageGrid(page);
    const at = makeMaze(Number(columns), Number(rows), Number(seed) >>> 0, Number(loops),
      bias === '-' ? -1 : Number(bias));
    const made = at === 0 ? null : new Uint8Array(memory.buffer, at, (Number(columns) + 1) * (Number(rows) + 1));
    const box = data.x0 === 1 && data.z0 === 0 && data.width === Number(columns) + 1 && data.height === Number(rows) + 1;
    const same = made !== null && box && Buffer.compare(Buffer.from(made), points) === 0;
    console.log(`${same ? 'ok' : 'FAILED'}: ${what}: the maker's grid is the page's, wall for wall`);
    if (!same) failed += 1;
  }
  const none = makeMaze(0, 5, 1, 0, -1) === 0 && makeMaze(2001, 5, 1, 0, -1) === 0;
  console.log(`${none ? 'ok' : 'FAILED'}: no maze of 0 columns, nor of 2001`);
  if (!none) failed += 1;
  process.exit(failed === 0 ? 0 : 1);
}
main().catch((error) => {
  console.error(error);
  process.exit(1);
});

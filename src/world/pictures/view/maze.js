// The maze the page was made with: its walls, read from the data that
// maze-world wrote, a byte per grid point, and the way out from any cell.
'use strict';

function readMaze(element) {
  const data = JSON.parse(element.textContent);
  const text = atob(data.walls);
  const points = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) {
    points[i] = text.charCodeAt(i);
  }
  return mazeOf(data, points);
}

// A maze of the page's data's fields and its grid's points, a byte each:
// the wall along x from the point in the low four bits, along z in the
// high four, each its texture plus one.
function mazeOf(data, points) {
  const maze = {
    title: data.title,
    columns: data.columns,
    rows: data.rows,
    exit: data.exit,
    start: data.start,
    facing: data.facing,
    marked: data.marked,
    colours: data.colours,
    textures: data.textures,
    x0: data.x0,
    z0: data.z0,
    width: data.width,
    height: data.height,
    points,
  };
  // The texture of the wall at a place, or -1: along x (1) from (x, z) to
  // (x + 1, z), along z (0) from (x, z) to (x, z + 1).
  maze.wallAt = (orientation, x, z) => {
    const dx = x - maze.x0;
    const dz = z - maze.z0;
    if (dx < 0 || dz < 0 || dx >= maze.width || dz >= maze.height) {
      return -1;
    }
    const p = points[dz * maze.width + dx];
    return (orientation === 1 ? p & 15 : p >> 4) - 1;
  };
  maze.inside = (c, r) => c >= 1 && c <= maze.columns && r >= 0 && r < maze.rows;
  return maze;
}

// Every cell's distance from (c, r), by cell number (r * columns + c - 1).
function distancesFrom(maze, c, r) {
  const columns = maze.columns;
  const number = (cc, rr) => rr * columns + cc - 1;
  const distance = new Int32Array(columns * maze.rows).fill(-1);
  const queue = new Int32Array(columns * maze.rows);
  let head = 0;
  let tail = 0;
  distance[number(c, r)] = 0;
  queue[tail++] = number(c, r);
  while (head < tail) {
    const cell = queue[head++];
    for (const [nc, nr] of openNeighbours(maze, cell % columns + 1, Math.floor(cell / columns))) {
      const n = number(nc, nr);
      if (distance[n] < 0) {
        distance[n] = distance[cell] + 1;
        queue[tail++] = n;
      }
    }
  }
  return distance;
}

// The cell farthest from the exit, and the way it faces along the way
// out, as maze-world starts a page: of cells equally far, the first in
// the text picture's reading order (the highest row, then the highest
// column).
function startOf(maze) {
  const distance = distancesFrom(maze, maze.exit[0], maze.exit[1]);
  let best = -1;
  let start = maze.exit;
  for (let r = maze.rows - 1; r >= 0; r--) {
    for (let c = maze.columns; c >= 1; c--) {
      const d = distance[r * maze.columns + c - 1];
      if (d > best) {
        best = d;
        start = [c, r];
      }
    }
  }
  const way = wayOut(maze, start[0], start[1]);
  if (way.length < 2) return { start, facing: 'n' };
  const [dc, dr] = [way[1][0] - start[0], way[1][1] - start[1]];
  return { start, facing: dc > 0 ? 'w' : dc < 0 ? 'e' : dr > 0 ? 'n' : 's' };
}

// The cells next to (c, r) through an open side.
function openNeighbours(maze, c, r) {
  const next = [];
  if (r + 1 < maze.rows && maze.wallAt(1, c, r + 1) < 0) next.push([c, r + 1]);
  if (r > 0 && maze.wallAt(1, c, r) < 0) next.push([c, r - 1]);
  if (c < maze.columns && maze.wallAt(0, c + 1, r) < 0) next.push([c + 1, r]);
  if (c > 1 && maze.wallAt(0, c, r) < 0) next.push([c - 1, r]);
  return next;
}

// The way from (c, r) to the exit, both ends included, as solve finds it.
function wayOut(maze, c, r) {
  const columns = maze.columns;
  const number = (cc, rr) => rr * columns + cc - 1;
  const distance = distancesFrom(maze, maze.exit[0], maze.exit[1]);
  const way = [[c, r]];
  let at = number(c, r);
  while (distance[at] > 0) {
    const [cc, rr] = [at % columns + 1, Math.floor(at / columns)];
    for (const [nc, nr] of openNeighbours(maze, cc, rr)) {
      if (distance[number(nc, nr)] === distance[at] - 1) {
        at = number(nc, nr);
        way.push([nc, nr]);
        break;
      }
    }
  }
  return way;
}

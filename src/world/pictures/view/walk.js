// The player: where they stand and face, how they walk, turn and meet
// the walls, and the place as the address keeps it, #at=C,R,DIR.
'use strict';

const EYE_HEIGHT = 0.5;
const RADIUS = 0.22;
const WALK_SPEED = 2.5; // cells a second
const TURN_SPEED = 2.2; // radians a second
// Headings: n towards +z (higher rows), s towards -z, w towards +x
// (higher columns), e towards -x.
const HEADINGS = { w: 0, n: Math.PI / 2, e: Math.PI, s: -Math.PI / 2 };

function headingName(angle) {
  const x = Math.cos(angle);
  const z = Math.sin(angle);
  if (Math.abs(x) >= Math.abs(z)) {
    return x >= 0 ? 'w' : 'e';
  }
  return z >= 0 ? 'n' : 's';
}

function cellOf(player) {
  return [Math.floor(player.x), Math.floor(player.z)];
}

// "#at=C,R,DIR" read into a place, or null.
function placeFromFragment(maze, fragment) {
  const found = /^#at=(-?\d+),(-?\d+),([nesw])$/.exec(fragment);
  if (!found) {
    return null;
  }
  const c = Number(found[1]);
  const r = Number(found[2]);
  if (!maze.inside(c, r)) {
    return null;
  }
  return { x: c + 0.5, z: r + 0.5, angle: HEADINGS[found[3]] };
}

function fragmentOf(player) {
  const [c, r] = cellOf(player);
  return `#at=${c},${r},${headingName(player.angle)}`;
}

// The start: the cell farthest from the exit, facing its open side on
// the way out.
function startPlace(maze) {
  const [c, r] = maze.start;
  return { x: c + 0.5, z: r + 0.5, angle: HEADINGS[maze.facing] };
}

// Pushes the player out of every wall near them: each wall a segment on a
// grid line, the player a circle.
function keepOffWalls(maze, player) {
  const [c, r] = cellOf(player);
  for (let pass = 0; pass < 3; pass++) {
    for (let dz = -1; dz <= 1; dz++) {
      for (let dx = -1; dx <= 1; dx++) {
        const x = c + dx;
        const z = r + dz;
        if (maze.wallAt(1, x, z) >= 0) pushOut(player, x, z, x + 1, z);
        if (maze.wallAt(0, x, z) >= 0) pushOut(player, x, z, x, z + 1);
      }
    }
  }
}

function pushOut(player, x1, z1, x2, z2) {
  const sx = x2 - x1;
  const sz = z2 - z1;
  const t = Math.max(0, Math.min(1, ((player.x - x1) * sx + (player.z - z1) * sz) / (sx * sx + sz * sz)));
  const qx = x1 + t * sx;
  const qz = z1 + t * sz;
  const dx = player.x - qx;
  const dz = player.z - qz;
  const d = Math.hypot(dx, dz);
  if (d >= RADIUS) {
    return;
  }
  if (d < 1e-9) {
    // On the wall's line itself: back to the side of the cell's middle.
    player.x = Math.floor(player.x) + 0.5;
    player.z = Math.floor(player.z) + 0.5;
    return;
  }
  player.x = qx + (dx / d) * RADIUS;
  player.z = qz + (dz / d) * RADIUS;
}

// One step of `seconds` with the keys held: turning, then walking in small
// steps, each kept off the walls, so that no wall is passed however slow
// the frames come.
function walk(maze, player, keys, seconds) {
  // Seen from above (the map), a heading's angle grows clockwise: from w
  // (0) to n (a quarter turn). Turning left is counterclockwise.
  let turn = 0;
  if (keys.has('ArrowLeft')) turn -= 1;
  if (keys.has('ArrowRight')) turn += 1;
  player.angle += turn * TURN_SPEED * seconds;
  let forward = 0;
  let aside = 0;
  if (keys.has('ArrowUp') || keys.has('KeyW')) forward += 1;
  if (keys.has('ArrowDown') || keys.has('KeyS')) forward -= 1;
  if (keys.has('KeyA')) aside += 1;
  if (keys.has('KeyD')) aside -= 1;
  if (forward === 0 && aside === 0) {
    return;
  }
  const fx = Math.cos(player.angle);
  const fz = Math.sin(player.angle);
  // To the left of the heading: the opposite of forward x up.
  const lx = fz;
  const lz = -fx;
  let mx = forward * fx + aside * lx;
  let mz = forward * fz + aside * lz;
  const length = Math.hypot(mx, mz);
  mx /= length;
  mz /= length;
  let distance = WALK_SPEED * seconds;
  while (distance > 0) {
    const step = Math.min(distance, 0.05);
    player.x += mx * step;
    player.z += mz * step;
    keepOffWalls(maze, player);
    distance -= step;
  }
  player.x = Math.max(1 + RADIUS, Math.min(maze.columns + 1 - RADIUS, player.x));
  player.z = Math.max(RADIUS, Math.min(maze.rows - RADIUS, player.z));
}

// The map, seen from above as maze-world map draws it (the highest column
// at the left, the highest row at the top): the walls dark, the exit's
// wall red, the way out in magenta, the player a blue arrow. A maze too
// big for the screen shows the part around the player, and what lies
// beyond that window is cut off at its edge: a red arrow at the edge
// points to the exit and says how far it is, and where the way out leaves
// the window a magenta mark shows it; or the whole maze is shown, its
// cells as small as it takes. The canvas keeps its transform in data
// attributes: pixel x = originX + (xMax - x) * scale, pixel y = originY +
// (zMax - z) * scale.
'use strict';
/* global cellOf */

const MAP_MOST_CELLS = 80; // cells a side at most, around the player
const MAP_WALL = '#222222';
const MAP_EXIT = '#d62728';
const MAP_WAY = '#ff00cc';
const MAP_PLAYER = '#0050ff';

// The walls and the exit, drawn once into a layer of their own for a
// maze, a size of the screen and a window of cells, and copied onto the
// map each frame: a frame with the map open costs little more than one
// without it. A maze larger than the window draws it again only when
// the player's cell moves the window.
function wallsLayer(canvas, maze, key, draw) {
  const kept = canvas.mapLayer;
  if (kept && kept.maze === maze && kept.key === key) return kept.layer;
  const layer = kept && kept.layer.width === canvas.width && kept.layer.height === canvas.height
    ? kept.layer : document.createElement('canvas');
  layer.width = canvas.width;
  layer.height = canvas.height;
  draw(layer.getContext('2d'));
  canvas.mapLayer = { maze, key, layer };
  // How many times the walls were drawn, for the tests.
  canvas.dataset.layers = String((Number(canvas.dataset.layers) || 0) + 1);
  return layer;
}

// The exit's cell: inside the marked wall on the border.
function exitCellOf(maze) {
  if (maze.exit) return maze.exit;
  const [o, x, z] = maze.marked;
  return o === 1 ? [x, z === 0 ? 0 : z - 1] : [x === 1 ? 1 : x - 1, z];
}

// `shown`: { whole: the whole maze, not a window; exitAway: the cells
// between the player and the exit, said by the exit's arrow }.
function drawMap(canvas, maze, player, way, shown = {}) {
  // In the screen's own pixels, as the view is drawn.
  const ratio = window.devicePixelRatio || 1;
  const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
  const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
  const g = canvas.getContext('2d');
  // The cells shown: all, or a window around the player.
  const [pc, pr] = cellOf(player);
  const whole = Boolean(shown.whole);
  const spanX = whole ? maze.columns : Math.min(maze.columns, MAP_MOST_CELLS);
  const spanZ = whole ? maze.rows : Math.min(maze.rows, MAP_MOST_CELLS);
  const lowC = Math.max(1, Math.min(maze.columns - spanX + 1, pc - Math.floor(spanX / 2)));
  const lowR = Math.max(0, Math.min(maze.rows - spanZ, pr - Math.floor(spanZ / 2)));
  const xMax = lowC + spanX;
  const zMax = lowR + spanZ;
  // A whole number of pixels a cell; the whole of a large maze takes less.
  const fit = Math.min((width - 40) / spanX, (height - 40) / spanZ);
  const scale = fit >= 1 ? Math.floor(fit) : Math.max(0.05, fit);
  const originX = Math.floor((width - spanX * scale) / 2);
  const originY = Math.floor((height - spanZ * scale) / 2);
  // Everything of the maze is drawn inside the window shown, so that a
  // way out or an exit beyond it stops at its edge.
  // (The walls' strokes, up to a third of a cell wide, are kept whole.)
  const margin = Math.ceil(Math.max(3, scale / 3) / 2) + 1;
  canvas.dataset.margin = margin;
  Object.assign(canvas.dataset, { originX, originY, scale, xMax, zMax, spanX, spanZ });
  const px = (x) => originX + (xMax - x) * scale;
  const py = (z) => originY + (zMax - z) * scale;
  const clip = (c) => {
    c.save();
    c.beginPath();
    c.rect(originX - margin, originY - margin, spanX * scale + 2 * margin, spanZ * scale + 2 * margin);
    c.clip();
  };

  const layer = wallsLayer(canvas, maze, `${width}x${height} ${lowC},${lowR} ${spanX}x${spanZ}`, (w) => {
    // Opaque: the view is not drawn under it.
    w.fillStyle = '#ffffff';
    w.fillRect(0, 0, width, height);
    clip(w);
    // Two pixels at least where cells have room, so that a line lies on
    // whole pixels, not blurred across two.
    w.lineWidth = Math.max(scale >= 6 ? 2 : 1, Math.round(scale / 8));
    w.lineCap = 'square';
    const [mo, mx, mz] = maze.marked;
    w.strokeStyle = MAP_WALL;
    w.beginPath();
    for (let z = lowR; z <= zMax; z++) {
      for (let x = lowC; x <= xMax; x++) {
        if (x < xMax && maze.wallAt(1, x, z) >= 0 && !(mo === 1 && mx === x && mz === z)) {
          w.moveTo(px(x), py(z));
          w.lineTo(px(x + 1), py(z));
        }
        if (z < zMax && maze.wallAt(0, x, z) >= 0 && !(mo === 0 && mx === x && mz === z)) {
          w.moveTo(px(x), py(z));
          w.lineTo(px(x), py(z + 1));
        }
      }
    }
    w.stroke();
    w.strokeStyle = MAP_EXIT;
    w.lineWidth = Math.max(3, Math.round(scale / 3));
    w.beginPath();
    w.moveTo(px(mx), py(mz));
    if (mo === 1) w.lineTo(px(mx + 1), py(mz));
    else w.lineTo(px(mx), py(mz + 1));
    w.stroke();
    w.restore();
  });
  g.clearRect(0, 0, width, height);
  g.drawImage(layer, 0, 0);

  clip(g);
  g.lineCap = 'square';
  if (way) {
    g.strokeStyle = MAP_WAY;
    g.lineWidth = Math.max(2, Math.round(scale / 4));
    g.lineJoin = 'round';
    g.beginPath();
    way.forEach(([c, r], i) => {
      const x = px(c + 0.5);
      const y = py(r + 0.5);
      if (i === 0) g.moveTo(x, y);
      else g.lineTo(x, y);
    });
    g.stroke();
    // Where the way leaves the window: a mark on its edge, half a disc
    // inside it, between the last cell shown and the first beyond.
    const inside = ([c, r]) => c >= lowC && c < xMax && r >= lowR && r < zMax;
    const leaves = [];
    for (let i = 1; i < way.length; i++) {
      if (inside(way[i - 1]) === inside(way[i])) continue;
      const x = px((way[i - 1][0] + way[i][0]) / 2 + 0.5);
      const y = py((way[i - 1][1] + way[i][1]) / 2 + 0.5);
      g.fillStyle = MAP_WAY;
      g.strokeStyle = '#ffffff';
      g.lineWidth = Math.max(1, ratio);
      g.beginPath();
      g.arc(x, y, Math.max(9 * ratio, scale * 0.6), 0, 2 * Math.PI);
      g.fill();
      g.stroke();
      leaves.push(`${Math.round(x)},${Math.round(y)}`);
    }
    canvas.dataset.wayLeaves = leaves.join(' ');
  } else {
    canvas.dataset.wayLeaves = '';
  }

  g.restore();
  drawExitPointer(g, canvas, maze, { lowC, lowR, xMax, zMax, originX, originY, spanX, spanZ, scale, ratio, px, py },
    shown.exitAway);

  if (shown.arrow !== false) {
    const size = arrowSize(scale, ratio);
    drawArrow(g, px(player.x), py(player.z), -Math.cos(player.angle), -Math.sin(player.angle), size);
  }
}

// The player: an arrow in their cell, pointing where they face, at least
// 12 of the screen's points long however small the cells. The map's x
// runs the other way from the maze's, its y too.
function arrowSize(scale, ratio) {
  return Math.max(10 * ratio, scale * 0.4);
}
// An arrow whose tip is `size` ahead of (cx, cy) along (dx, dy), its base
// 0.6 of that behind and `spread` of it to each side.
function drawArrow(g, cx, cy, dx, dy, size, colour = MAP_PLAYER, spread = 0.6) {
  g.fillStyle = colour;
  g.beginPath();
  g.moveTo(cx + dx * size, cy + dy * size);
  g.lineTo(cx - dx * size * 0.6 - dy * size * spread, cy - dy * size * 0.6 + dx * size * spread);
  g.lineTo(cx - dx * size * 0.6 + dy * size * spread, cy - dy * size * 0.6 - dx * size * spread);
  g.closePath();
  g.fill();
}

// The player's arrow as an element of its own over the map, drawn once
// for a size and moved and turned by the browser: as the player walks and
// turns, the map itself stays as it is, drawn again only when the window,
// the way or the exit's distance changes.
function placeArrow(element, canvas, player) {
  const ratio = window.devicePixelRatio || 1;
  const t = canvas.dataset;
  const scale = Number(t.scale);
  const size = arrowSize(scale, ratio);
  const side = Math.ceil(2 * size) + 4;
  if (element.width !== side) {
    element.width = side;
    element.height = side;
    element.style.width = `${side / ratio}px`;
    element.style.height = `${side / ratio}px`;
    drawArrow(element.getContext('2d'), side / 2, side / 2, 1, 0, size);
  }
  // Where the player stands, in the map's pixels, and so in points.
  const x = (Number(t.originX) + (Number(t.xMax) - player.x) * scale) / ratio;
  const y = (Number(t.originY) + (Number(t.zMax) - player.z) * scale) / ratio;
  const turn = Math.atan2(-Math.sin(player.angle), -Math.cos(player.angle));
  element.style.transform = `translate(${(x - side / ratio / 2).toFixed(2)}px, ${(y - side / ratio / 2).toFixed(2)}px) ` +
    `rotate(${turn.toFixed(4)}rad)`;
  element.dataset.at = `${x.toFixed(2)},${y.toFixed(2)}`;
}

// An exit beyond the window: a red arrow just inside its edge, on the line
// from the window's middle towards the exit, and beside it how far the
// exit is. Its place and heading, in the canvas's pixels, are kept in the
// canvas's data, for the tests: "x,y,angle".
function drawExitPointer(g, canvas, maze, w, away) {
  const [ec, er] = exitCellOf(maze);
  const shownHere = ec >= w.lowC && ec < w.xMax && er >= w.lowR && er < w.zMax;
  if (shownHere) {
    canvas.dataset.exitPointer = '';
    return;
  }
  const left = w.originX;
  const top = w.originY;
  const right = w.originX + w.spanX * w.scale;
  const bottom = w.originY + w.spanZ * w.scale;
  const mx = (left + right) / 2;
  const my = (top + bottom) / 2;
  const dx = w.px(ec + 0.5) - mx;
  const dy = w.py(er + 0.5) - my;
  const size = Math.max(16 * w.ratio, w.scale * 0.9);
  const inset = size * 1.3;
  // How far along the line from the middle the edge, less the inset, lies.
  const reach = Math.min(dx === 0 ? Infinity : Math.max(0, (right - left) / 2 - inset) / Math.abs(dx),
    dy === 0 ? Infinity : Math.max(0, (bottom - top) / 2 - inset) / Math.abs(dy));
  const x = mx + dx * reach;
  const y = my + dy * reach;
  const angle = Math.atan2(dy, dx);
  const [ux, uy] = [Math.cos(angle), Math.sin(angle)];
  drawArrow(g, x, y, ux, uy, size, MAP_EXIT, 0.7);
  g.strokeStyle = '#ffffff';
  g.lineWidth = Math.max(1.5, 1.5 * w.ratio);
  g.stroke();
  // The words inside the window, behind the arrow.
  const words = Number.isFinite(away) ? `exit: ${away} ${away === 1 ? 'cell' : 'cells'}` : 'exit';
  g.font = `bold ${Math.round(14 * w.ratio)}px sans-serif`;
  g.textAlign = 'center';
  g.textBaseline = 'middle';
  const half = (Math.abs(ux) * g.measureText(words).width + Math.abs(uy) * 14 * w.ratio) / 2;
  const tx = x - ux * (size * 1.3 + half);
  const ty = y - uy * (size * 1.3 + half);
  g.lineWidth = 4 * w.ratio;
  g.strokeStyle = 'rgba(255, 255, 255, 0.95)';
  g.strokeText(words, tx, ty);
  g.fillStyle = '#7a0f10';
  g.fillText(words, tx, ty);
  canvas.dataset.exitPointer = `${Math.round(x)},${Math.round(y)},${angle.toFixed(4)}`;
  canvas.dataset.exitWords = words;
}

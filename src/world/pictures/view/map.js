// The map, seen from above as maze-world map draws it (the highest column
// at the left, the highest row at the top): the walls dark, the exit's
// wall red, the way out in magenta, the player a blue arrow. A maze too
// big for the screen shows the part around the player, and what lies
// beyond that window is cut off at its edge. The canvas keeps
// its transform in data attributes: pixel x = originX + (xMax - x) * scale,
// pixel y = originY + (zMax - z) * scale.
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

function drawMap(canvas, maze, player, way) {
  // In the screen's own pixels, as the view is drawn.
  const ratio = window.devicePixelRatio || 1;
  const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
  const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
  const g = canvas.getContext('2d');
  // The cells shown: all, or a window around the player.
  const [pc, pr] = cellOf(player);
  const spanX = Math.min(maze.columns, MAP_MOST_CELLS);
  const spanZ = Math.min(maze.rows, MAP_MOST_CELLS);
  const lowC = Math.max(1, Math.min(maze.columns - spanX + 1, pc - Math.floor(spanX / 2)));
  const lowR = Math.max(0, Math.min(maze.rows - spanZ, pr - Math.floor(spanZ / 2)));
  const xMax = lowC + spanX;
  const zMax = lowR + spanZ;
  const scale = Math.max(1, Math.floor(Math.min((width - 40) / spanX, (height - 40) / spanZ)));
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

  const layer = wallsLayer(canvas, maze, `${width}x${height} ${lowC},${lowR}`, (w) => {
    w.fillStyle = 'rgba(255, 255, 255, 0.94)';
    w.fillRect(0, 0, width, height);
    clip(w);
    w.lineWidth = Math.max(1, Math.round(scale / 8));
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
  }

  g.restore();

  // The player: an arrow in their cell, pointing where they face, at
  // least 12 of the screen's points long however small the cells. The
  // map's x runs the other way from the maze's, its y too.
  const cx = px(player.x);
  const cy = py(player.z);
  const size = Math.max(10 * ratio, scale * 0.4);
  const dx = -Math.cos(player.angle);
  const dy = -Math.sin(player.angle);
  g.fillStyle = MAP_PLAYER;
  g.beginPath();
  g.moveTo(cx + dx * size, cy + dy * size);
  g.lineTo(cx - dx * size * 0.6 - dy * size * 0.6, cy - dy * size * 0.6 + dx * size * 0.6);
  g.lineTo(cx - dx * size * 0.6 + dy * size * 0.6, cy - dy * size * 0.6 - dx * size * 0.6);
  g.closePath();
  g.fill();
}

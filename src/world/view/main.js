// The page: reads the maze, places the player (from the address, or at
// the start), and runs the loop that walks and draws as time passes;
// the keys, the mouse, the map, the help and the address.
'use strict';
/* global readMaze, placeFromFragment, startPlace, createRenderer, walk, fragmentOf, cellOf, wayOut, drawMap */

(() => {
  const maze = readMaze(document.getElementById('maze'));
  const scene = document.getElementById('scene');
  const mapCanvas = document.getElementById('map');
  const help = document.getElementById('help');
  const banner = document.getElementById('banner');
  const problem = document.getElementById('problem');

  const player = placeFromFragment(maze, location.hash) || startPlace(maze);
  let showWay = false;
  let way = null;
  let wayFrom = '';
  mapCanvas.hidden = location.hash !== '#map';

  const renderer = createRenderer(scene, maze);
  if (!renderer) {
    problem.textContent = 'This browser cannot draw WebGL: only the map (M) can be shown.';
    problem.hidden = false;
    mapCanvas.hidden = false;
  }

  const keys = new Set();
  const WALK_KEYS = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'KeyW', 'KeyS', 'KeyA', 'KeyD'];
  window.addEventListener('keydown', (event) => {
    if (WALK_KEYS.includes(event.code)) {
      keys.add(event.code);
      event.preventDefault();
    } else if (event.code === 'KeyM') {
      mapCanvas.hidden = !mapCanvas.hidden;
    } else if (event.code === 'KeyP') {
      showWay = !showWay;
      if (showWay) mapCanvas.hidden = false;
    } else if (event.key === '?') {
      help.hidden = !help.hidden;
    } else if (event.key === 'Escape') {
      help.hidden = true;
      mapCanvas.hidden = true;
    }
  });
  window.addEventListener('keyup', (event) => keys.delete(event.code));
  window.addEventListener('blur', () => keys.clear());

  let dragging = null;
  scene.addEventListener('mousedown', (event) => {
    dragging = event.clientX;
  });
  window.addEventListener('mouseup', () => {
    dragging = null;
  });
  window.addEventListener('mousemove', (event) => {
    if (dragging !== null) {
      player.angle -= (event.clientX - dragging) * 0.005;
      dragging = event.clientX;
    }
  });

  let written = '';
  function keepAddress() {
    const fragment = fragmentOf(player);
    if (fragment !== written) {
      history.replaceState(null, '', fragment);
      written = fragment;
    }
  }

  let last = performance.now();
  let frames = 0;
  function frame(now) {
    // Time, not frames, moves the player; a stalled tab does not leap.
    const seconds = Math.min(1, Math.max(0, (now - last) / 1000));
    last = now;
    walk(maze, player, keys, seconds);
    keepAddress();
    const [c, r] = cellOf(player);
    banner.hidden = !(c === maze.exit[0] && r === maze.exit[1]);
    if (renderer) renderer.draw(player);
    if (!mapCanvas.hidden) {
      if (showWay && wayFrom !== `${c},${r}`) {
        way = wayOut(maze, c, r);
        wayFrom = `${c},${r}`;
      }
      drawMap(mapCanvas, maze, player, showWay ? way : null);
    }
    frames += 1;
    document.documentElement.dataset.frames = String(frames);
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
})();

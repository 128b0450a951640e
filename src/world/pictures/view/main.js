// The page: reads the maze, places the player (from the address, or at
// the start), and runs the loop that walks and draws as time passes; the
// keys, the mouse (a drag, or a click that captures it), touch (a drag
// turns, held buttons walk), the map, the help, the address, what is
// said on reaching the way out, and new mazes made in the page.
'use strict';
/* global readMaze, placeFromFragment, startPlace, createRenderer, walk, fragmentOf, cellOf, wayOut, drawMap,
   startMaker, makeMaze, addressOf, MADE_SIZES, MADE_LOOPS, crypto, localStorage, headingName, openNeighbours, distancesFrom,
   MAP_MOST_CELLS, placeArrow */

(() => {
  const fileMaze = readMaze(document.getElementById('maze'));
  let maze = fileMaze;
  const scene = document.getElementById('scene');
  const mapCanvas = document.getElementById('map');
  const help = document.getElementById('help');
  const banner = document.getElementById('banner');
  const summary = document.getElementById('summary');
  const bestLine = document.getElementById('best');
  const bannerNew = document.getElementById('banner-new');
  const said = document.getElementById('said');
  const problem = document.getElementById('problem');
  const walking = document.getElementById('walking');
  const root = document.documentElement;

  const opened = addressOf(location.hash);
  const player = placeFromFragment(maze, opened.at || location.hash) || startPlace(maze);
  let [startC, startR] = cellOf(player);
  let showWay = false;
  let way = null;
  let wayFrom = '';
  mapCanvas.hidden = location.hash !== '#map';

  // The view needs WebGL. Where it cannot draw, for any reason (no
  // context, a failure while setting it up, a context the system takes
  // back), a sentence says so and the map is shown, which needs none.
  function cannotDraw(why) {
    problem.textContent = `This browser cannot draw the view (${why}): the map (M) still shows the maze.`;
    problem.hidden = false;
    mapCanvas.hidden = false;
    root.dataset.view = 'none';
  }
  function startRenderer() {
    try {
      const made = createRenderer(scene, maze);
      if (!made) cannotDraw('no WebGL');
      return made;
    } catch (error) {
      cannotDraw(`WebGL failed: ${error.message}`);
      return null;
    }
  }
  let renderer = startRenderer();
  scene.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();  // so that it may be given back
    renderer = null;
    cannotDraw('WebGL was lost');
  });
  scene.addEventListener('webglcontextrestored', () => {
    renderer = startRenderer();
    if (renderer) {
      problem.hidden = true;
      delete root.dataset.view;
    }
  });

  function toggleMap() {
    mapCanvas.hidden = !mapCanvas.hidden;
  }
  // The whole maze on the map, for one larger than the map's window; its
  // button shows while the map does, for such a maze.
  let wholeMap = false;
  const wholeButton = document.getElementById('whole-button');
  function toggleWhole() {
    if (maze.columns <= MAP_MOST_CELLS && maze.rows <= MAP_MOST_CELLS) return;
    wholeMap = mapCanvas.hidden ? true : !wholeMap;
    mapCanvas.hidden = false;
  }
  function toggleWay() {
    showWay = !showWay;
    if (showWay) mapCanvas.hidden = false;
  }
  // Help closes with its close button, a tap or click outside it, and
  // Escape; while more of it is below, its foot says so.
  function markMore() {
    const more = help.scrollTop + help.clientHeight < help.scrollHeight - 2;
    help.dataset.more = more ? 'yes' : 'no';
  }
  function toggleHelp() {
    help.hidden = !help.hidden;
    if (!help.hidden) markMore();
  }
  help.addEventListener('scroll', markMore);
  window.addEventListener('resize', () => { if (!help.hidden) markMore(); });
  document.getElementById('help-close').addEventListener('click', () => { help.hidden = true; });
  document.addEventListener('pointerdown', (event) => {
    if (!help.hidden && !help.contains(event.target) && !event.target.closest('#buttons')) help.hidden = true;
  }, true);

  const keys = new Set();
  const WALK_KEYS = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'KeyW', 'KeyS', 'KeyA', 'KeyD'];
  window.addEventListener('keydown', (event) => {
    // Keys typed into the new maze's form are the form's.
    if (event.target && event.target.closest && event.target.closest('#new') && !newPanel.hidden) {
      if (event.key === 'Escape') closeNew();
      return;
    }
    if (WALK_KEYS.includes(event.code)) {
      keys.add(event.code);
      event.preventDefault();
    } else if (event.code === 'KeyM') {
      toggleMap();
    } else if (event.code === 'KeyP') {
      toggleWay();
    } else if (event.code === 'KeyO') {
      toggleWhole();
    } else if (event.key === '?') {
      toggleHelp();
    } else if (event.code === 'KeyN') {
      // Not typed into the seed field it opens.
      event.preventDefault();
      toggleNew();
    } else if (event.key === 'Escape') {
      help.hidden = true;
      closeNew();
      mapCanvas.hidden = true;
      if (document.pointerLockElement === scene) document.exitPointerLock();
    }
  });
  window.addEventListener('keyup', (event) => keys.delete(event.code));
  window.addEventListener('blur', () => keys.clear());

  // The buttons: a tap each. Held, the walking buttons walk as the keys do.
  document.getElementById('map-button').addEventListener('click', toggleMap);
  document.getElementById('way-button').addEventListener('click', toggleWay);
  wholeButton.addEventListener('click', toggleWhole);
  document.getElementById('help-button').addEventListener('click', toggleHelp);
  for (const [id, key] of [['forward', 'ArrowUp'], ['back', 'ArrowDown']]) {
    const button = document.getElementById(id);
    const stop = () => keys.delete(key);
    button.addEventListener('pointerdown', (event) => {
      keys.add(key);
      button.setPointerCapture(event.pointerId);
      event.preventDefault();
    });
    for (const end of ['pointerup', 'pointercancel', 'lostpointercapture']) {
      button.addEventListener(end, stop);
    }
    button.addEventListener('contextmenu', (event) => event.preventDefault());
  }
  // The walking buttons show on a touch screen, which has no keys.
  const coarse = window.matchMedia && window.matchMedia('(pointer: coarse)');
  function showWalking() {
    walking.hidden = false;
  }
  if (coarse && coarse.matches) showWalking();
  window.addEventListener('touchstart', showWalking, { once: true, passive: true });

  // A drag turns: with the mouse by the pixel, with a finger half a turn
  // across the screen's width, so that a thumb turns a corner in one
  // short drag. A click without a drag captures the mouse, which then
  // turns the view as it moves, as in games, until Escape.
  let drag = null;
  const TURN_A_PIXEL = 0.005;
  scene.addEventListener('pointerdown', (event) => {
    if (document.pointerLockElement === scene) return;
    drag = { id: event.pointerId, x: event.clientX, from: event.clientX, touch: event.pointerType !== 'mouse' };
    scene.setPointerCapture(event.pointerId);
  });
  scene.addEventListener('pointermove', (event) => {
    if (document.pointerLockElement === scene) {
      player.angle += event.movementX * TURN_A_PIXEL;
      return;
    }
    if (!drag || event.pointerId !== drag.id) return;
    const dx = event.clientX - drag.x;
    drag.x = event.clientX;
    player.angle -= drag.touch ? (dx / Math.max(1, scene.clientWidth)) * Math.PI : dx * TURN_A_PIXEL;
  });
  function endDrag(event) {
    if (!drag || event.pointerId !== drag.id) return;
    const click = !drag.touch && Math.abs(event.clientX - drag.from) < 3;
    drag = null;
    if (click && event.type === 'pointerup' && scene.requestPointerLock) {
      // A browser that refuses (no user gesture, a frame) just keeps dragging.
      try {
        Promise.resolve(scene.requestPointerLock()).catch(() => {});
      } catch {
        // Older browsers throw rather than reject.
      }
    }
  }
  scene.addEventListener('pointerup', endDrag);
  scene.addEventListener('pointercancel', endDrag);
  document.addEventListener('pointerlockchange', () => {
    root.dataset.pointerLocked = String(document.pointerLockElement === scene);
  });

  let written = '';
  // An address set while the page is open moves the player there, as
  // one the page was opened with does; the next step writes it anew.
  window.addEventListener('hashchange', () => {
    if (location.hash === '#map') {
      mapCanvas.hidden = false;
      return;
    }
    const asked = addressOf(location.hash);
    if (asked.seed !== null && asked.size && !isShown(asked)) {
      makeAndShow(asked.size, asked.seed, asked.at, asked.loops);
      return;
    }
    const place = placeFromFragment(maze, asked.at || location.hash);
    if (!place) return;
    player.x = place.x;
    player.z = place.z;
    player.angle = place.angle;
    written = location.hash;
  });
  // A made maze's address names its seed, size and loops, so that a link
  // opens it again; the file's own maze's, its place alone.
  function addressPrefix() {
    if (maze.seed === undefined) return '#';
    return `#seed=${maze.seed}&size=${maze.columns}x${maze.rows}&${maze.loops > 0 ? `loops=${maze.loops}&` : ''}`;
  }
  function isShown(asked) {
    return maze.seed === asked.seed && maze.columns === asked.size[0] && maze.rows === asked.size[1] &&
      (maze.loops || 0) === asked.loops;
  }
  function keepAddress() {
    const fragment = addressPrefix() + fragmentOf(player).slice(1);
    if (fragment !== written) {
      history.replaceState(null, '', fragment);
      written = fragment;
    }
  }

  // The walk so far: from the first step, how long and how far.
  let walkedSince = null;
  let walked = 0;
  let arrived = false;
  function sayArrival(now) {
    const seconds = walkedSince === null ? 0 : (now - walkedSince) / 1000;
    const whole = Math.round(seconds);
    const time = whole >= 60 ? `${Math.floor(whole / 60)} min ${whole % 60} s` : `${seconds.toFixed(1)} s`;
    const shortest = wayOut(maze, startC, startR).length;
    summary.textContent = `In ${time} you walked ${walked.toFixed(1)} cells; ` +
      `the shortest way from where you began is ${shortest} ${shortest === 1 ? 'cell' : 'cells'}.`;
    root.dataset.walked = walked.toFixed(3);
    root.dataset.shortest = String(shortest);
    // The best time for this maze, kept by the browser for this page.
    const key = `maze-world best: ${maze.seed === undefined ? maze.title : maze.seed} ${maze.columns}x${maze.rows}` +
      (maze.loops > 0 ? ` loops ${maze.loops}` : '');
    let best = null;
    try {
      const kept = Number(localStorage.getItem(key));
      best = kept > 0 ? Math.min(kept, seconds) : seconds;
      if (walkedSince !== null) localStorage.setItem(key, String(best));
    } catch {
      // A browser that keeps nothing for a page from a file: no best.
    }
    bestLine.textContent = best !== null && walkedSince !== null
      ? (best === seconds ? 'Your best time for this maze.' : `Your best for this maze: ${best.toFixed(1)} s.`) : '';
    root.dataset.best = best !== null ? best.toFixed(3) : '';
    bannerNew.hidden = !maker;
  }

  // New mazes: the maker, once its module is in, behind N and its button.
  const newPanel = document.getElementById('new');
  const newSize = document.getElementById('new-size');
  const newSeed = document.getElementById('new-seed');
  const newLoops = document.getElementById('new-loops');
  const newButton = document.getElementById('new-button');
  let maker = null;
  function showMaze(next, place) {
    maze = next;
    document.title = maze.title;
    renderer = startRenderer();
    const at = place || startPlace(maze);
    player.x = at.x;
    player.z = at.z;
    player.angle = at.angle;
    [startC, startR] = cellOf(player);
    walkedSince = null;
    walked = 0;
    arrived = false;
    way = null;
    wayFrom = '';
    written = '';
    keepAddress();
    root.dataset.made = maze.seed === undefined ? ''
      : `${maze.seed} ${maze.columns}x${maze.rows}${maze.loops > 0 ? ` loops ${maze.loops}` : ''}`;
  }
  function makeAndShow(size, seed, at, loops = 0) {
    if (!maker) {
      pending = { size, seed, at, loops };
      return;
    }
    const made = makeMaze(maker, fileMaze, size[0], size[1], seed, loops);
    if (!made) return;
    closeNew();
    showMaze(made, at ? placeFromFragment(made, at) : null);
  }
  let pending = opened.seed !== null && opened.size
    ? { size: opened.size, seed: opened.seed, at: opened.at, loops: opened.loops } : null;
  function randomSeed() {
    const one = new Uint32Array(1);
    crypto.getRandomValues(one);
    return one[0];
  }
  // The form closed, and the keys given back to the walk: a field left
  // focused while hidden would still take them.
  function closeNew() {
    if (newPanel.contains(document.activeElement)) document.activeElement.blur();
    newPanel.hidden = true;
  }
  function toggleNew() {
    if (!maker) return;
    if (!newPanel.hidden) {
      closeNew();
      return;
    }
    newPanel.hidden = false;
    // The maze's own size, and no seed: Enter alone makes a random one.
    newSize.value = `${maze.columns}x${maze.rows}`;
    newLoops.value = String(MADE_LOOPS.some(([share]) => share === maze.loops) ? maze.loops : 0);
    newSeed.value = '';
    newSeed.focus();
  }
  const sizes = [[fileMaze.columns, fileMaze.rows], ...MADE_SIZES.filter(([c, r]) =>
    c !== fileMaze.columns || r !== fileMaze.rows)];
  for (const [c, r] of sizes) {
    const option = document.createElement('option');
    option.value = `${c}x${r}`;
    option.textContent = c === fileMaze.columns && r === fileMaze.rows ? `${c} × ${r}, as the file` : `${c} × ${r}`;
    newSize.append(option);
  }
  for (const [share, words] of MADE_LOOPS) {
    const option = document.createElement('option');
    option.value = String(share);
    option.textContent = words;
    newLoops.append(option);
  }
  newPanel.addEventListener('submit', (event) => {
    event.preventDefault();
    const typed = newSeed.value.trim();
    const seed = /^\d{1,10}$/.test(typed) && Number(typed) <= 4294967295 ? Number(typed) : randomSeed();
    const [c, r] = newSize.value.split('x').map(Number);
    makeAndShow([c, r], seed, null, Number(newLoops.value));
  });
  document.getElementById('new-close').addEventListener('click', closeNew);
  newButton.addEventListener('click', toggleNew);
  bannerNew.addEventListener('click', () => { if (newPanel.hidden) toggleNew(); });

  // What a screen reader says after each step or turn: the cell, the way
  // faced, what is ahead, left and right, and how far the exit is.
  const LEFT_OF = { n: 'w', w: 's', s: 'e', e: 'n' };
  const RIGHT_OF = { n: 'e', e: 's', s: 'w', w: 'n' };
  const STEP = { n: [0, 1], s: [0, -1], w: [1, 0], e: [-1, 0] };
  // How far each cell is from the exit, found once for a maze.
  let toExit = null;
  let toExitOf = null;
  function stepsToExit(c, r) {
    if (toExitOf !== maze) {
      toExit = distancesFrom(maze, maze.exit[0], maze.exit[1]);
      toExitOf = maze;
    }
    return toExit[r * maze.columns + c - 1];
  }
  let lastSaid = '';
  function sayWhere(c, r, facing) {
    const open = openNeighbours(maze, c, r).map(([nc, nr]) => `${nc - c},${nr - r}`);
    const side = (d) => (open.includes(STEP[d].join(',')) ? 'open' : 'wall');
    const away = stepsToExit(c, r);
    const exit = away === 0 ? 'you are in the exit\'s cell' : `the exit is ${away} ${away === 1 ? 'cell' : 'cells'} away`;
    const words = `${c},${r} facing ${facing}: ${side(facing)} ahead, ${side(LEFT_OF[facing])} left, ` +
      `${side(RIGHT_OF[facing])} right; ${exit}`;
    if (words !== lastSaid) {
      said.textContent = words;
      lastSaid = words;
    }
  }
  startMaker(document.getElementById('maker').textContent.trim()).then((made) => {
    maker = made;
    if (!maker) return;
    newButton.hidden = false;
    root.dataset.maker = 'ready';
    if (pending) makeAndShow(pending.size, pending.seed, pending.at, pending.loops);
    pending = null;
  }, () => {});

  let last = performance.now();
  let frames = 0;
  const mapArrow = document.getElementById('map-arrow');
  let mapKey = '';
  let mapOf = null;
  function frame(now) {
    // Time, not frames, moves the player; a stalled tab does not leap.
    const seconds = Math.min(1, Math.max(0, (now - last) / 1000));
    last = now;
    const x = player.x;
    const z = player.z;
    walk(maze, player, keys, seconds);
    const step = Math.hypot(player.x - x, player.z - z);
    // The walk's time starts with its first step, that step's own included.
    if (step > 0 && walkedSince === null) walkedSince = now - seconds * 1000;
    if (!arrived) walked += step;
    keepAddress();
    const [c, r] = cellOf(player);
    const atExit = c === maze.exit[0] && r === maze.exit[1];
    if (atExit && !arrived) {
      arrived = true;
      sayArrival(now);
    }
    banner.hidden = !atExit;
    if (maze.inside(c, r)) sayWhere(c, r, headingName(player.angle));
    // The map covers the whole view: while it is open the view is not
    // drawn, so that a frame with the map costs no more than one without.
    if (renderer && mapCanvas.hidden) renderer.draw(player);
    if (!mapCanvas.hidden) {
      if (showWay && wayFrom !== `${c},${r}`) {
        way = wayOut(maze, c, r);
        wayFrom = `${c},${r}`;
      }
      const away = maze.inside(c, r) ? stepsToExit(c, r) : null;
      // The map drawn again only when what it shows changes; the player's
      // arrow moves over it.
      const key = [c, r, wholeMap, showWay ? wayFrom : '', away, mapCanvas.clientWidth, mapCanvas.clientHeight,
        window.devicePixelRatio].join(' ');
      if (key !== mapKey || mapOf !== maze) {
        drawMap(mapCanvas, maze, player, showWay ? way : null, { whole: wholeMap, exitAway: away, arrow: false });
        mapKey = key;
        mapOf = maze;
      }
      placeArrow(mapArrow, mapCanvas, player);
    }
    mapArrow.hidden = mapCanvas.hidden;
    const large = maze.columns > MAP_MOST_CELLS || maze.rows > MAP_MOST_CELLS;
    wholeButton.hidden = mapCanvas.hidden || !large;
    root.dataset.whole = wholeMap && large ? 'yes' : 'no';
    frames += 1;
    root.dataset.frames = String(frames);
    root.dataset.angle = String(player.angle);
    requestAnimationFrame(frame);
  }
  // The first frame once the walls' images are in: a view that would
  // show flat colours first and then change is not what the maze looks like.
  Promise.resolve(renderer && renderer.ready).then(() => requestAnimationFrame(frame));
})();

// The first-person view in WebGL: the walls near the player, each with
// its texture's image laid on it as the world file's u, v lay it (u along
// the wall from its start, v up it), a light that falls more on the walls
// along x than along z, and a lamp at the player's eye whose light falls
// off with distance, so depth reads; a floor of tiles, the exit's cell lit
// on it, and the sky. Walls are built into buffers a block of cells at a
// time, when first in view, and only the blocks near the player are
// drawn, so a maze of any size draws as fast as a small one.
'use strict';
/* global EYE_HEIGHT */

const BLOCK = 16; // cells a side
const VIEW_BLOCKS = 4; // blocks drawn around the player's own, each way
const SKY = [0.55, 0.72, 0.88];
const FLOOR = [0.46, 0.44, 0.40];
const EXIT_FLOOR = [0.98, 0.85, 0.2];
const SHADE_ALONG_X = 1.0;
const SHADE_ALONG_Z = 0.78;
// The blocks around the player's own, nearest first: a near wall drawn
// first hides the far ones behind it before their pixels are shaded,
// which in a large maze is most of what lies ahead.
const NEAREST_FIRST = [];
for (let dz = -VIEW_BLOCKS; dz <= VIEW_BLOCKS; dz++) {
  for (let dx = -VIEW_BLOCKS; dx <= VIEW_BLOCKS; dx++) NEAREST_FIRST.push([dx, dz]);
}
NEAREST_FIRST.sort((a, b) => a[0] * a[0] + a[1] * a[1] - (b[0] * b[0] + b[1] * b[1]));
// The texture numbers the page has images of, in the order of its data.
const TEXTURE_NUMBERS = [0, 1, 2, 3, 4, 9];

// Two programs, the walls' and the floor's, each with no more work a
// pixel than its own: a software renderer pays for every line of a
// shader at every pixel. Positions reach the pixels relative to the eye
// (and its cell), so a screen whose pixels have only medium precision
// still draws the tiles of a maze a thousand cells across; and no uniform
// is declared in both stages, whose precisions may differ.
const WALL_VERTEX = `
attribute vec3 position;
attribute vec2 uv;
attribute float light;
uniform mat4 camera;
uniform vec3 eye;
varying vec2 texturePoint;
varying float shade;
void main() {
  gl_Position = camera * vec4(position, 1.0);
  texturePoint = uv;
  // The lamp's light at the corner, in between taken as the corners'
  // mean: a wall is a cell long, over which the light changes little.
  vec2 d = position.xz - eye.xz;
  shade = light * max(0.3, 1.0 / (1.0 + 0.045 * dot(d, d)));
}`;
const WALL_FRAGMENT = `
precision mediump float;
uniform sampler2D image;
varying vec2 texturePoint;
varying float shade;
void main() {
  gl_FragColor = vec4(texture2D(image, texturePoint).rgb * shade, 1.0);
}`;
const FLOOR_VERTEX = `
attribute vec3 position;
uniform mat4 camera;
uniform vec3 eye;
varying vec2 fromEye;
varying vec2 inCells;
void main() {
  gl_Position = camera * vec4(position, 1.0);
  fromEye = position.xz - eye.xz;
  inCells = position.xz - floor(eye.xz);
}`;
// tiles 1: the floor's tiles, their joints and the cells' two shades; 0:
// one colour (the exit's cell). `parity` is that of the eye's cell.
const FLOOR_FRAGMENT = `
precision mediump float;
uniform vec3 colour;
uniform float tiles;
uniform float parity;
varying vec2 fromEye;
varying vec2 inCells;
void main() {
  // The lamp falls off with the square of the distance, which needs no
  // square root; a joint is a tile's outer 0.04.
  float lamp = max(0.3, 1.0 / (1.0 + 0.045 * dot(fromEye, fromEye)));
  vec2 at = floor(inCells);
  float tile = mod(at.x + at.y + parity, 2.0);
  vec2 fromMiddle = abs(inCells - at - 0.5);
  float edge = step(max(fromMiddle.x, fromMiddle.y), 0.46);
  float pattern = mix(1.0, (0.88 + 0.12 * tile) * (0.8 + 0.2 * edge), tiles);
  gl_FragColor = vec4(colour * (pattern * lamp), 1.0);
}`;

function rgbOf(hex) {
  return [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255);
}

function compile(gl, kind, source) {
  const shader = gl.createShader(kind);
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) {
    throw new Error(gl.getShaderInfoLog(shader));
  }
  return shader;
}

// The largest power of two at most n (and at most 1024): WebGL 1 makes
// the smaller copies of an image that a far wall takes only at such sizes.
function powerOfTwo(n) {
  let p = 1;
  while (p * 2 <= Math.min(n, 1024)) p *= 2;
  return p;
}

// The walls' images in one texture, a slot of `side` pixels square each,
// one above the other (eight slots, so the height is a power of two):
// one texture serves every wall, and a block of walls is one drawing.
// Each image is drawn into its slot at that size; until the images are
// in, each slot holds its texture's colour.
const SLOTS = 8;
function atlasOf(images, colours) {
  const sides = images.filter(Boolean).map((image) => Math.max(image.naturalWidth, image.naturalHeight));
  const side = powerOfTwo(Math.max(1, ...sides));
  const atlas = document.createElement('canvas');
  atlas.width = side;
  atlas.height = side * SLOTS;
  const g = atlas.getContext('2d');
  g.imageSmoothingEnabled = side > 128;
  TEXTURE_NUMBERS.forEach((t, slot) => {
    const [r, gr, b] = colours[t].map((v) => Math.round(v * 255));
    g.fillStyle = `rgb(${r}, ${gr}, ${b})`;
    g.fillRect(0, slot * side, side, side);
    if (images[slot]) g.drawImage(images[slot], 0, slot * side, side, side);
  });
  return atlas;
}

// The atlas into `texture`, its smaller copies made.
function loadAtlas(gl, texture, atlas) {
  gl.bindTexture(gl.TEXTURE_2D, texture);
  // The slots' top rows at the top of the walls, where v is 1.
  gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, true);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, atlas);
  gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
  gl.generateMipmap(gl.TEXTURE_2D);
  // A small image's pixels stay sharp, near and far, and cost the least
  // to draw: one pixel of the one copy nearest the wall's size on the
  // screen, which a software renderer draws about 7 % faster than a
  // blend of two copies and which looks the same. A large one's are
  // blended.
  const small = atlas.width <= 128;
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, small ? gl.NEAREST_MIPMAP_NEAREST : gl.LINEAR_MIPMAP_LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, small ? gl.NEAREST : gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
}

function createRenderer(canvas, maze) {
  const gl = canvas.getContext('webgl', { antialias: false, preserveDrawingBuffer: true });
  if (!gl) {
    return null;
  }
  function link(vertex, fragment) {
    const program = gl.createProgram();
    gl.attachShader(program, compile(gl, gl.VERTEX_SHADER, vertex));
    gl.attachShader(program, compile(gl, gl.FRAGMENT_SHADER, fragment));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
      throw new Error(gl.getProgramInfoLog(program));
    }
    const at = { program };
    for (const name of ['position', 'uv', 'light']) at[name] = gl.getAttribLocation(program, name);
    for (const name of ['camera', 'eye', 'colour', 'tiles', 'parity']) at[name] = gl.getUniformLocation(program, name);
    return at;
  }
  const walls = link(WALL_VERTEX, WALL_FRAGMENT);
  const floor = link(FLOOR_VERTEX, FLOOR_FRAGMENT);
  const colours = maze.colours.map(rgbOf);
  const blocks = new Map();

  // The images, in one texture, their colours until they are in. The
  // view waits for them (`ready`); an image that will not load keeps its
  // colour.
  const texture = gl.createTexture();
  loadAtlas(gl, texture, atlasOf([], colours));
  const images = [];
  const ready = Promise.all((maze.textures || []).map((data, i) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    return image.decode().then(() => { images[i] = image; }, () => {});
  })).then(() => loadAtlas(gl, texture, atlasOf(images, colours)));
  const slotOf = (t) => Math.max(0, TEXTURE_NUMBERS.indexOf(t));

  // Six corners a square, each x, y, z, u, v and its light. The corners
  // in the order the file has a wall's: foot of start, foot of end, top
  // of end, top of start; u and v as the file has them, v placed in its
  // texture's slot a little in from the slot's edges, so that no slot's
  // pixels run into the next one's.
  const inset = 1 / 128;
  function square(out, corners, shade, slot) {
    const uvs = [[0, 0], [1, 0], [1, 1], [0, 1]];
    for (const i of [0, 1, 2, 0, 2, 3]) {
      const v = inset + uvs[i][1] * (1 - 2 * inset);
      out.push(corners[i][0], corners[i][1], corners[i][2], uvs[i][0], (SLOTS - 1 - slot + v) / SLOTS, shade);
    }
  }

  function buildBlock(bx, bz) {
    const out = [];
    const x0 = 1 + bx * BLOCK;
    const z0 = bz * BLOCK;
    for (let z = z0; z < z0 + BLOCK; z++) {
      for (let x = x0; x < x0 + BLOCK; x++) {
        const alongX = maze.wallAt(1, x, z);
        if (alongX >= 0) {
          square(out, [[x, 0, z], [x + 1, 0, z], [x + 1, 1, z], [x, 1, z]], SHADE_ALONG_X, slotOf(alongX));
        }
        const alongZ = maze.wallAt(0, x, z);
        if (alongZ >= 0) {
          // From its start at z + 1 down to z, as the file writes it.
          square(out, [[x, 0, z + 1], [x, 0, z], [x, 1, z], [x, 1, z + 1]], SHADE_ALONG_Z, slotOf(alongZ));
        }
      }
    }
    const buffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(out), gl.STATIC_DRAW);
    return { buffer, count: out.length / 6 };
  }

  // The floor under the blocks in view, and the exit's cell on it.
  const ground = gl.createBuffer();
  function groundAround(cx, cz) {
    const out = [];
    const reach = (VIEW_BLOCKS + 1) * BLOCK;
    const lx = Math.max(1, cx - reach);
    const hx = Math.min(maze.columns + 1, cx + reach);
    const lz = Math.max(0, cz - reach);
    const hz = Math.min(maze.rows, cz + reach);
    square(out, [[lx, 0, lz], [hx, 0, lz], [hx, 0, hz], [lx, 0, hz]], 1, 0);
    const [ex, ez] = maze.exit;
    const y = 0.002;
    square(out, [[ex, y, ez], [ex + 1, y, ez], [ex + 1, y, ez + 1], [ex, y, ez + 1]], 1, 0);
    gl.bindBuffer(gl.ARRAY_BUFFER, ground);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(out), gl.DYNAMIC_DRAW);
  }

  // A buffer's corners for a program: x, y, z, u, v and the light, as far
  // as the program takes them.
  function bindBuffer(buffer, p) {
    gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
    for (const [at, size, offset] of [[p.position, 3, 0], [p.uv, 2, 12], [p.light, 1, 20]]) {
      if (at < 0) continue;
      gl.enableVertexAttribArray(at);
      gl.vertexAttribPointer(at, size, gl.FLOAT, false, 24, offset);
    }
  }

  function draw(player) {
    // The drawing follows the window and the screen's pixels, sharp on a
    // phone and again after it is turned.
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    gl.viewport(0, 0, width, height);
    gl.clearColor(SKY[0], SKY[1], SKY[2], 1);
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    gl.enable(gl.DEPTH_TEST);
    const matrix = cameraMatrix(player, width / height);
    const cx = Math.floor(player.x);
    const cz = Math.floor(player.z);
    const pbx = Math.floor((cx - 1) / BLOCK);
    const pbz = Math.floor(cz / BLOCK);
    const lastX = Math.floor(maze.columns / BLOCK);
    const lastZ = Math.floor(maze.rows / BLOCK);

    // The walls first: the floor drawn after them is not shaded where
    // they hide it.
    gl.useProgram(walls.program);
    gl.uniformMatrix4fv(walls.camera, false, matrix);
    gl.uniform3f(walls.eye, player.x, EYE_HEIGHT, player.z);
    gl.activeTexture(gl.TEXTURE0);
    gl.bindTexture(gl.TEXTURE_2D, texture);
    for (const [dx, dz] of NEAREST_FIRST) {
      const bx = pbx + dx;
      const bz = pbz + dz;
      if (bx < 0 || bz < 0 || bx > lastX || bz > lastZ) continue;
      const key = bz * (lastX + 1) + bx;
      let block = blocks.get(key);
      if (!block) {
        block = buildBlock(bx, bz);
        blocks.set(key, block);
      }
      if (block.count > 0) {
        bindBuffer(block.buffer, walls);
        gl.drawArrays(gl.TRIANGLES, 0, block.count);
      }
    }

    gl.useProgram(floor.program);
    gl.uniformMatrix4fv(floor.camera, false, matrix);
    gl.uniform3f(floor.eye, player.x, EYE_HEIGHT, player.z);
    gl.uniform1f(floor.parity, (((cx + cz) % 2) + 2) % 2);
    groundAround(cx, cz);
    bindBuffer(ground, floor);
    gl.uniform1f(floor.tiles, 1);
    gl.uniform3fv(floor.colour, FLOOR);
    gl.drawArrays(gl.TRIANGLES, 0, 6);
    gl.uniform1f(floor.tiles, 0);
    gl.uniform3fv(floor.colour, EXIT_FLOOR);
    gl.drawArrays(gl.TRIANGLES, 6, 6);
  }
  return { draw, ready };
}

// The view's half-width and half-height as tangents: 70 degrees high, but
// never less than 70 degrees across, so that an upright phone still sees
// the side walls of a corridor (its height follows the screen's shape).
function viewTangents(aspect) {
  const least = Math.tan((35 * Math.PI) / 180);
  const across = Math.max(least * aspect, least);
  return [across, across / aspect];
}

// Perspective times a camera at the player's eye, looking along their
// heading, y up.
function cameraMatrix(player, aspect) {
  const near = 0.05;
  const far = 400;
  const [across, high] = viewTangents(aspect);
  const projection = [
    1 / across, 0, 0, 0,
    0, 1 / high, 0, 0,
    0, 0, (far + near) / (near - far), -1,
    0, 0, (2 * far * near) / (near - far), 0,
  ];
  // The view: forward, right and up as the camera's axes.
  const fx = Math.cos(player.angle);
  const fz = Math.sin(player.angle);
  const rx = -fz;
  const rz = fx;
  const ex = player.x;
  const ey = EYE_HEIGHT;
  const ez = player.z;
  const view = [
    rx, 0, -fx, 0,
    0, 1, 0, 0,
    rz, 0, -fz, 0,
    -(rx * ex + rz * ez), -ey, fx * ex + fz * ez, 1,
  ];
  return multiply(projection, view);
}

// a times b, both column-major 4 x 4.
function multiply(a, b) {
  const out = new Float32Array(16);
  for (let col = 0; col < 4; col++) {
    for (let row = 0; row < 4; row++) {
      let sum = 0;
      for (let k = 0; k < 4; k++) {
        sum += a[k * 4 + row] * b[col * 4 + k];
      }
      out[col * 4 + row] = sum;
    }
  }
  return out;
}

// The first-person view in WebGL: the walls near the player, each with
// its texture's image laid on it as the world file's u, v lay it (u along
// the wall from its start, v up it), a light that falls more on the walls
// along x than along z, and a lamp at the player's eye whose light falls
// off with distance, so depth reads; a floor of tiles, the exit's cell lit
// on it, and the sky. Walls are built into buffers a block of cells at a
// time, when first in view, sorted by texture, and only the blocks near
// the player are drawn, so a maze of any size draws as fast as a small
// one.
'use strict';
/* global EYE_HEIGHT */

const BLOCK = 16; // cells a side
const VIEW_BLOCKS = 4; // blocks drawn around the player's own, each way
const SKY = [0.55, 0.72, 0.88];
const FLOOR = [0.46, 0.44, 0.40];
const EXIT_FLOOR = [0.98, 0.85, 0.2];
const SHADE_ALONG_X = 1.0;
const SHADE_ALONG_Z = 0.78;
// The texture numbers the page has images of, in the order of its data.
const TEXTURE_NUMBERS = [0, 1, 2, 3, 4, 9];

const VERTEX_SHADER = `
attribute vec3 position;
attribute vec2 uv;
attribute float light;
uniform mat4 camera;
uniform vec3 eye;
varying vec2 texturePoint;
varying float shade;
varying vec3 fromEye;
void main() {
  gl_Position = camera * vec4(position, 1.0);
  texturePoint = uv;
  shade = light;
  fromEye = position - eye;
}`;
// mode 0: a wall, its image; 1: the floor, tiles of its colour; 2: a
// patch of flat colour (the exit's cell).
const FRAGMENT_SHADER = `
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D image;
uniform int mode;
uniform vec3 colour;
uniform vec3 eye;
varying vec2 texturePoint;
varying float shade;
varying vec3 fromEye;
void main() {
  float d = length(fromEye.xz);
  float lamp = max(0.3, 1.0 / (1.0 + 0.045 * d * d));
  vec3 c;
  if (mode == 0) {
    c = texture2D(image, texturePoint).rgb * shade;
  } else if (mode == 1) {
    vec2 at = floor(fromEye.xz + eye.xz);
    float tile = mod(at.x + at.y, 2.0);
    vec2 inTile = fract(fromEye.xz + eye.xz);
    float edge = step(0.04, min(min(inTile.x, inTile.y), min(1.0 - inTile.x, 1.0 - inTile.y)));
    c = colour * (0.88 + 0.12 * tile) * (0.8 + 0.2 * edge);
  } else {
    c = colour;
  }
  gl_FragColor = vec4(c * lamp, 1.0);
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

// A texture of one pixel of `rgb`, which stands until the image is in.
function flatTexture(gl, rgb) {
  const texture = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, texture);
  const pixel = new Uint8Array([...rgb.map((v) => Math.round(v * 255)), 255]);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  return texture;
}

// The image into `texture`, at a power of two a side, its smaller copies
// made; a small image's pixels stay sharp near it.
function loadImage(gl, texture, image) {
  const width = powerOfTwo(image.naturalWidth);
  const height = powerOfTwo(image.naturalHeight);
  let source = image;
  if (width !== image.naturalWidth || height !== image.naturalHeight) {
    source = document.createElement('canvas');
    source.width = width;
    source.height = height;
    source.getContext('2d').drawImage(image, 0, 0, width, height);
  }
  gl.bindTexture(gl.TEXTURE_2D, texture);
  // The image's top row at the top of the wall, where v is 1.
  gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, true);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
  gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
  gl.generateMipmap(gl.TEXTURE_2D);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR_MIPMAP_LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, width <= 128 ? gl.NEAREST : gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
}

function createRenderer(canvas, maze) {
  const gl = canvas.getContext('webgl', { antialias: false, preserveDrawingBuffer: true });
  if (!gl) {
    return null;
  }
  const program = gl.createProgram();
  gl.attachShader(program, compile(gl, gl.VERTEX_SHADER, VERTEX_SHADER));
  gl.attachShader(program, compile(gl, gl.FRAGMENT_SHADER, FRAGMENT_SHADER));
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
    throw new Error(gl.getProgramInfoLog(program));
  }
  const position = gl.getAttribLocation(program, 'position');
  const uv = gl.getAttribLocation(program, 'uv');
  const light = gl.getAttribLocation(program, 'light');
  const camera = gl.getUniformLocation(program, 'camera');
  const eye = gl.getUniformLocation(program, 'eye');
  const mode = gl.getUniformLocation(program, 'mode');
  const colour = gl.getUniformLocation(program, 'colour');
  const colours = maze.colours.map(rgbOf);
  const blocks = new Map();

  // Each texture number's image; its colour until the image is in. The
  // view waits for them (`ready`); an image that will not load keeps its
  // colour.
  const textures = TEXTURE_NUMBERS.map((t) => flatTexture(gl, colours[t]));
  const ready = Promise.all((maze.textures || []).map((data, i) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    return image.decode().then(() => loadImage(gl, textures[i], image), () => {});
  }));
  const textureOf = (t) => Math.max(0, TEXTURE_NUMBERS.indexOf(t));

  // Six corners a square, each x, y, z, u, v and its light. The corners
  // in the order the file has a wall's: foot of start, foot of end, top
  // of end, top of start.
  function square(out, corners, shade) {
    const uvs = [[0, 0], [1, 0], [1, 1], [0, 1]];
    for (const i of [0, 1, 2, 0, 2, 3]) {
      out.push(corners[i][0], corners[i][1], corners[i][2], uvs[i][0], uvs[i][1], shade);
    }
  }

  function buildBlock(bx, bz) {
    const byTexture = TEXTURE_NUMBERS.map(() => []);
    const x0 = 1 + bx * BLOCK;
    const z0 = bz * BLOCK;
    for (let z = z0; z < z0 + BLOCK; z++) {
      for (let x = x0; x < x0 + BLOCK; x++) {
        const alongX = maze.wallAt(1, x, z);
        if (alongX >= 0) {
          square(byTexture[textureOf(alongX)], [[x, 0, z], [x + 1, 0, z], [x + 1, 1, z], [x, 1, z]], SHADE_ALONG_X);
        }
        const alongZ = maze.wallAt(0, x, z);
        if (alongZ >= 0) {
          // From its start at z + 1 down to z, as the file writes it.
          square(byTexture[textureOf(alongZ)], [[x, 0, z + 1], [x, 0, z], [x, 1, z], [x, 1, z + 1]], SHADE_ALONG_Z);
        }
      }
    }
    const ranges = [];
    let first = 0;
    for (const part of byTexture) {
      ranges.push([first, part.length / 6]);
      first += part.length / 6;
    }
    const buffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(byTexture.flat()), gl.STATIC_DRAW);
    return { buffer, ranges, count: first };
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
    square(out, [[lx, 0, lz], [hx, 0, lz], [hx, 0, hz], [lx, 0, hz]], 1);
    const [ex, ez] = maze.exit;
    const y = 0.002;
    square(out, [[ex, y, ez], [ex + 1, y, ez], [ex + 1, y, ez + 1], [ex, y, ez + 1]], 1);
    gl.bindBuffer(gl.ARRAY_BUFFER, ground);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(out), gl.DYNAMIC_DRAW);
  }

  function bindBuffer(buffer) {
    gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
    gl.enableVertexAttribArray(position);
    gl.vertexAttribPointer(position, 3, gl.FLOAT, false, 24, 0);
    gl.enableVertexAttribArray(uv);
    gl.vertexAttribPointer(uv, 2, gl.FLOAT, false, 24, 12);
    gl.enableVertexAttribArray(light);
    gl.vertexAttribPointer(light, 1, gl.FLOAT, false, 24, 20);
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
    gl.useProgram(program);
    gl.uniformMatrix4fv(camera, false, cameraMatrix(player, width / height));
    gl.uniform3f(eye, player.x, EYE_HEIGHT, player.z);
    const cx = Math.floor(player.x);
    const cz = Math.floor(player.z);
    groundAround(cx, cz);
    bindBuffer(ground);
    gl.uniform1i(mode, 1);
    gl.uniform3fv(colour, FLOOR);
    gl.drawArrays(gl.TRIANGLES, 0, 6);
    gl.uniform1i(mode, 2);
    gl.uniform3fv(colour, EXIT_FLOOR);
    gl.drawArrays(gl.TRIANGLES, 6, 6);

    const pbx = Math.floor((cx - 1) / BLOCK);
    const pbz = Math.floor(cz / BLOCK);
    const lastX = Math.floor(maze.columns / BLOCK);
    const lastZ = Math.floor(maze.rows / BLOCK);
    const near = [];
    for (let bz = Math.max(0, pbz - VIEW_BLOCKS); bz <= Math.min(lastZ, pbz + VIEW_BLOCKS); bz++) {
      for (let bx = Math.max(0, pbx - VIEW_BLOCKS); bx <= Math.min(lastX, pbx + VIEW_BLOCKS); bx++) {
        const key = bz * (lastX + 1) + bx;
        let block = blocks.get(key);
        if (!block) {
          block = buildBlock(bx, bz);
          blocks.set(key, block);
        }
        if (block.count > 0) near.push(block);
      }
    }
    // A texture at a time, each block's walls of it.
    gl.uniform1i(mode, 0);
    gl.activeTexture(gl.TEXTURE0);
    TEXTURE_NUMBERS.forEach((t, i) => {
      gl.bindTexture(gl.TEXTURE_2D, textures[i]);
      for (const block of near) {
        const [first, count] = block.ranges[i];
        if (count === 0) continue;
        bindBuffer(block.buffer);
        gl.drawArrays(gl.TRIANGLES, first, count);
      }
    });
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

// The first-person view in WebGL: the walls near the player, each a
// square of its texture's colour, shaded by a light that falls more on
// the walls along x than along z, so a colour keeps its hue; a floor, the
// exit's cell marked on it, and the sky. Walls are built into buffers a
// block of cells at a time, when first in view, and only the blocks near
// the player are drawn, so a maze of any size draws as fast as a small one.
'use strict';
/* global EYE_HEIGHT */

const BLOCK = 16; // cells a side
const VIEW_BLOCKS = 4; // blocks drawn around the player's own, each way
const SKY = [0.62, 0.78, 0.91];
const FLOOR = [0.42, 0.42, 0.40];
const EXIT_FLOOR = [0.98, 0.85, 0.2];
const SHADE_ALONG_X = 1.0;
const SHADE_ALONG_Z = 0.78;

const VERTEX_SHADER = `
attribute vec3 position;
attribute vec3 colour;
uniform mat4 camera;
varying vec3 shade;
void main() {
  gl_Position = camera * vec4(position, 1.0);
  shade = colour;
}`;
const FRAGMENT_SHADER = `
precision mediump float;
varying vec3 shade;
void main() {
  gl_FragColor = vec4(shade, 1.0);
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
  const colour = gl.getAttribLocation(program, 'colour');
  const camera = gl.getUniformLocation(program, 'camera');
  const colours = maze.colours.map(rgbOf);
  const blocks = new Map();

  // Six corners a square, each x, y, z and r, g, b.
  function square(out, corners, rgb) {
    for (const i of [0, 1, 2, 0, 2, 3]) {
      out.push(corners[i][0], corners[i][1], corners[i][2], rgb[0], rgb[1], rgb[2]);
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
          const rgb = colours[alongX].map((v) => v * SHADE_ALONG_X);
          square(out, [[x, 0, z], [x + 1, 0, z], [x + 1, 1, z], [x, 1, z]], rgb);
        }
        const alongZ = maze.wallAt(0, x, z);
        if (alongZ >= 0) {
          const rgb = colours[alongZ].map((v) => v * SHADE_ALONG_Z);
          square(out, [[x, 0, z], [x, 0, z + 1], [x, 1, z + 1], [x, 1, z]], rgb);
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
    square(out, [[lx, 0, lz], [hx, 0, lz], [hx, 0, hz], [lx, 0, hz]], FLOOR);
    const [ex, ez] = maze.exit;
    const y = 0.002;
    square(out, [[ex, y, ez], [ex + 1, y, ez], [ex + 1, y, ez + 1], [ex, y, ez + 1]], EXIT_FLOOR);
    gl.bindBuffer(gl.ARRAY_BUFFER, ground);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(out), gl.DYNAMIC_DRAW);
    return out.length / 6;
  }

  function drawBuffer(buffer, count) {
    gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
    gl.enableVertexAttribArray(position);
    gl.vertexAttribPointer(position, 3, gl.FLOAT, false, 24, 0);
    gl.enableVertexAttribArray(colour);
    gl.vertexAttribPointer(colour, 3, gl.FLOAT, false, 24, 12);
    gl.drawArrays(gl.TRIANGLES, 0, count);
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
    const cx = Math.floor(player.x);
    const cz = Math.floor(player.z);
    drawBuffer(ground, groundAround(cx, cz));
    const pbx = Math.floor((cx - 1) / BLOCK);
    const pbz = Math.floor(cz / BLOCK);
    const lastX = Math.floor(maze.columns / BLOCK);
    const lastZ = Math.floor(maze.rows / BLOCK);
    for (let bz = Math.max(0, pbz - VIEW_BLOCKS); bz <= Math.min(lastZ, pbz + VIEW_BLOCKS); bz++) {
      for (let bx = Math.max(0, pbx - VIEW_BLOCKS); bx <= Math.min(lastX, pbx + VIEW_BLOCKS); bx++) {
        const key = bz * (lastX + 1) + bx;
        let block = blocks.get(key);
        if (!block) {
          block = buildBlock(bx, bz);
          blocks.set(key, block);
        }
        if (block.count > 0) {
          drawBuffer(block.buffer, block.count);
        }
      }
    }
  }
  return { draw };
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

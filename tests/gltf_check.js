// Test helper: validates a .glb file with the Khronos glTF validator and
// prints what it found: "errors E warnings W infos I triangles T
// materials M", the infos counted but for unused objects (the texture
// coordinates, which no texture uses). With the map's legend (an SVG of
// map --textures) it also reads the model's JSON and says "faithful" when
// every material is double-sided (a wall's two triangles face opposite
// ways) with its texture's colour in glTF's linear values, and every
// index accessor is 32 bits wide, as its buffer holds them; else it says
// what is not, on standard error.
// usage: node gltf_check.js MODEL.glb [LEGEND.svg]   (the validator is
// looked up in tests/node, where the test command installs it)
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require(path.join(__dirname, 'node', 'node_modules', 'gltf-validator'));

const bytes = new Uint8Array(fs.readFileSync(process.argv[2]));

// The model's JSON chunk, read with no help from the validator.
function jsonOf(glb) {
  const view = new DataView(glb.buffer, glb.byteOffset, glb.byteLength);
  const length = view.getUint32(12, true);
  return JSON.parse(Buffer.from(glb.subarray(20, 20 + length)).toString('utf8'));
}

// sRGB to linear, the conversion glTF's colour factors are given in.
function linear(c) {
  const s = c / 255;
  return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
}

function faithful(glb, legendPath) {
  const problems = [];
  const legend = new Map();
  for (const [, t, hex] of fs.readFileSync(legendPath, 'utf8').matchAll(/path\.t(\d) \{ stroke: #([0-9a-f]{6}); \}/g)) {
    legend.set(Number(t), [0, 2, 4].map((k) => parseInt(hex.slice(k, k + 2), 16)));
  }
  const gltf = jsonOf(glb);
  for (const m of gltf.materials) {
    const t = Number(m.name.replace('texture ', ''));
    if (m.doubleSided !== true) problems.push(`${m.name} is not double-sided`);
    const want = legend.get(t).map(linear);
    const got = m.pbrMetallicRoughness.baseColorFactor;
    if (want.some((w, i) => Math.abs(w - got[i]) > 1e-6)) {
      problems.push(`${m.name} has the colour ${got}, not the legend's ${want} in linear values`);
    }
  }
  for (const p of gltf.meshes[0].primitives) {
    const a = gltf.accessors[p.indices];
    const v = gltf.bufferViews[a.bufferView];
    if (a.componentType !== 5125 || v.byteLength !== a.count * 4) {
      problems.push(`the indices of material ${p.material} are of type ${a.componentType} in ` +
                    `${v.byteLength} bytes for ${a.count}: not 32 bits each`);
    }
  }
  // The JSON chunk: 4-byte aligned, padded with spaces, as glTF requires.
  const view = new DataView(glb.buffer, glb.byteOffset, glb.byteLength);
  const jsonLength = view.getUint32(12, true);
  const chunk = glb.subarray(20, 20 + jsonLength);
  const end = chunk.lastIndexOf(0x7d) + 1;  // the text's closing brace
  if (jsonLength % 4 !== 0 || chunk.subarray(end).some((b) => b !== 0x20)) {
    problems.push(`the JSON chunk is ${jsonLength} bytes, padded with ${[...chunk.subarray(end)]}`);
  }
  // The normals, against the triangles' own corners.
  const bin = 20 + jsonLength + 8;
  // A vec3 accessor's values, read through its view's stride.
  const floats = (accessor) => {
    const a = gltf.accessors[accessor];
    const v = gltf.bufferViews[a.bufferView];
    const stride = v.byteStride || 12;
    const values = new Float32Array(a.count * 3);
    for (let i = 0; i < a.count; i++) {
      for (let d = 0; d < 3; d++) {
        values[3 * i + d] = view.getFloat32(bin + (v.byteOffset || 0) + (a.byteOffset || 0) + i * stride + 4 * d, true);
      }
    }
    return values;
  };
  let wrong = 0;
  let triangles = 0;
  const facing = new Set();
  for (const p of gltf.meshes[0].primitives) {
    const position = floats(p.attributes.POSITION);
    const normal = floats(p.attributes.NORMAL);
    const a = gltf.accessors[p.indices];
    const v = gltf.bufferViews[a.bufferView];
    const at = glb.byteOffset + bin + (v.byteOffset || 0) + (a.byteOffset || 0);
    const indices = new Uint32Array(glb.buffer.slice(at, at + a.count * 4));
    for (let i = 0; i < indices.length; i += 3) {
      const [p0, p1, p2] = [0, 1, 2].map((k) => [0, 1, 2].map((d) => position[3 * indices[i + k] + d]));
      const u = [0, 1, 2].map((d) => p1[d] - p0[d]);
      const w = [0, 1, 2].map((d) => p2[d] - p0[d]);
      const n = [u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]];
      const length = Math.hypot(...n);
      triangles += 1;
      for (let k = 0; k < 3; k++) {
        const got = [0, 1, 2].map((d) => normal[3 * indices[i + k] + d]);
        if (got.some((g, d) => Math.abs(g - n[d] / length) > 1e-5)) wrong += 1;
      }
      facing.add(n.map((c) => Math.sign(Math.round(c / length))).join(','));
    }
  }
  if (wrong > 0) problems.push(`${wrong} vertex normals of ${triangles * 3} are not their triangle's`);
  if (!facing.has('1,0,0') && !facing.has('-1,0,0')) problems.push('no triangle faces along x (no wall along z)');
  if (!facing.has('0,0,1') && !facing.has('0,0,-1')) problems.push('no triangle faces along z (no wall along x)');
  for (const p of problems) console.error(p);
  return problems.length === 0;
}

validator.validateBytes(bytes).then((report) => {
  let infos = 0;
  for (const m of report.issues.messages) {
    if (m.severity <= 1) {
      console.error(`${m.severity === 0 ? 'error' : 'warning'}: ${m.code} at ${m.pointer}: ${m.message}`);
    } else if (m.severity === 2 && m.code !== 'UNUSED_OBJECT') {
      console.error(`info: ${m.code} at ${m.pointer}: ${m.message}`);
      infos += 1;
    }
  }
  let line = `errors ${report.issues.numErrors} warnings ${report.issues.numWarnings} infos ${infos} ` +
             `triangles ${report.info.totalTriangleCount} materials ${report.info.materialCount}`;
  if (process.argv[3]) line += faithful(bytes, process.argv[3]) ? ' faithful' : ' unfaithful';
  console.log(line);
}).catch((error) => {
  console.error(error);
  process.exit(1);
});

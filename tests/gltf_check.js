// Test helper: validates a .glb file with the Khronos glTF validator and
// prints what it found: "errors E warnings W infos I triangles T
// materials M", the infos counted but for unused objects. With the
// images an OBJ export of the same file put beside it (PREFIX-T.png for
// texture T) it also reads the model's JSON and says "faithful" when
// every material is double-sided (a wall's two triangles face opposite
// ways) and wears, as its base colour, a PNG image in the file that is
// its texture number's, laid upright (v 0 at the top of a wall, 1 at its
// foot, as glTF counts v from an image's top), and every index accessor
// is 32 bits wide, as its buffer holds them; else it says what is not, on
// standard error.
// usage: node gltf_check.js MODEL.glb [PREFIX]   (the validator is looked
// up in tests/node, where the test command installs it)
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

function faithful(glb, prefix) {
  const problems = [];
  const gltf = jsonOf(glb);
  const binAt = 20 + new DataView(glb.buffer, glb.byteOffset, glb.byteLength).getUint32(12, true) + 8;
  for (const m of gltf.materials) {
    const t = Number(m.name.replace('texture ', ''));
    if (m.doubleSided !== true) problems.push(`${m.name} is not double-sided`);
    const base = m.pbrMetallicRoughness.baseColorTexture;
    const image = base ? gltf.images[gltf.textures[base.index].source] : null;
    if (!image || image.mimeType !== 'image/png') {
      problems.push(`${m.name} wears no PNG image`);
      continue;
    }
    const v = gltf.bufferViews[image.bufferView];
    const bytes = Buffer.from(glb.subarray(binAt + (v.byteOffset || 0), binAt + (v.byteOffset || 0) + v.byteLength));
    if (!bytes.equals(fs.readFileSync(`${prefix}-${t}.png`))) {
      problems.push(`${m.name} wears an image other than texture ${t}'s, ${prefix}-${t}.png`);
    }
  }
  // Every corner's texture point: v 0 at a wall's top, 1 at its foot.
  const view0 = new DataView(glb.buffer, glb.byteOffset, glb.byteLength);
  let fallen = 0;
  for (const p of gltf.meshes[0].primitives) {
    const pa = gltf.accessors[p.attributes.POSITION];
    const ta = gltf.accessors[p.attributes.TEXCOORD_0];
    const pv = gltf.bufferViews[pa.bufferView];
    const tv = gltf.bufferViews[ta.bufferView];
    for (let i = 0; i < pa.count; i++) {
      const y = view0.getFloat32(binAt + (pv.byteOffset || 0) + (pa.byteOffset || 0) + i * (pv.byteStride || 12) + 4, true);
      const tex = view0.getFloat32(binAt + (tv.byteOffset || 0) + (ta.byteOffset || 0) + i * (tv.byteStride || 8) + 4, true);
      if (tex !== 1 - y) fallen += 1;
    }
  }
  if (fallen > 0) problems.push(`${fallen} corners' texture points would stand the image upside down`);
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

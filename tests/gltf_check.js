// Test helper: validates a .glb file with the Khronos glTF validator and
// prints what it found: "errors E warnings W infos I triangles T
// materials M", the infos counted but for unused objects. With the
// images an OBJ export of the same file put beside it (PREFIX-T.png for
// texture T) it also reads the model's JSON and says "faithful" when
// every material is double-sided (a wall's two triangles face opposite
// ways) and wears, as its base colour, a PNG image in the file that is
// its texture number's, laid upright (v 0 at the top of a wall, 1 at its
// foot, as glTF counts v from an image's top), and every index accessor
// is 32 bits wide, as its buffer holds them; and, with FLOOR, when the
// floor is as FLOOR says: "none", no floor; or X0,Z0,X1,Z1, a node
// "floor" of two triangles facing up over that square, its material
// wearing PREFIX-floor.png, repeated two cells a side from the even
// corner at or below the square's, so that a cell's shade is that of its
// x + z. Else it says what is not, on standard error.
// usage: node gltf_check.js MODEL.glb [PREFIX [FLOOR]]   (the validator is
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

function faithful(glb, prefix, floor) {
  const problems = [];
  const gltf = jsonOf(glb);
  const binAt = 20 + new DataView(glb.buffer, glb.byteOffset, glb.byteLength).getUint32(12, true) + 8;
  for (const m of gltf.materials) {
    if (m.name === 'floor') continue;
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
  if (floor !== undefined) problems.push(...floorProblems(glb, gltf, bin, prefix, floor));
  for (const p of problems) console.error(p);
  return problems.length === 0;
}

// What is wrong with the model's floor, against FLOOR.
function floorProblems(glb, gltf, bin, prefix, floor) {
  const nodes = gltf.nodes.filter((n) => n.name === 'floor');
  if (floor === 'none') return nodes.length === 0 ? [] : ['a floor in a model made without one'];
  if (nodes.length !== 1 || !gltf.scenes[gltf.scene].nodes.includes(gltf.nodes.indexOf(nodes[0]))) {
    return [`${nodes.length} floor nodes in the scene, not one`];
  }
  const mesh = gltf.meshes[nodes[0].mesh];
  if (mesh.primitives.length !== 1) return [`the floor has ${mesh.primitives.length} parts, not one`];
  const p = mesh.primitives[0];
  const problems = [];
  const material = gltf.materials[p.material];
  const base = material.pbrMetallicRoughness.baseColorTexture;
  const texture = gltf.textures[base.index];
  const v = gltf.bufferViews[gltf.images[texture.source].bufferView];
  const image = Buffer.from(glb.subarray(bin + (v.byteOffset || 0), bin + (v.byteOffset || 0) + v.byteLength));
  if (material.name !== 'floor' || !image.equals(fs.readFileSync(`${prefix}-floor.png`))) {
    problems.push(`the floor's material ${material.name} wears an image other than ${prefix}-floor.png`);
  }
  const sampler = gltf.samplers[texture.sampler];
  if (sampler.wrapS !== 10497 || sampler.wrapT !== 10497) problems.push('the floor\'s image does not repeat');
  const view = new DataView(glb.buffer, glb.byteOffset, glb.byteLength);
  const read = (accessor, i, d) => {
    const a = gltf.accessors[accessor];
    const bv = gltf.bufferViews[a.bufferView];
    return view.getFloat32(bin + (bv.byteOffset || 0) + (a.byteOffset || 0) + i * bv.byteStride + 4 * d, true);
  };
  const [x0, z0, x1, z1] = floor.split(',').map(Number);
  const ex = Math.floor(Math.floor(x0) / 2) * 2;
  const ez = Math.floor(Math.floor(z0) / 2) * 2;
  const ia = gltf.accessors[p.indices];
  const iv = gltf.bufferViews[ia.bufferView];
  const at = glb.byteOffset + bin + (iv.byteOffset || 0);
  const indices = new Uint32Array(glb.buffer.slice(at, at + ia.count * 4));
  if (indices.length !== 6) problems.push(`the floor has ${indices.length / 3} triangles, not two`);
  let area = 0;
  for (let i = 0; i + 2 < indices.length; i += 3) {
    const c = [0, 1, 2].map((k) => [0, 1, 2].map((d) => read(p.attributes.POSITION, indices[i + k], d)));
    // Seen from above (y up, z towards the viewer), counter-clockwise.
    const up = (c[1][2] - c[0][2]) * (c[2][0] - c[0][0]) - (c[1][0] - c[0][0]) * (c[2][2] - c[0][2]);
    if (up <= 0) problems.push(`floor triangle ${i / 3} faces down`);
    area += Math.abs(up) / 2;
  }
  if (Math.abs(area - (x1 - x0) * (z1 - z0)) > 1e-6) problems.push(`the floor covers ${area}, not ${(x1 - x0) * (z1 - z0)}`);
  for (let i = 0; i < gltf.accessors[p.attributes.POSITION].count; i++) {
    const [x, y, z] = [0, 1, 2].map((d) => read(p.attributes.POSITION, i, d));
    const n = [0, 1, 2].map((d) => read(p.attributes.NORMAL, i, d));
    const uv = [0, 1].map((d) => read(p.attributes.TEXCOORD_0, i, d));
    if (y !== 0 || (x !== x0 && x !== x1) || (z !== z0 && z !== z1)) problems.push(`a floor corner at ${x},${y},${z}`);
    if (n.join(',') !== '0,1,0') problems.push(`a floor corner's normal ${n}`);
    if (uv[0] !== (x - ex) / 2 || uv[1] !== (z - ez) / 2) problems.push(`the floor's corner ${x},${z} at ${uv} in its image`);
  }
  return problems;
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
  if (process.argv[3]) line += faithful(bytes, process.argv[3], process.argv[4]) ? ' faithful' : ' unfaithful';
  console.log(line);
}).catch((error) => {
  console.error(error);
  process.exit(1);
});

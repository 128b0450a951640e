// Test helper: validates a .glb file with the Khronos glTF validator and
// prints what it found: "errors E warnings W triangles T materials M".
// usage: node gltf_check.js MODEL.glb   (the validator is looked up in
// tests/node, where the test command installs it)
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require(path.join(__dirname, 'node', 'node_modules', 'gltf-validator'));

const bytes = new Uint8Array(fs.readFileSync(process.argv[2]));
validator.validateBytes(bytes).then((report) => {
  for (const m of report.issues.messages) {
    if (m.severity <= 1) {
      console.error(`${m.severity === 0 ? 'error' : 'warning'}: ${m.code} at ${m.pointer}: ${m.message}`);
    }
  }
  console.log(`errors ${report.issues.numErrors} warnings ${report.issues.numWarnings} ` +
              `triangles ${report.info.totalTriangleCount} materials ${report.info.materialCount}`);
}).catch((error) => {
  console.error(error);
  process.exit(1);
});

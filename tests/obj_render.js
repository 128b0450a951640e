// End-to-end test of the OBJ model as a viewer draws it: three.js, with
// its OBJ and MTL loaders and their default materials, which draw only
// the side a face is wound towards, renders the model in headless
// Chromium. Each wall named is looked at square on, from the front and
// from behind, through a camera whose view it fills: every corner of the
// picture must be the wall, not the background, so a wall drawn as one
// triangle, or from one side only, fails. The wall must wear its
// material's image, the one the set holds for its texture number, as the
// world file lays it: the picture is the image,
// upright, seen as it is from the wall's higher side and in a mirror from
// its lower side; it varies, as a texture does and a colour does not.
// The floor, looked down on over two cells by two from an even corner,
// must be its material's image, upright (its tiles and their shades where
// the image has them), and a model made without one must show the
// background there. A .glb model is read with three.js's glTF loader,
// for its floor.
//
// usage: node obj_render.js MODEL.obj|MODEL.glb CASE ...
//   X0,Z0,X1,Z1    a wall by its ends, on the floor: along x (Z0 = Z1) or along z
//   floor:X0,Z0    the floor from X0,Z0 to X0 + 2,Z0 + 2, X0 and Z0 even
//   no-floor:X0,Z0 no floor there
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { launch, cases } = require('./browser.js');

const [model, ...list] = process.argv.slice(2);
const walls = list.filter((c) => !c.includes('floor'));
const floors = list.filter((c) => c.includes('floor'));
const { check, done } = cases();
const three = path.join(__dirname, 'node', 'node_modules', 'three');

// The model's folder and three.js, served on the loopback address only:
// a page from a file may not load modules.
function serve() {
  const roots = { '/three/': three, '/model/': path.dirname(path.resolve(model)) };
  const server = http.createServer((request, response) => {
    const url = decodeURIComponent(request.url.split('?')[0]);
    if (url === '/') {
      response.writeHead(200, { 'content-type': 'text/html' });
      response.end('<!doctype html><html><body style="margin:0"><script type="importmap">' +
        '{"imports":{"three":"/three/build/three.module.js","three/addons/":"/three/examples/jsm/"}}' +
        '</script></body></html>');
      return;
    }
    for (const [prefix, root] of Object.entries(roots)) {
      if (!url.startsWith(prefix)) continue;
      const file = path.join(root, url.slice(prefix.length));
      if (!file.startsWith(root) || !fs.existsSync(file)) break;
      const type = file.endsWith('.js') ? 'text/javascript' : file.endsWith('.png') ? 'image/png' : 'text/plain';
      response.writeHead(200, { 'content-type': type });
      response.end(fs.readFileSync(file));
      return;
    }
    response.writeHead(404);
    response.end();
  });
  return new Promise((ready) => server.listen(0, '127.0.0.1', () => ready(server)));
}

async function main() {
  const server = await serve();
  const browser = await launch();
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    const name = path.basename(model);
    // Renders the model with the camera square on to the wall from one
    // side, and reads the picture's corners and middle.
    const [corners, floorsSeen] = await page.evaluate(async (obj, mtl, list, floorList) => {
      const THREE = await import('three');
      let object;
      if (obj.endsWith('.glb')) {
        const { GLTFLoader } = await import('three/addons/loaders/GLTFLoader.js');
        object = (await new GLTFLoader().loadAsync(`/model/${obj}`)).scene;
      } else {
        const { OBJLoader } = await import('three/addons/loaders/OBJLoader.js');
        const { MTLLoader } = await import('three/addons/loaders/MTLLoader.js');
        const materials = await new MTLLoader().loadAsync(`/model/${mtl}`);
        materials.preload();
        object = await new OBJLoader().setMaterials(materials).loadAsync(`/model/${obj}`);
        // The images load on their own: the pictures are taken once all are in.
        const maps = Object.values(materials.materials).map((m) => m.map).filter(Boolean);
        for (let wait = 0; wait < 200 && !maps.every((m) => m.image && m.image.complete); wait++) {
          await new Promise((done) => setTimeout(done, 50));
        }
      }
      const scene = new THREE.Scene();
      scene.background = new THREE.Color(0x0000ff);
      scene.add(new THREE.AmbientLight(0xffffff, 3));
      scene.add(object);
      const size = 64;
      const renderer = new THREE.WebGLRenderer({ preserveDrawingBuffer: true });
      renderer.setSize(size, size);
      document.body.appendChild(renderer.domElement);
      const found = [];
      // The picture's brightness, a row at a time from the top.
      const brightness = (rgba, top) => {
        const out = [];
        for (let y = 0; y < size; y++) {
          const row = top ? y : size - 1 - y;
          for (let x = 0; x < size; x++) {
            const at = (row * size + x) * 4;
            out.push(rgba[at] * 0.3 + rgba[at + 1] * 0.59 + rgba[at + 2] * 0.11);
          }
        }
        return out;
      };
      const correlation = (a, b) => {
        const mean = (v) => v.reduce((x, y) => x + y, 0) / v.length;
        const ma = mean(a);
        const mb = mean(b);
        let ab = 0;
        let aa = 0;
        let bb = 0;
        a.forEach((v, i) => {
          ab += (v - ma) * (b[i] - mb);
          aa += (v - ma) ** 2;
          bb += (b[i] - mb) ** 2;
        });
        return aa === 0 || bb === 0 ? 0 : ab / Math.sqrt(aa * bb);
      };
      // An image as the picture would show it: `size` a side, turned
      // over left to right (`mirror`) or upside down (`flip`).
      const imageAs = (image, mirror, flip) => {
        const canvas = document.createElement('canvas');
        canvas.width = size;
        canvas.height = size;
        const g = canvas.getContext('2d');
        g.imageSmoothingEnabled = false;
        g.setTransform(mirror ? -1 : 1, 0, 0, flip ? -1 : 1, mirror ? size : 0, flip ? size : 0);
        g.drawImage(image, 0, 0, size, size);
        return brightness(g.getImageData(0, 0, size, size).data, true);
      };
      const raycaster = new THREE.Raycaster();
      // The picture through `camera`, a pixel's colour by its place, and
      // the material of what lies at `point` of the view (-1 to 1 across).
      const shoot = (camera, point) => {
        renderer.render(scene, camera);
        const gl = renderer.getContext();
        const pixels = new Uint8Array(size * size * 4);
        gl.readPixels(0, 0, size, size, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
        const at = (px, py) => Array.from(pixels.slice((py * size + px) * 4, (py * size + px) * 4 + 3));
        raycaster.setFromCamera(new THREE.Vector2(...point), camera);
        const hit = raycaster.intersectObject(object, true)[0];
        let material = hit ? hit.object.material : null;
        if (Array.isArray(material)) material = material[hit.face.materialIndex];
        return { pixels, at, material };
      };
      for (const wall of list) {
        const [x0, z0, x1, z1] = wall.split(',').map(Number);
        const alongX = z0 === z1;
        for (const side of [1, -1]) {
          // A camera a tenth of a cell away, looking at the wall's middle,
          // its view the wall itself: nearer walls than that are behind it.
          const camera = new THREE.OrthographicCamera(-0.5, 0.5, 0.5, -0.5, 0.01, 0.2);
          const mx = (x0 + x1) / 2;
          const mz = (z0 + z1) / 2;
          camera.position.set(alongX ? mx : mx + 0.1 * side, 0.5, alongX ? mz + 0.1 * side : mz);
          camera.lookAt(mx, 0.5, mz);
          const { pixels, at, material } = shoot(camera, [0, 0]);
          // The image the set holds for the material's texture number.
          let image = null;
          if (material && material.map) {
            image = new Image();
            image.src = `/model/${obj.replace(/\.obj$/, '')}-${material.name.replace('texture_', '')}.png`;
            await image.decode();
          }
          const picture = brightness(pixels, false);
          const varies = Math.max(...picture) - Math.min(...picture);
          const looks = image ? {
            name: material.name,
            upright: correlation(picture, imageAs(image, side < 0, false)),
            upsideDown: correlation(picture, imageAs(image, side < 0, true)),
            varies,
          } : null;
          found.push([wall, side, [at(4, 4), at(size - 5, 4), at(4, size - 5), at(size - 5, size - 5),
            at(size / 2, size / 2)], looks]);
        }
      }
      // The floor from above, two cells by two: the camera just over it,
      // the picture's top towards -z, its right towards +x, as the image
      // lies from the even corner.
      const floorsFound = [];
      for (const wanted of floorList) {
        const [kind, at] = wanted.split(':');
        const [x0, z0] = at.split(',').map(Number);
        const camera = new THREE.OrthographicCamera(-1, 1, 1, -1, 0.01, 0.2);
        camera.position.set(x0 + 1, 0.05, z0 + 1);
        camera.up.set(0, 0, -1);
        camera.lookAt(x0 + 1, 0, z0 + 1);
        const { pixels, at: at4, material } = shoot(camera, [0.5, 0.5]);
        const picture = brightness(pixels, false);
        const image = material && material.map ? material.map.image : null;
        floorsFound.push([kind, at, [at4(4, 4), at4(size - 5, 4), at4(4, size - 5), at4(size - 5, size - 5)],
          material ? material.name : null,
          image ? correlation(picture, imageAs(image, false, false)) : null,
          image ? correlation(picture, imageAs(image, false, true)) : null]);
      }
      return [found, floorsFound];
    }, name, name.replace(/\.obj$/, '.mtl'), walls, floors);
    const background = ([r, g, b]) => r < 30 && g < 30 && b > 200;
    for (const [wall, side, seen, looks] of corners) {
      const from = side > 0 ? 'its higher' : 'its lower';
      check(`${name}: the wall ${wall}, seen from ${from} side, drawn whole`,
        seen.every((p) => !background(p)), JSON.stringify(seen));
      check(`${name}: the wall ${wall}, seen from ${from} side, wears its material's image, ` +
            `upright${side > 0 ? '' : ' and mirrored'}`,
      looks !== null && looks.varies > 40 && looks.upright > 0.8 && looks.upright > looks.upsideDown,
      JSON.stringify(looks));
    }
    for (const [kind, at, seen, material, upright, upsideDown] of floorsSeen) {
      if (kind === 'no-floor') {
        check(`${name}: no floor from ${at}, the background seen through`, seen.every(background), JSON.stringify(seen));
        continue;
      }
      check(`${name}: the floor from ${at}, seen from above, covers it, in its material "floor"`,
        seen.every((p) => !background(p)) && material === 'floor', JSON.stringify([seen, material]));
      check(`${name}: the floor from ${at} wears its image upright, a tile a cell`,
        upright > 0.8 && upright > upsideDown, JSON.stringify([upright, upsideDown]));
    }
    check(`${name}: the page logged no error`, errors.length === 0, errors.join(' | '));
  } finally {
    await browser.close();
    server.close();
  }
  done();
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});

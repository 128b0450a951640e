#!/usr/bin/env python3
"""Test helper: checks an OBJ model and its MTL file against the world file
they were made from, with a parser of its own. Every wall of the file must
be in the model, each place on the unit grid once (with the lowest texture
number written there) and every wall off it as it stands, from both
sides: its two triangles as faces, with the file's corners and texture
coordinates in the file's order, and each of them turned (its last two
corners swapped), so that each side of the wall is two faces wound one
way; every face with the normal of its order (the cross product of its
edges from the first corner), and the material of its texture number;
each material white under its image, the PNG file beside the materials
that the model's name and -T.png name for texture T. Under the walls
lies the floor, facing up: two faces of the material "floor", white
under STEM-floor.png, over the walls' corners (or the square given), its
image repeated two cells a side from the even corner at or below the
floor's, so that a cell's shade is that of its x + z. Prints the faces,
vertices (as a reader that joins identical ones per material counts
them) and materials.

usage: model_check.py WORLD_FILE MODEL_OBJ MODEL_MTL [--floor X0,Z0,X1,Z1 | --no-floor]
"""
import collections
import math
import os
import sys


def triangles_of(path):
    """(texture, ((x, y, z, u, v) x 3)) for each triangle of the model the
    file makes: a wall's two triangles, each wall place on the unit grid
    once with the lowest texture written there, walls off the grid all."""
    lines = open(path, 'rb').read().decode('ascii').split('\r\n')
    triangles, texture = [], None
    for i, line in enumerate(lines):
        if line.startswith('& '):
            texture = int(line[2:])
        elif line.startswith('@ '):
            corners = tuple(tuple(float(n) for n in lines[i + k].split()) for k in (1, 2, 3))
            triangles.append((texture, corners))
    places, off_grid = {}, []
    for first in range(0, len(triangles), 2):
        (t, a), (_, b) = triangles[first], triangles[first + 1]
        (x0, _, z0, _, _), (x1, _, z1, _, _) = a[0], a[2]
        if all(n == int(n) for n in (x0, z0, x1, z1)):
            place = (x0 != x1, min(x0, x1), min(z0, z1))
            if place not in places or t < places[place][0]:
                places[place] = (t, a, b)
        else:
            off_grid.append((t, a, b))
    found = []
    for t, a, b in list(places.values()) + off_grid:
        found += [(t, a), (t, b), (t, (a[0], a[2], a[1])), (t, (b[0], b[2], b[1]))]
    return found

def floor_of(square):
    """The floor's two faces over (x0, z0, x1, z1), as a model has them."""
    x0, z0, x1, z1 = square
    ex, ez = (math.floor(x0) // 2) * 2, (math.floor(z0) // 2) * 2
    corner = lambda x, z: (x, 0.0, z, (x - ex) / 2, -(z - ez) / 2)
    return [('floor', (corner(x0, z0), corner(x0, z1), corner(x1, z1)), (0.0, 1.0, 0.0)),
            ('floor', (corner(x0, z0), corner(x1, z1), corner(x1, z0)), (0.0, 1.0, 0.0))]


def normal(corners):
    (ax, ay, az), (bx, by, bz) = [tuple(p[j] - corners[0][j] for j in range(3))
                                  for p in corners[1:]]
    n = (ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx)
    length = sum(c * c for c in n) ** 0.5
    return tuple(round(c / length, 6) + 0.0 for c in n)


def main():
    world, obj, mtl = sys.argv[1:4]
    square = None
    if '--floor' in sys.argv:
        square = tuple(float(n) for n in sys.argv[sys.argv.index('--floor') + 1].split(','))
    v, vt, vn, faces, material = [], [], [], [], None
    for line in open(obj):
        part = line.split()
        if not part:
            continue
        if part[0] == 'v':
            v.append(tuple(float(n) for n in part[1:4]))
        elif part[0] == 'vt':
            vt.append(tuple(float(n) for n in part[1:3]))
        elif part[0] == 'vn':
            vn.append(tuple(float(n) for n in part[1:4]))
        elif part[0] == 'usemtl':
            material = part[1]
        elif part[0] == 'f':
            corners, normals = [], set()
            for ref in part[1:]:
                a, b, c = (int(n) for n in ref.split('/'))
                corners.append(v[a - 1] + vt[b - 1])
                normals.add(tuple(round(n, 6) + 0.0 for n in vn[c - 1]))
            if len(normals) != 1:
                print('a face with corners of different normals:', line.strip())
                return 1
            faces.append((material, tuple(corners), normals.pop()))
    made = triangles_of(world)
    wanted = collections.Counter(('texture_%d' % t, c, normal(c)) for t, c in made)
    if '--no-floor' not in sys.argv and made:
        if square is None:
            xs = [p[0] for _, c in made for p in c]
            zs = [p[2] for _, c in made for p in c]
            square = (min(xs), min(zs), max(xs), max(zs))
        wanted.update(floor_of(square))
    got = collections.Counter(faces)
    if wanted != got:
        missing = list((wanted - got).elements())[:2]
        extra = list((got - wanted).elements())[:2]
        print('the model is not the file\'s triangles: missing %s, extra %s' % (missing, extra))
        return 1
    name, colours, images = None, {}, {}
    for line in open(mtl):
        part = line.split()
        if part and part[0] == 'newmtl':
            name = part[1]
        elif part and part[0] == 'Kd':
            colours[name] = tuple(float(n) for n in part[1:4])
        elif part and part[0] == 'map_Kd':
            images[name] = part[1]
    used = {m for m, _, _ in faces}
    every = {'texture_%d' % t for t in (0, 1, 2, 3, 4, 9)} | {'floor'}
    if set(colours) != every or not used <= every:
        print('materials %s, but a model has those of textures 0 to 4 and 9 and the floor, '
              'and its faces use %s' % (sorted(colours), sorted(used)))
        return 1
    stem = os.path.basename(obj)[:-len('.obj')]
    for name, kd in colours.items():
        want = '%s-%s.png' % (stem, name.split('_')[-1])
        if kd != (1.0, 1.0, 1.0) or images.get(name) != want:
            print('%s has the colour %s and the image %s, not white under %s'
                  % (name, kd, images.get(name), want))
            return 1
        path = os.path.join(os.path.dirname(mtl), want)
        if not os.path.exists(path) or open(path, 'rb').read(8) != b'\x89PNG\r\n\x1a\n':
            print('%s names %s, which is no PNG image beside the materials' % (name, want))
            return 1
    vertices = len({(m, c, n) for m, cs, n in faces for c in cs})
    print('faces %d vertices %d materials %d' % (len(faces), vertices, len(colours)))
    return 0


sys.exit(main())

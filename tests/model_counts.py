#!/usr/bin/env python3
"""Test helper: what a model of a world file's triangles must count, from
the world file alone: faces, materials (one per texture number used), and
vertices as a model reader that joins identical ones counts them: per
material, the distinct corners by position, texture coordinate and the
normal of their triangle's winding.

usage: model_counts.py WORLD_FILE   (prints "faces F vertices V materials M")
"""
import sys

lines = open(sys.argv[1], 'rb').read().decode('ascii').split('\r\n')
faces, corners = 0, {}
texture = None
for i, line in enumerate(lines):
    if line.startswith('& '):
        texture = int(line[2:])
    elif line.startswith('@ '):
        points = [tuple(float(n) for n in lines[i + k].split()) for k in (1, 2, 3)]
        (ax, ay, az), (bx, by, bz) = [tuple(p[j] - points[0][j] for j in range(3))
                                      for p in points[1:]]
        normal = (ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx)
        for p in points:
            corners.setdefault(texture, set()).add((p, normal))
        faces += 1
print('faces %d vertices %d materials %d'
      % (faces, sum(len(c) for c in corners.values()), len(corners)))

#!/usr/bin/env python3
"""Test helper: checks a binary STL solid of maze-world against the world
file it was made from, with a reader of its own. It must be a binary STL
whose header does not start with "solid" (which readers take for a text
STL), with as many facets as its count says; every facet's normal must be
the one its corners' order gives (the right-hand rule), and the facets
together must enclose a positive volume, so that every normal faces out;
it must stand on z = 0 with z up; and seen from above it must be the map:
every wall of the maze, and no other place, raised to the walls' top, but
the marked wall, which is left out, a gap down to the plate, the highest
column at the left and the highest row at the top, so that the marked
wall stands at the top left corner, as on the map. In front of the gap a
tab of plate stands out of the plate's edge, 5 mm long and as wide as the
wall's place (a cell and a wall), with nothing beside it or beyond it.

usage: solid_check.py WORLD_FILE SOLID_STL WALL_SHARE
prints: the solid's size in mm, "x y z", and its cell's width
"""
import struct
import sys


def walls_of(path):
    """The wall places (orientation, x, z) of the file and the marked one."""
    lines = open(path, 'rb').read().decode('ascii').split('\r\n')
    walls, marked, marker, i = set(), None, False, 1
    while i < len(lines):
        if lines[i].startswith('$ '):
            marker = lines[i] == '$ 1'
        if lines[i].startswith('@ '):
            x, _, z = (float(n) for n in lines[i + 1].split()[:3])
            _, _, ez = (float(n) for n in lines[i + 3].split()[:3])
            place = (1, int(x), int(z)) if lines[i] == '@ 1' else (0, int(x), int(min(z, ez)))
            walls.add(place)
            if marker:
                marked = place
            marker = False
            i += 8
        i += 1
    return walls, marked


def main():
    world, stl, share = sys.argv[1], sys.argv[2], float(sys.argv[3])
    data = open(stl, 'rb').read()
    if data[:5].lower() == b'solid':
        print('the header starts with "solid", the mark of a text STL')
        return 1
    count = struct.unpack('<I', data[80:84])[0]
    if len(data) != 84 + 50 * count:
        print('%d facets counted, but the file holds %d bytes' % (count, len(data)))
        return 1
    facets, volume = [], 0.0
    for k in range(count):
        v = struct.unpack('<12f', data[84 + 50 * k:84 + 50 * k + 48])
        n, a, b, c = v[0:3], v[3:6], v[6:9], v[9:12]
        u = [b[i] - a[i] for i in range(3)]
        w = [c[i] - a[i] for i in range(3)]
        cross = (u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0])
        length = sum(x * x for x in cross) ** 0.5
        if length == 0 or any(abs(cross[i] / length - n[i]) > 1e-5 for i in range(3)):
            print('facet %d: its normal %s is not the one its corners give, %s' % (k, n, cross))
            return 1
        volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                   a[2] * (b[0] * c[1] - b[1] * c[0])) / 6
        facets.append((n, a, b, c))
    if volume <= 0:
        print('the facets enclose a volume of %g: their normals face in' % volume)
        return 1
    xs = [p[0] for f in facets for p in f[1:]]
    ys = [p[1] for f in facets for p in f[1:]]
    zs = [p[2] for f in facets for p in f[1:]]
    if min(xs) != 0 or min(ys) != 0 or min(zs) != 0:
        print('the solid does not stand at the origin on z = 0: it starts at %g %g %g'
              % (min(xs), min(ys), min(zs)))
        return 1
    top = max(zs)
    # The tops seen from above: rectangles, each of two facets, by height.
    tops = {}
    for n, a, b, c in facets:
        if n == (0.0, 0.0, 1.0):
            tops.setdefault(a[2], []).append((min(a[0], b[0], c[0]), max(a[0], b[0], c[0]),
                                              min(a[1], b[1], c[1]), max(a[1], b[1], c[1])))
    base = min(tops)

    def height_at(x, y):
        return max((h for h, rects in tops.items()
                    if any(x0 <= x <= x1 and y0 <= y <= y1 for x0, x1, y0, y1 in rects)), default=None)

    def is_raised(x, y):
        return height_at(x, y) == top

    walls, marked = walls_of(world)
    columns = max(x for o, x, z in walls if o == 1)
    rows = max(z for o, x, z in walls if o == 1)
    # The exit's side: its mark stands 5 mm out of the plate there, which
    # moves the print's origin when it is on the world's high x or low z.
    mark = 5.0
    along_x = marked[0] == 1
    out_x = 0 if along_x else (1 if marked[1] == 1 else -1)   # the print's x outwards
    out_y = 0 if not along_x else (-1 if marked[2] == 0 else 1)
    cell = (max(ys) - (mark if along_x else 0)) / (rows + share)
    half = share / 2
    x_max = (columns + 1 + half) * cell + (mark if out_x == -1 else 0)
    y_shift = mark if out_y == -1 else 0

    def print_xy(x, z):  # the world's (x, z) on the print, seen from above
        return x_max - x * cell, (z + half) * cell + y_shift

    wrong = []
    for c in range(1, columns + 1):
        for r in range(0, rows + 1):
            # The middle of the wall along x under cell (c, r), and of the
            # wall along z at its side, as the map draws them.
            for place, (x, z) in (((1, c, r), (c + 0.5, r)), ((0, c, r), (c, r + 0.5))):
                if place[0] == 0 and r == rows:
                    continue
                if is_raised(*print_xy(x, z)) != (place in walls):
                    wrong.append(place)
    for r in range(rows):
        if is_raised(*print_xy(columns + 1, r + 0.5)) != ((0, columns + 1, r) in walls):
            wrong.append((0, columns + 1, r))
    # The marked wall is the one not raised: a gap down to the plate.
    mx, my = print_xy(marked[1] + (0.5 if marked[0] == 1 else 0), marked[2] + (0 if marked[0] == 1 else 0.5))
    wrong = [w for w in wrong if w != marked]
    if wrong:
        print('%d wall places wrong seen from above, e.g. %s' % (len(wrong), wrong[:4]))
        return 1
    middle = height_at(mx, my)
    if middle != base:
        print('the marked wall stands %s above the plate, not 0: no gap to the plate'
              % (middle if middle is None else middle - base))
        return 1
    # The tab: the plate's height from the wall's outer face out to 5 mm,
    # across the wall's place; nothing beyond it, nor beside it.
    edge = cell * share / 2
    def out(distance, aside=0.0):
        return (mx + out_x * (edge + distance) + abs(out_y) * aside,
                my + out_y * (edge + distance) + abs(out_x) * aside)
    width = cell * (1 + share) / 2
    seen = [height_at(*out(d, a)) for d, a in ((0.1, 0), (2.5, 0), (4.9, 0), (2.5, width - 0.05),
                                                (2.5, 0.05 - width))]
    beyond = [height_at(*out(d, a)) for d, a in ((5.1, 0), (2.5, width + 0.05), (2.5, -width - 0.05))]
    if seen != [base] * 5 or beyond != [None] * 3:
        print('in front of the gap: %s, beyond and beside the tab: %s; not a tab of plate 5 mm long'
              % (seen, beyond))
        return 1
    # maze's marked wall, in the far border's highest column, at the
    # map's top left corner: left of the print's middle and above it.
    if along_x and marked[2] == rows and marked[1] == columns and not (mx < max(xs) / 2 and my > max(ys) / 2):
        print('the marked wall stands at %g %g, not at the top left as on the map' % (mx, my))
        return 1
    print('%.1f %.1f %.1f %.4f' % (max(xs), max(ys), top, cell))
    return 0


sys.exit(main())

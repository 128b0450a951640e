#!/usr/bin/env python3
"""Test helper: checks the map of a world file, read from the SVG's paths
with a parser of its own (walls that follow on in a line may be drawn as
one): every wall off the grid as a subpath of its own, each wall place on
the grid once (with the lowest texture written there), in the path of its
colour: with --textures the path of its texture, else the path of all
walls; the marked wall alone in its own path, drawn last; the picture's
size that of the walls' extent.

usage: map_paths.py WORLD_FILE MAP_SVG [--textures]
"""
import collections
import re
import sys

SCALE, MARGIN = 16, 40


def records_of(path):
    """(texture, marked, (x0, z0), (x1, z1)) of each wall, in file order."""
    lines = open(path, 'rb').read().decode('ascii').split('\r\n')
    found, i = [], 1
    while i + 13 < len(lines):
        start = i + 1 if lines[i] == '' else i
        marked = lines[start] == '$ 1'
        texture = int(lines[start + 1][2:])
        first = start + 3 if lines[start + 2] == '@ 1' else start + 4
        x0, _, z0 = (float(n) for n in lines[first].split()[:3])
        x1, _, z1 = (float(n) for n in lines[first + 2].split()[:3])
        found.append((texture, marked, (x0, z0), (x1, z1)))
        i += 14
    return found


def undirected(a, b):
    """A wall's ends, whichever way it is drawn."""
    a, b = sorted((tuple(round(v, 1) for v in a), tuple(round(v, 1) for v in b)))
    return a + b


def walls_of(d):
    """The wall-long lines a path draws: its moves (M, or m from the pen)
    and lines (H and V to a point, h and v by a length), each line cut
    into lengths of a wall, ends as (x, y, x, y)."""
    pen = (0.0, 0.0)
    for command, numbers in re.findall(r'([MmHhVv])([-0-9. ]+)', d):
        n = [float(v) for v in numbers.split()]
        if command in 'Mm':
            pen = (n[0], n[1]) if command == 'M' else (pen[0] + n[0], pen[1] + n[1])
            continue
        along = 0 if command in 'Hh' else 1
        to = n[0] if command in 'HV' else pen[along] + n[0]
        step = SCALE if to > pen[along] else -SCALE
        pieces = max(1, round(abs(to - pen[along]) / SCALE))
        for k in range(pieces):
            a = list(pen)
            a[along] += k * step
            b = list(a)
            b[along] = to if k == pieces - 1 else a[along] + step
            yield undirected(a, b)
        pen = tuple(b)


def main():
    world, svg_path = sys.argv[1], sys.argv[2]
    textures = len(sys.argv) > 3 and sys.argv[3] == '--textures'
    records = records_of(world)
    max_x = max(max(a[0], b[0]) for _, _, a, b in records)
    max_z = max(max(a[1], b[1]) for _, _, a, b in records)
    min_x = min(min(a[0], b[0]) for _, _, a, b in records)
    min_z = min(min(a[1], b[1]) for _, _, a, b in records)

    def pixel(x, z):
        return (round(MARGIN + (max_x - x) * SCALE, 1), round(MARGIN + (max_z - z) * SCALE, 1))

    wanted = collections.defaultdict(collections.Counter)
    places = {}
    for texture, marked, a, b in records:
        key = 'marked' if marked else ('t%d' % texture if textures else 'walls')
        if not marked and all(n == int(n) for n in a + b):
            place = (a[1] == b[1], min(a[0], b[0]), min(a[1], b[1]))
            if place in places and places[place][0] <= texture:
                continue
            places[place] = (texture, key, undirected(pixel(*a), pixel(*b)))
            continue
        wanted[key][undirected(pixel(*a), pixel(*b))] += 1
    for texture, key, ends in places.values():
        wanted[key if not textures else 't%d' % texture][ends] += 1

    svg = open(svg_path).read()
    # The picture spans every wall, on the grid or off it, and no more:
    # the margins, and the legend's column beside the walls.
    size = re.search(r'<svg [^>]*width="([0-9.]+)" height="([0-9.]+)"', svg)
    frame = (round((max_x - min_x) * SCALE + 2 * MARGIN + 190, 1),
             round(max((max_z - min_z) * SCALE + 2 * MARGIN, 260), 1))
    if not size or (float(size.group(1)), float(size.group(2))) != frame:
        print('the picture is %s, where its walls want %s x %s' %
              (size and size.group(1) + ' x ' + size.group(2), *frame))
        return 1
    svg = svg[svg.index('<g id="walls">'):]
    svg = svg[:svg.index('</g>')]
    got = collections.defaultdict(collections.Counter)
    order = []
    for key, d in re.findall(r'<path class="([^"]*)" d="([^"]*)"/>', svg):
        if key in ('way',):
            continue
        order.append(key)
        for ends in walls_of(d):
            got[key][ends] += 1
    if dict(got) != dict(wanted):
        for key in sorted(set(got) | set(wanted)):
            if got[key] != wanted[key]:
                missing = list((wanted[key] - got[key]).elements())[:2]
                extra = list((got[key] - wanted[key]).elements())[:2]
                print('path %s: missing %s, extra %s' % (key, missing, extra))
        return 1
    if order and order[-1] != 'marked':
        print('the marked wall is not drawn last, on top: the paths are %s' % order)
        return 1
    print('%d subpaths, each in the path of its colour' % sum(sum(c.values()) for c in got.values()))
    return 0


sys.exit(main())

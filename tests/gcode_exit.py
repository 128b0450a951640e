#!/usr/bin/env python3
"""Test helper: finds a maze solid's exit in the layers a slicer made of it,
as a person finds it on the print. It reads the G-code's extruding moves
layer by layer (PrusaSlicer's, relative extrusion, its skirt left out),
and prints:

  tab T gap G closed C

T: how far the first layer (the plate) reaches past the top layer (the
walls' tops, whose outer edge is the plate's) on the side where it reaches
farthest, in mm: the exit's mark. G: at half the walls' height, along the
border on that side, the free width between the extruded lines on either
side of the mark's middle, in mm: the gap through the border. C: the
largest such free width at five other places along that border, a few
wall places away from the gap, where the border is whole.

usage: gcode_exit.py GCODE WALL_MM
"""
import sys


def layers_of(path):
    """{z: [(x0, y0, x1, y1)]}, every extruding move by its layer."""
    layers, z, x, y, kind = {}, 0.0, 0.0, 0.0, ''
    for line in open(path):
        if line.startswith(';Z:'):
            z = round(float(line[3:]), 3)
            continue
        if line.startswith(';TYPE:'):
            kind = line[6:].strip()
            continue
        if not line.startswith('G1 '):
            continue
        words = {w[0]: float(w[1:]) for w in line.split(';')[0].split()[1:] if len(w) > 1}
        nx, ny = words.get('X', x), words.get('Y', y)
        # The skirt round the object on the first layer is the slicer's.
        if words.get('E', 0) > 0 and (nx, ny) != (x, y) and not kind.startswith('Skirt'):
            layers.setdefault(z, []).append((x, y, nx, ny))
        x, y = nx, ny
    return layers


def extent(segments):
    xs = [p for s in segments for p in (s[0], s[2])]
    ys = [p for s in segments for p in (s[1], s[3])]
    return min(xs), max(xs), min(ys), max(ys)


def points(segments, step=0.05):
    """Points along every segment, `step` apart."""
    for x0, y0, x1, y1 in segments:
        n = max(1, int(((x1 - x0) ** 2 + (y1 - y0) ** 2) ** 0.5 / step))
        for k in range(n + 1):
            yield x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n


def main():
    path, wall = sys.argv[1], float(sys.argv[2])
    layers = layers_of(path)
    heights = sorted(layers)
    first, last = extent(layers[heights[0]]), extent(layers[heights[-1]])
    # How far the plate reaches past the walls' outline on each side:
    # -x, +x, -y, +y; the mark is where it reaches farthest.
    reach = [last[0] - first[0], first[1] - last[1], last[2] - first[2], first[3] - last[3]]
    side = max(range(4), key=lambda k: reach[k])
    tab = reach[side]
    # The mark's middle along the border, from the plate's lines past it.
    across = 1 if side < 2 else 0   # the coordinate along the border: y for an x side
    outward = 0 if side < 2 else 1
    face = last[side]               # the border's outer face, as the top layer has it
    beyond = [p for p in points(layers[heights[0]])
              if (p[outward] - face) * (1 if side % 2 else -1) > 0.5]
    middle = (min(p[across] for p in beyond) + max(p[across] for p in beyond)) / 2
    # Half way up the walls: the lines within the border's thickness.
    mid_z = min(heights, key=lambda z: abs(z - (heights[0] + heights[-1]) / 2))
    strip = sorted(p[across] for p in points(layers[mid_z])
                   if 0 <= (face - p[outward]) * (1 if side % 2 else -1) <= wall)

    def free_at(where):
        below = [v for v in strip if v <= where]
        above = [v for v in strip if v >= where]
        if not below or not above:
            return float('inf')
        return min(above) - max(below)

    gap = free_at(middle)
    width = abs(max(p[across] for p in beyond) - min(p[across] for p in beyond))
    lo, hi = (last[2], last[3]) if across == 1 else (last[0], last[1])
    others = [middle + k * width for k in (-6, -4, -2, 2, 4, 6)]
    others = [w for w in others if lo + 2 * width < w < hi - 2 * width][:5]
    closed = max((free_at(w) for w in others), default=0.0)
    print('tab %.2f gap %.2f closed %.2f' % (tab, gap, closed))
    return 0


sys.exit(main())

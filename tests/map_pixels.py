#!/usr/bin/env python3
"""Test helper: reads a world file with a parser of its own and the PNG
that rsvg-convert made of maze-world's map, and checks, at every cell's
walls, that a wall is drawn exactly where the file has one; with
--textures, also that it has its texture's colour (the lowest of a
place written more than once), the colours read from the SVG's legend; with
the SVG given, that each column's number stands over the middle of its
column.

usage: map_pixels.py WORLD_FILE MAP_PNG SCALE MARGIN [MAP_SVG [--textures]]
"""
import re
import struct
import sys
import zlib


def walls_of(path):
    """The walls (orientation, x, z) of a world file, from its vertex
    lines, each with its texture: the lowest of those written there."""
    lines = open(path, 'rb').read().decode('ascii').split('\r\n')
    walls, i, texture = {}, 1, None
    while i < len(lines):
        if lines[i].startswith('& '):
            texture = int(lines[i][2:])
        if lines[i].startswith('@ '):
            x, _, z = (float(n) for n in lines[i + 1].split()[:3])
            ex, _, ez = (float(n) for n in lines[i + 3].split()[:3])
            along_x = lines[i] == '@ 1'
            place = (1, int(x), int(z)) if along_x else (0, int(x), int(min(z, ez)))
            walls[place] = min(walls.get(place, texture), texture)
            i += 8  # past this triangle and the next one's first lines
        i += 1
    return walls


def png_pixels(path):
    """Width, height and rows of RGBA (or RGB) pixels of a non-interlaced PNG."""
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    pos, idat, header = 8, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, header
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(row)
        previous = row
    return width, height, channels, rows


def legend_colours(svg):
    """Texture number -> (r, g, b), from the map's style sheet."""
    found = re.findall(r'path\.t(\d) \{ stroke: #([0-9a-f]{6}); \}', svg)
    return {int(t): tuple(int(c[k:k + 2], 16) for k in (0, 2, 4)) for t, c in found}


def main():
    world, png, scale, margin = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    svg = open(sys.argv[5]).read() if len(sys.argv) > 5 else None
    by_texture = len(sys.argv) > 6 and sys.argv[6] == '--textures'
    colours = legend_colours(svg) if by_texture else {}
    walls = walls_of(world)
    columns = max(x for o, x, z in walls if o == 1)
    rows = max(z for o, x, z in walls if o == 1)
    top = rows + 1  # the far border's wall above the top sets the map's top
    width, height, channels, pixels = png_pixels(png)

    def drawn(px, py):
        p = pixels[int(py)][int(px) * channels:int(px) * channels + 3]
        way = abs(p[0] - 255) + abs(p[1] - 0) + abs(p[2] - 204) < 60  # the way out, in magenta
        return sum(p) < 600 and not way  # not the white background

    def X(x):
        return margin + (columns + 1 - x) * scale

    def Y(z):
        return margin + (top - z) * scale

    if svg is not None:
        # The column numbers over the top border, each at its column's middle.
        top_y = min(float(y) for y in re.findall(r'<text x="[^"]*" y="([^"]*)">\d+</text>', svg))
        labels = re.findall(r'<text x="([^"]*)" y="%s">(\d+)</text>' % re.escape('%g' % top_y), svg)
        if not labels:
            print('no column numbers over the maze')
            return 1
        for x, number in labels:
            if abs(float(x) - X(int(number) + 0.5)) > 0.01:
                print('column %s is numbered at x = %s, not over its middle, %g'
                      % (number, x, X(int(number) + 0.5)))
                return 1
        # The row numbers at both sides, each beside its row's middle (the
        # text's baseline 3 pixels below it), the first row and the last
        # among them.
        left = min(float(x) for x in re.findall(r'<text x="([^"]*)" y="[^"]*">\d+</text>', svg))
        rows_named = re.findall(r'<text x="%s" y="([^"]*)">(\d+)</text>' % re.escape('%g' % left), svg)
        named = {int(n) for _, n in rows_named}
        if 0 not in named or rows - 1 not in named:
            print('the rows numbered at the left are %s: not the first and the last' % sorted(named))
            return 1
        for y, number in rows_named:
            if abs(float(y) - (Y(int(number) + 0.5) + 3)) > 0.01:
                print('row %s is numbered at y = %s, not beside its middle, %g'
                      % (number, y, Y(int(number) + 0.5) + 3))
                return 1
    wrong, checked = [], 0
    for c in range(1, columns + 1):
        for h in range(0, rows + 1):
            # The wall along x under cell (c, h), at its middle; and the
            # wall along z at the cell's side x = c, at its middle.
            cases = [((1, c, h), X(c + 0.5), Y(h))]
            if h < rows:
                cases.append(((0, c, h), X(c), Y(h + 0.5)))
            for wall, px, py in cases:
                checked += 1
                if drawn(px, py) != (wall in walls):
                    wrong.append(wall)
                elif by_texture and wall in walls and wall != (1, columns, rows):
                    p = pixels[int(py)][int(px) * channels:int(px) * channels + 3]
                    if tuple(p) != colours[walls[wall]]:
                        wrong.append((wall, 'colour', tuple(p), colours[walls[wall]]))
    if wrong:
        print('%d of %d wall places drawn wrongly, e.g. %s' % (len(wrong), checked, wrong[:5]))
        return 1
    print('%d wall places, all drawn as the file has them' % checked)
    return 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""Test helper: the tests' own model of the maze in a world file, read
with a parser of its own, to check maze-world's way out, figures and solid
against. Cells are (C, R) as on the map.

usage: maze_model.py way WORLD_FILE [FROM_C,R [TO_C,R]]   the way, "C R" a line
       maze_model.py figures WORLD_FILE                    the figures, as JSON
       maze_model.py volume WORLD_FILE CELL WALL BASE [HEIGHT]   the solid's volume, mm3, the exit's mark with it
                                                       (HEIGHT: the walls', mm; a cell)
       maze_model.py picture WORLD_FILE                    the text picture, the way marked
"""
import collections
import json
import sys


def read(path):
    """The wall places (orientation, x, z), the marked one, the grid's size."""
    lines = open(path, 'rb').read().decode('ascii').split('\r\n')
    walls, marked, marker = set(), None, None
    i = 1
    while i < len(lines):
        line = lines[i]
        if line.startswith('$ '):
            marker = line == '$ 1'
        if line.startswith('@ '):
            x, _, z = (float(n) for n in lines[i + 1].split()[:3])
            _, _, ez = (float(n) for n in lines[i + 3].split()[:3])
            place = (1, int(x), int(z)) if line == '@ 1' else (0, int(x), int(min(z, ez)))
            walls.add(place)
            if marker:
                marked = place
            marker = None
            i += 8
        i += 1
    columns = max(x for o, x, z in walls if o == 1)
    rows = max(z for o, x, z in walls if o == 1)
    return walls, marked, columns, rows


class Maze:
    def __init__(self, path):
        self.walls, self.marked, self.columns, self.rows = read(path)
        o, x, z = self.marked
        if o == 1:
            self.exit = (x, 0 if z == 0 else self.rows - 1)
        else:
            self.exit = (1 if x == 1 else self.columns, z)

    def cells(self):
        return [(c, r) for r in range(self.rows) for c in range(1, self.columns + 1)]

    def neighbours(self, cell):
        c, r = cell
        found = []
        if r + 1 < self.rows and (1, c, r + 1) not in self.walls:
            found.append((c, r + 1))
        if r > 0 and (1, c, r) not in self.walls:
            found.append((c, r - 1))
        if c < self.columns and (0, c + 1, r) not in self.walls:
            found.append((c + 1, r))
        if c > 1 and (0, c, r) not in self.walls:
            found.append((c - 1, r))
        return found

    def walk(self, start):
        """Distances and parents of every cell from `start`."""
        distance, parent = {start: 0}, {start: None}
        queue = collections.deque([start])
        while queue:
            cell = queue.popleft()
            for n in self.neighbours(cell):
                if n not in distance:
                    distance[n] = distance[cell] + 1
                    parent[n] = cell
                    queue.append(n)
        return distance, parent

    def farthest(self, distance):
        """The farthest cell; of equals, the first in reading order."""
        order = sorted(self.cells(), key=lambda cell: (-cell[1], -cell[0]))
        best = max(distance[cell] for cell in order)
        return next(cell for cell in order if distance[cell] == best)

    def way(self, start=None, end=None):
        """The shortest way; where two sides lead one step nearer, the
        first of n, s, w, e."""
        end = end or self.exit
        distance, _ = self.walk(end)
        cell = start or self.farthest(distance)
        way = [cell]
        while distance[cell] > 0:
            cell = next(n for n in self.neighbours(cell) if distance[n] == distance[cell] - 1)
            way.append(cell)
        return way


def cell_of(text):
    c, r = text.split(',')
    return int(c), int(r)


def main():
    what, world = sys.argv[1], sys.argv[2]
    maze = Maze(world)
    if what == 'way':
        start = cell_of(sys.argv[3]) if len(sys.argv) > 3 else None
        end = cell_of(sys.argv[4]) if len(sys.argv) > 4 else None
        for c, r in maze.way(start, end):
            print(c, r)
    elif what == 'figures':
        openings = collections.Counter(len(maze.neighbours(cell)) for cell in maze.cells())
        way = maze.way()
        # The longest path, found the slow way: the farthest pair of all,
        # from every cell.
        longest = 0
        for cell in maze.cells():
            distance, _ = maze.walk(cell)
            longest = max(longest, max(distance.values()) + 1)
        cells = len(maze.cells())
        # Loops: the open walls beyond the cells less one that a tree has.
        open_walls = sum(len(maze.neighbours(cell)) for cell in maze.cells()) // 2
        straight = collections.Counter()
        for c, r in maze.cells():
            sides = set(maze.neighbours((c, r)))
            if sides == {(c + 1, r), (c - 1, r)}:
                straight['x'] += 1
            if sides == {(c, r + 1), (c, r - 1)}:
                straight['z'] += 1
        print(json.dumps({'cells': cells, 'dead_ends': openings[1], 'corridors': openings[2],
                          'junctions': openings[3], 'crossroads': openings[4],
                          'dead_end_share': round(openings[1] / cells, 6),
                          'longest_path': longest, 'solution_length': len(way),
                          'solution_from': list(way[0]), 'loops': open_walls - cells + 1,
                          'straight_x': straight['x'], 'straight_z': straight['z'],
                          'longest_path_exact': True}))
    elif what == 'volume':
        cell, wall, base = (float(n) for n in sys.argv[3:6])
        # The walls' height above the base, in cells: a cell unless told.
        height = float(sys.argv[6]) / cell if len(sys.argv) > 6 else 1.0
        c, r = maze.columns, maze.rows
        inside = {w for w in maze.walls
                  if (w[0] == 1 and 1 <= w[1] <= c and 0 <= w[2] <= r) or
                  (w[0] == 0 and 1 <= w[1] <= c + 1 and 0 <= w[2] < r)}
        posts = set()
        for o, x, z in inside:
            posts.add((x, z))
            posts.add((x + 1, z) if o == 1 else (x, z + 1))
        plate = (c + wall) * (r + wall) * base
        # The marked wall is left out between its posts, a gap down to the
        # plate; in front of it a tab of plate, 5 mm long, as wide as the
        # wall's place and its posts.
        lengths = len(inside) - (1 if maze.marked in inside else 0)
        raised = (len(posts) * wall * wall + lengths * wall * (1 - wall)) * height
        tab = 5.0 * (1 + wall) * cell * base * cell
        print('%.3f' % ((plate + raised) * cell ** 3 + tab))
    elif what == 'picture':
        on_way = set(maze.way())
        print('._' * maze.columns)
        for r in range(maze.rows - 1, -1, -1):
            line = '|'
            for c in range(maze.columns, 0, -1):
                below = (1, c, r) in maze.walls
                line += ('#' if below else '*') if (c, r) in on_way else ('_' if below else ' ')
                line += '|' if (0, c, r) in maze.walls else '.'
            print(line)


if __name__ == '__main__':
    main()

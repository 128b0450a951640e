"""The Python module as its users meet it, installed: the maze as NumPy
arrays is the maze the world file holds, the bytes are the program's,
rows stream without end, and failures are maze.MazeError with the
library's message."""
import os
import subprocess

import numpy
import pytest

import maze

GOLDEN = os.path.join(os.path.dirname(__file__), '..', '..', 'tests', 'golden')


def walls_of(world):
    """The walls on the grid of a world file's bytes, the lowest texture a place."""
    lines = world.decode('ascii').split('\r\n')[1:]
    walls, i = {}, 0
    while i + 12 < len(lines):
        if lines[i] == '':
            i += 1
        texture = int(lines[i + 1][2:])
        along_x = lines[i + 2] == '@ 1'
        first = i + 3 if along_x else i + 4
        x0, _, z0 = (float(v) for v in lines[first].split()[:3])
        x1, _, z1 = (float(v) for v in lines[first + 2].split()[:3])
        place = (1 if along_x else 0, int(min(x0, x1)), int(min(z0, z1)))
        walls[place] = min(texture, walls.get(place, 99))
        i = first + 10
    return walls


@pytest.mark.parametrize('columns,rows,seed,loops,bias', [
    (39, 40, 1, 0, None), (1, 1, 7, 0, None), (30, 20, 2, 0, None), (5, 60, 4294967295, 0, None),
    (39, 40, 1, 0.5, None), (30, 20, 2, 1, 0.2), (20, 30, 3, 0, 0.9)])
def test_the_arrays_are_the_walls_of_the_world_file(columns, rows, seed, loops, bias):
    m = maze.make(columns, rows, seed, loops=loops, bias=bias)
    assert m['cells'].shape == (rows, columns, 2) and m['cells'].dtype == numpy.int8
    got = {}
    for r in range(rows):
        z = rows - 1 - r
        for c in range(1, columns + 1):
            side, below = (int(v) for v in m['cells'][r, c - 1])
            if side >= 0:
                got[(0, c, z)] = side
            if below >= 0:
                got[(1, c, z)] = below
        got[(0, columns + 1, z)] = int(m['far'][r])
    for c in range(1, columns + 1):
        got[(1, c, rows)] = int(m['top'][c - 1])
    expected = walls_of(maze.world(columns, rows, seed, loops=loops, bias=bias))
    del expected[(0, columns + 1, rows)]  # the far border's wall above the top
    assert got == expected
    assert m['top'][columns - 1] == maze.MARKED_TEXTURE


def test_the_bytes_are_the_programs():
    with open(os.path.join(GOLDEN, 'seed-1-world.txt'), 'rb') as f:
        assert maze.world(39, 40, 1) == f.read()
    with open(os.path.join(GOLDEN, 'seed-1-picture.txt'), 'rb') as f:
        assert maze.picture(39, 40, 1) == f.read().decode('ascii').replace('\r\n', '\n')


def test_check_says_what_a_file_holds():
    report = maze.check(maze.world(100, 60, 42))
    assert report['valid'] and report['perfect']
    assert (report['columns'], report['rows']) == (100, 60)
    broken = maze.check(b'NUMPOLLIES 3\r\n')
    assert not broken['valid'] and broken['error_line'] >= 1 and broken['error']
    assert broken['marked'] is None
    golden = maze.check(maze.world(39, 40, 1))
    assert golden['textures'] == [339, 339, 335, 349, 317, 0, 0, 0, 0, 1]
    assert golden['marked'] == {'line': 17, 'along': 'x', 'texture': 9, 'start': (39.0, 40.0), 'end': (40.0, 40.0)}
    assert (golden['written_twice'], golden['bottom_twice'], golden['beyond_borders'], golden['above_top']) == (39, 39, 1, 1)
    # perfect=True: a maze with loops breaks a rule, as check --perfect says.
    looped = maze.world(12, 8, 3, loops=0.5)
    assert maze.check(looped)['valid']
    strict = maze.check(looped, perfect=True)
    assert not strict['valid']
    assert strict['error'] == 'the open wall at x = 10, z = 1 makes a second path between two cells'


def test_loops_open_the_seeds_maze_and_every_command_takes_them():
    plain, looped = walls_of(maze.world(39, 40, 1)), walls_of(maze.world(39, 40, 1, loops=1))
    opened = set(plain) - set(looped)
    assert set(looped) <= set(plain) and len(opened) > 300
    report = maze.check(maze.world(39, 40, 1, loops=1))
    assert report['valid'] and not report['perfect'] and report['loops'] == len(opened)
    stats = maze.World(maze.world(39, 40, 1, loops=1)).stats()
    assert stats['dead_ends'] == 0 and stats['loops'] == len(opened) and stats['longest_exact']
    # The bias moves the straight cells: near 0 along z, near 1 along x.
    low = maze.World(maze.world(100, 100, 1, bias=0.05)).stats()
    high = maze.World(maze.world(100, 100, 1, bias=0.95)).stats()
    assert low['straight_z'] > 10 * low['straight_x'] and high['straight_x'] > 2 * high['straight_z']
    with pytest.raises(maze.MazeError, match='a value the call does not take'):
        maze.make(10, 10, 1, loops=1.5)


def test_rows_stream_without_end_until_closed():
    rows = maze.Rows(10, 0, 99)
    for i, row in zip(range(100000), rows):
        assert row['index'] == i and not row['last']
    last = rows.close()
    assert last['last'] and (last['cells'][:, 1] >= 0).all()
    with pytest.raises(StopIteration):
        next(rows)
    whole = maze.make(10, 5, 3)
    streamed = list(maze.Rows(10, 5, 3))
    assert numpy.array_equal(numpy.stack([r['cells'] for r in streamed]), whole['cells'])
    assert streamed[-1]['last'] and streamed[0]['top'] is not None


@pytest.mark.parametrize('call', [lambda: maze.make(0, 5), lambda: maze.world(100000, 100000),
                                  lambda: maze.world(5, 0), lambda: maze.Rows(0, 1)])
def test_failures_are_maze_errors_with_the_librarys_message(call):
    with pytest.raises(maze.MazeError, match='cannot be made'):
        call()


def test_every_call_is_documented():
    for name in ('make', 'world', 'picture', 'check', 'Rows', 'World'):
        assert getattr(maze, name).__doc__


def test_the_documents_example_runs_as_written(capsys):
    with open(os.path.join(os.path.dirname(__file__), '..', '..', 'doc', 'library.md')) as f:
        text = f.read()
    example = text.split('```python\n', 1)[1].split('```', 1)[0]
    exec(compile(example, 'doc/library.md', 'exec'), {})
    out = capsys.readouterr().out.splitlines()
    assert out[0] == '(40, 39, 2) True' and out[1] == '144 460' and out[2] == 'True'
    assert 'cannot be made' in out[3]


def test_a_read_world_solves_and_measures_as_the_programs_do():
    with open(os.path.join(GOLDEN, 'seed-1-world.txt'), 'rb') as f:
        world = maze.World(f.read())
    assert world.size() == (39, 40) and world.exit() == (39, 39)
    way = world.solve((1, 0))
    assert len(way) == 144 and way[:3] == [(1, 0), (2, 0), (2, 1)] and way[-1] == (39, 39)
    assert world.solve((39, 39), (1, 0)) == way[::-1]
    stats = world.stats()
    assert (stats['dead_ends'], stats['corridors'], stats['junctions'], stats['crossroads']) == (460, 699, 344, 57)
    assert stats['longest_path'] == 201 and stats['solution_length'] == 191
    assert world.glb()[:4] == b'glTF'
    files = world.obj('m')
    assert list(files) == ['m-0.png', 'm-1.png', 'm-2.png', 'm-3.png', 'm-4.png', 'm-9.png', 'm-floor.png',
                           'm.mtl', 'm.obj']
    with open(os.path.join(GOLDEN, 'textures', 'floor.png'), 'rb') as f:
        assert files['m-floor.png'] == f.read()
    assert b'mtllib m.mtl\n' in files['m.obj'][:80] and b'\nusemtl floor\n' in files['m.obj']
    with pytest.raises(maze.MazeError):
        world.obj('a b')
    stl = world.stl(4.5, 0.2)
    assert len(stl) == 84 + 50 * int.from_bytes(stl[80:84], 'little')
    with pytest.raises(maze.MazeError, match='no such cell'):
        world.solve((0, 0))
    with pytest.raises(maze.MazeError, match='line 1: the header declares 3 triangles'):
        maze.World(b'NUMPOLLIES 3\r\n')


def png_of(pixels):
    """A plain PNG file of an array of height x width x 3 or 4 bytes."""
    import struct
    import zlib
    height, width, channels = pixels.shape

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    rows = b''.join(b'\0' + pixels[y].tobytes() for y in range(height))
    header = struct.pack('>IIBBBBB', width, height, 8, 6 if channels == 4 else 2, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b'')


def callers_images():
    """Six images of the caller's, of sizes and channels of their own, each unlike the others."""
    images = []
    for i, (width, height, channels) in enumerate([(16, 16, 3), (8, 32, 4), (1, 1, 3), (64, 64, 3), (5, 3, 4),
                                                   (32, 16, 3)]):
        y, x, c = numpy.mgrid[0:height, 0:width, 0:channels]
        images.append(((x * 37 + y * 11 + c * 71 + i * 53) % 256).astype(numpy.uint8))
    return images


@pytest.mark.skipif(not os.environ.get('MAZE_WORLD'), reason='MAZE_WORLD names no maze-world to compare with')
def test_the_callers_images_make_the_models_export_makes_of_them(tmp_path):
    """The same images as PNG files in a folder: export --textures writes the very bytes."""
    images = callers_images()
    folder = tmp_path / 'images'
    folder.mkdir()
    for number, image in zip((0, 1, 2, 3, 4, 9), images):
        (folder / f'{number}.png').write_bytes(png_of(image))
    world_path = os.path.join(GOLDEN, 'seed-1-world.txt')
    with open(world_path, 'rb') as f:
        world = maze.World(f.read())
    for out in ('m.glb', 'm.obj'):
        subprocess.run([os.environ['MAZE_WORLD'], 'export', world_path, '--textures', str(folder), '-o', out],
                       cwd=tmp_path, check=True)
    glb = world.glb(images)
    assert glb == (tmp_path / 'm.glb').read_bytes() and glb != world.glb()
    files = world.obj('m', images)
    assert len(files) == 9
    for name, data in files.items():
        assert data == (tmp_path / name).read_bytes(), name
    assert files['m-9.png'] != world.obj('m')['m-9.png']
    # Without the floor, as export --no-floor writes them.
    for out in ('bare.glb', 'bare.obj'):
        subprocess.run([os.environ['MAZE_WORLD'], 'export', world_path, '--no-floor', '-o', out],
                       cwd=tmp_path, check=True)
    bare = world.glb(floor=False)
    assert bare == (tmp_path / 'bare.glb').read_bytes() and len(bare) < len(world.glb())
    bare_files = world.obj('bare', floor=False)
    assert bare_files['bare.obj'] == (tmp_path / 'bare.obj').read_bytes()
    assert bare_files['bare.obj'] != world.obj('bare')['bare.obj']


@pytest.mark.parametrize('change', [
    lambda images: images[:5],                                          # five images, not six
    lambda images: images[:5] + [numpy.zeros((4, 4, 2), numpy.uint8)],  # grey with alpha: 2 channels
    lambda images: images[:5] + [numpy.zeros((4, 0, 3), numpy.uint8)],  # no pixels
    lambda images: images[:5] + [numpy.zeros((4097, 1, 3), numpy.uint8)],  # past the largest side
    lambda images: images[:5] + [numpy.zeros((4, 4), numpy.uint8)],     # no channels
    lambda images: images[:5] + ['not an image'],
])
def test_images_the_models_cannot_take_are_refused(change):
    with open(os.path.join(GOLDEN, 'seed-1-world.txt'), 'rb') as f:
        world = maze.World(f.read())
    images = change(callers_images())
    with pytest.raises(maze.MazeError, match='a value the call does not take'):
        world.glb(images)
    with pytest.raises(maze.MazeError, match='a value the call does not take'):
        world.obj('m', images)


def test_a_world_is_read_from_a_descriptor_as_from_its_bytes():
    import threading
    path = os.path.join(GOLDEN, 'seed-1-world.txt')
    with open(path, 'rb') as f:
        data = f.read()
    with open(path, 'rb') as f:
        from_file = maze.World.from_fd(f.fileno())
    assert from_file.stats() == maze.World(data).stats() and from_file.glb() == maze.World(data).glb()
    broken = data.replace(b'\r\n& 3', b'\r\n& 7', 1)
    for sent, expected in ((maze.world(60, 50, 9, loops=0.5), None), (broken, 'breaks a rule: line')):
        read_end, write_end = os.pipe()

        def send(data=sent, fd=write_end):
            with os.fdopen(fd, 'wb') as w:
                w.write(data)
        writer = threading.Thread(target=send)
        writer.start()
        try:
            if expected is None:
                assert maze.World.from_fd(read_end).stats() == maze.World(sent).stats()
            else:
                with pytest.raises(maze.MazeError, match=expected):
                    maze.World.from_fd(read_end)
        finally:
            writer.join()
            os.close(read_end)
    folder = os.open(GOLDEN, os.O_RDONLY)
    os.close(folder)
    with pytest.raises(maze.MazeError, match='could not be read'):
        maze.World.from_fd(folder)


@pytest.mark.skipif(not os.environ.get('MAZE_WORLD'), reason='MAZE_WORLD names no maze-world to compare with')
@pytest.mark.parametrize('options', [[], ['--textures'], ['--solution'], ['--textures', '--solution']])
def test_the_map_is_the_programs(tmp_path, options):
    """World.map draws what maze-world map draws, byte for byte, a maze with loops too."""
    world_path = tmp_path / 'looped.txt'
    world_path.write_bytes(maze.world(30, 20, 4, loops=0.3))
    drawn = subprocess.run([os.environ['MAZE_WORLD'], 'map', str(world_path)] + options, check=True,
                           capture_output=True).stdout.decode('utf-8')
    got = maze.World(world_path.read_bytes()).map(textures='--textures' in options,
                                                 solution='--solution' in options)
    assert got == drawn
    assert ('class="way"' in got) == ('--solution' in options)
    assert ('<path class="t3"' in got) == ('--textures' in options)

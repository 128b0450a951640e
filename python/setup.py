"""The maze library for Python: the module `maze`, built with setuptools
and pybind11 from the library's own sources in this tree, so that it
installs offline with

    python3 -m pip install --no-build-isolation --no-index ./python
"""
import os

from pybind11.setup_helpers import Pybind11Extension
from setuptools import setup

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
# The library's sources, as the CMake build lists them for libmaze.
library = [
    'src/library/make_api.cpp', 'src/library/writer_behind.cpp', 'src/library/check_api.cpp', 'src/maze/rows.cpp', 'src/maze/loops.cpp', 'src/maze/random.cpp', 'src/maze/world_file.cpp',
    'src/maze/generator.cpp', 'src/io/output_buffer.cpp', 'src/io/progress.cpp', 'src/io/read_ahead.cpp',
    'src/io/write_behind.cpp', 'src/io/quoted.cpp', 'src/world/read/reader.cpp',
    'src/world/read/reader_fast.cpp', 'src/world/read/reader_parallel.cpp', 'src/world/read/grid.cpp',
    'src/world/read/check.cpp', 'src/library/world_api.cpp', 'src/world/walk/paths.cpp', 'src/world/walk/report.cpp',
    'src/world/textures/textures.cpp', 'src/world/textures/own_textures.cpp',
    'src/world/textures/png_write.cpp', 'src/world/models/export_gltf.cpp', 'src/world/models/export_obj.cpp',
    'src/world/models/export_stl.cpp', 'src/library/map_api.cpp', 'src/world/pictures/map.cpp',
]

module = Pybind11Extension(
    'maze',
    [os.path.relpath(os.path.join(here, 'maze_module.cpp'), here)] +
    [os.path.relpath(os.path.join(root, f), here) for f in library],
    # stb's image writer, for the program's own images: Debian's libstb-dev.
    include_dirs=[os.path.join(root, 'include'), os.path.join(root, 'src'), '/usr/include/stb'],
    define_macros=[('MAZE_STATIC', '1')],
    cxx_std=17,
    extra_compile_args=['-O2'],
)

setup(
    name='maze',
    version='1.0.0',
    description='Random perfect mazes made row by row, written as world files, read and checked',
    ext_modules=[module],
    zip_safe=False,
    python_requires='>=3.9',
)

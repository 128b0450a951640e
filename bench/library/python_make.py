"""Times the Python module's maze.make of an N x N maze, for
bench/library/run: the call alone, the module and NumPy already
imported (the module's first array would import NumPy, some 40 ms, once
a process).

usage: python3 python_make.py N    prints the milliseconds
"""
import sys
import time

import numpy  # noqa: F401  (imported before the clock starts, as a NumPy user has it)

import maze

n = int(sys.argv[1])
start = time.perf_counter()
made = maze.make(n, n, 1)
ms = (time.perf_counter() - start) * 1000
assert made['cells'].shape == (n, n, 2)
print(f'{ms:.3f}')

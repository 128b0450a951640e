#!/usr/bin/env python3
"""End-to-end test of maze-world's progress line: under a pseudo-terminal,
a run that has gone on for about a second shows one line of progress on
standard error, redrawn in place, and clears it at its end; with standard
error a pipe it shows nothing. The runs are held back by the test itself:
their output goes into a FIFO, or their input comes from one, that the
test reads or writes slowly, a piece every tenth of a second, until it
has seen what it waits for, so no case depends on how fast the machine
is.

usage: progress_test.py MAZE_WORLD
"""
import fcntl
import os
import pty
import re
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time

world = os.path.realpath(sys.argv[1])
passed = failed = 0


def check(what, ok, detail=''):
    global passed, failed
    if ok:
        passed += 1
        print('ok: ' + what)
    else:
        failed += 1
        print('FAILED: ' + what + (' (%s)' % detail if detail else ''))


def read_until(fd, pattern, seconds):
    """What `fd` gives until `pattern` is in it, or `seconds` pass."""
    got = b''
    end = time.monotonic() + seconds
    while re.search(pattern, got) is None and time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], 0.1)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            got += chunk
    return got


def slowly_until(master, pattern, step, seconds):
    """Calls step() every tenth of a second until the terminal `master`
    has shown `pattern`, or `seconds` pass; returns what it showed."""
    got = b''
    end = time.monotonic() + seconds
    while re.search(pattern, got) is None and time.monotonic() < end:
        step()
        got += read_until(master, pattern, 0.1)
    return got


def drain(fd, into):
    """Reads `fd` to its end into the list `into`."""
    while True:
        try:
            chunk = os.read(fd, 1 << 20)
        except OSError:
            return
        if not chunk:
            return
        into.append(chunk)


def set_width(fd, columns):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack('HHHH', 24, columns, 0, 0))


folder = tempfile.mkdtemp()
fifo = os.path.join(folder, 'world.fifo')
os.mkfifo(fifo)

# make, its output held back: rows made, of how many, a rate, time left.
master, slave = pty.openpty()
set_width(slave, 200)  # room for the whole line
run = subprocess.Popen([world, 'make', '--size', '3000x3000', '--seed', '1', '--no-picture', '-o', fifo],
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=slave)
os.close(slave)
out = os.open(fifo, os.O_RDONLY)
chunks = []
line = slowly_until(master, rb'\d+ s left', lambda: chunks.append(os.read(out, 1 << 20)), 30)
check('make under a terminal: after a second, a line of rows made of all, a rate and the time left',
      re.search(rb'\rmaze-world: making .*world\.fifo: \d+ of 3000 rows \(\d+ %\), \d+ rows a second, '
                rb'\d+ s left\x1b\[K', line) is not None, line[-200:])
drain(out, chunks)
os.close(out)
run.wait()
rest = read_until(master, rb'makes again', 10)
os.close(master)
check('make under a terminal: the line cleared at the end, then the seed said on a line of its own',
      run.returncode == 0 and re.search(rb'\r\x1b\[K(\r\n)?maze-world: .*world\.fifo: a 3000 by 3000 maze of seed 1',
                                        line + rest) is not None, (line + rest)[-200:])
check('make under a terminal: the file is whole', sum(len(c) for c in chunks) > 1800000000 // 1000)

# check reading a FIFO it is fed slowly: the bytes read, a rate, no total.
master, slave = pty.openpty()
set_width(slave, 200)
small = os.path.join(folder, 'small.txt')
subprocess.run([world, 'make', '--size', '300x300', '--no-picture', '-o', small], check=True,
               stderr=subprocess.DEVNULL)
data = open(small, 'rb').read()
run = subprocess.Popen([world, 'check', fifo], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=slave)
os.close(slave)
feed = os.open(fifo, os.O_WRONLY)
at = [0]


def feed_some():
    piece = data[at[0]:at[0] + 1000000]
    if piece:
        os.write(feed, piece)
        at[0] += len(piece)


line = slowly_until(master, rb'a second\x1b\[K', feed_some, 30)
check('check of a FIFO under a terminal: after a second, the bytes read and the rate',
      re.search(rb'\rmaze-world: reading .*world\.fifo: [0-9.]+ MB, [0-9.]+ (KB|MB|GB) a second\x1b\[K', line)
      is not None, line[-200:])
os.write(feed, data[at[0]:])
os.close(feed)
said, _ = run.communicate()
rest = read_until(master, rb'(?!)', 2)
os.close(master)
check('check of a FIFO under a terminal: the line cleared, the summary as ever',
      run.returncode == 0 and (line + rest).endswith(b'\r\x1b[K') and said.endswith(b'one path between any two cells\n'),
      (line + rest)[-80:])

# The same with standard error a pipe: nothing but what is said.
run = subprocess.Popen([world, 'make', '--size', '3000x3000', '--seed', '1', '--no-picture', '-o', fifo],
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
out = os.open(fifo, os.O_RDONLY)
begun = time.monotonic()
while time.monotonic() < begun + 2.5:  # well past the second after which a terminal gets its line
    os.read(out, 1 << 20)
    time.sleep(0.1)
drain(out, [])
os.close(out)
_, errors = run.communicate()
check('make with standard error a pipe: no progress, only the seed',
      run.returncode == 0 and errors.count(b'\n') == 1 and b'\r' not in errors and b'\x1b' not in errors,
      errors[-200:])



def drawn_lines(shown):
    """The lines drawn over each other: what each carriage return starts,
    its escape sequences taken out."""
    return [re.sub(rb'\x1b\[K', b'', piece) for piece in shown.split(b'\r') if piece.strip()]


# A narrow terminal, then a narrower one: every line fits the width it
# was drawn at, one short of it, so that none wraps and leaves a line behind.
for term in ('xterm', 'dumb'):
    master, slave = pty.openpty()
    set_width(slave, 50)
    environment = dict(os.environ, TERM=term)
    run = subprocess.Popen([world, 'make', '--size', '3000x3000', '--seed', '1', '--no-picture', '-o', fifo],
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=slave, env=environment)
    out = os.open(fifo, os.O_RDONLY)
    wide = slowly_until(master, rb'(\r[^\r]+){3}', lambda: os.read(out, 1 << 20), 30)
    set_width(slave, 30)
    narrow = read_until(master, rb'(?!)', 0.05)  # a line drawn before the resize may still come
    narrow = slowly_until(master, rb'(\r[^\r]+){3}', lambda: os.read(out, 1 << 20), 30)
    drain(out, [])
    os.close(out)
    run.wait()
    rest = read_until(master, rb'makes again', 10)
    os.close(slave)
    os.close(master)
    lines = drawn_lines(wide)
    check('TERM=%s, 50 columns: every progress line is cut to 49 characters' % term,
          len(lines) >= 2 and all(0 < len(line) <= 49 for line in lines),
          [line for line in lines if len(line) > 49][:2] or lines[:2])
    later = drawn_lines(narrow)[1:]
    check('TERM=%s, resized to 30 columns: the lines after it are cut to 29' % term,
          len(later) >= 1 and all(0 < len(line) <= 29 for line in later), later[:3])
    if term == 'dumb':
        check('TERM=dumb: no escape sequence, the line cleared with spaces',
              b'\x1b' not in wide + narrow + rest and re.search(rb'\r {20,}\r', narrow + rest) is not None,
              (narrow + rest)[-120:])

os.remove(fifo)
os.remove(small)
os.rmdir(folder)
print('%d passed, %d failed, 0 skipped' % (passed, failed))
sys.exit(1 if failed else 0)

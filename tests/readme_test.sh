#!/bin/bash
# The README's commands, run as a newcomer runs them: every `sh` block of
# it, in order, in a fresh copy of the checkout, each as written, from the
# copy's top folder. A block with "<!-- not run by the tests: REASON -->"
# on the line before it is left out (it needs root, installs packages, or
# runs for long). Every block must exit 0 and the checkout must stay
# clean: whatever the blocks write goes where git ignores it.
#
# usage: readme_test.sh SOURCE   (the checkout: its tracked files and new
#                                 ones not ignored are copied)

set -u
source_dir=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"

have git || { echo "skipped: needs git"; exit 77; }
git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
    { echo "skipped: $source_dir is not a git checkout"; exit 77; }
clone=$work/clone
mkdir "$clone"
# The files of the checkout as they are now, committed in a new repository,
# so that git status tells what the blocks leave behind.
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf -) | tar -xf - -C "$clone"
(cd "$clone" && git init -q && git add -A && git -c user.name=t -c user.email=t@t commit -qm copy) ||
    { fail "a copy of the checkout"; finish; }

# The blocks, a file each, numbered in the README's order.
python3 - "$clone/README.md" "$work/blocks" <<'BLOCKS'
import os, sys
lines = open(sys.argv[1]).read().split('\n')
os.makedirs(sys.argv[2])
n, i, skip = 0, 0, False
while i < len(lines):
    line = lines[i]
    if line.startswith('<!-- not run by the tests:'):
        skip = True
    elif line == '```sh':
        j = lines.index('```', i + 1)
        n += 1
        name = '%02d.%s' % (n, 'skipped' if skip else 'sh')
        open(os.path.join(sys.argv[2], name), 'w').write('\n'.join(lines[i + 1:j]) + '\n')
        i, skip = j, False
    elif line.strip():
        skip = False
    i += 1
BLOCKS

ran=0
for block in "$work"/blocks/*; do
    name=$(basename "$block")
    first=$(head -n 1 "$block")
    if [ "${name##*.}" = skipped ]; then
        echo "left out, as marked: block ${name%%.*}: $first"
        continue
    fi
    # A file of a gigabyte at most: a program gone wrong cannot fill the disk.
    (cd "$clone" && ulimit -f 1048576 && bash -e "$block") >"$work/out" 2>&1
    status=$?
    check "README block ${name%%.*} runs as written: $first" [ "$status" = 0 ]
    [ "$status" = 0 ] || tail -n 20 "$work/out"
    ran=$((ran + 1))
done
check "the README has blocks to run (ran $ran)" [ "$ran" -ge 5 ]
changes=$(cd "$clone" && git status --porcelain)
check "the blocks leave the checkout clean" [ -z "$changes" ]
[ -z "$changes" ] || echo "$changes"
check "the README is at most 250 lines" [ "$(wc -l <"$clone/README.md")" -le 250 ]
finish

#!/bin/bash
# End-to-end test of a model format's limit, at the limit itself: a .glb
# file's lengths are 32 bits, so it holds at most 4294967295 bytes. A
# maze whose model is just over it is refused before anything is
# written; one just under it is written whole, its header's length that
# of the bytes written. The world files, about 4.2 GB each, pass through
# pipes, and the model under the limit into a FIFO, so nothing large is
# stored. Slow (half a minute): label "long".
#
# usage: format_limits_test.sh MAZE_WORLD

set -u
world=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"

dir=$(fresh glb)
cd "$dir" || exit 1
# A maze of N x N cells has (N + 1)² walls, each 216 bytes of the model,
# and the model's header, JSON, floor and images about 48 KB: 4460 x 4460
# is 3.6 MB over the limit, 4458 x 4458 0.26 MB under it.
made() { "$world" make --size "$1" --seed 1 --no-picture -o - 2>/dev/null; }

printf 'the old model\n' | tee m.glb >"$work/old-model"
made 4460x4460 | "$world" export - -o m.glb >.stdout 2>.stderr
status=$?
check "a .glb model just over 4 GiB: exit 2, the limit and a format that holds it named" \
    [ "$status:$(cat .stderr)" = "2:maze-world: m.glb: the model would have 4298560484 bytes, more than the 4294967295 that a .glb file can hold: export to .obj, which has no such limit" ]
check "... the old model untouched, nothing else left in its folder" \
    [ "$(cmp -s m.glb "$work/old-model" && echo same):$(ls -A | grep -v '^\.std' | tr '\n' ' ')" = "same:m.glb " ]

rm -f m.glb && mkfifo m.glb
(tee >(head -c 20 >header; cat >/dev/null) <m.glb | wc -c >count) &
reader=$!
made 4458x4458 | "$world" export - -o m.glb >.stdout 2>.stderr
status=$?
wait "$reader"
# The header: "glTF", version 2, the file's length, the JSON's.
read -r version length _ < <(od -An -tu4 -j4 -N12 header)
check "a .glb model just under 4 GiB: exit 0, written whole, its header's length its own" \
    [ "$status:$(head -c 4 header):$version:$length:$(cat count)" = "0:glTF:2:4294707044:4294707044" ]

finish

#!/bin/bash
# End-to-end test of both programs on a small stack: every command, run
# twice so that the second writes over the first one's outputs (whose
# attributes it copies), on a file large enough to be read on threads,
# with the program's images and the user's, under `ulimit -s LIMIT`.
# Each must do its work, as without the limit, and leave no temporary
# file.
#
# usage: stack_test.sh MAZE MAZE_WORLD KIB
#   KIB   the stack limit (a sanitizer build's frames are larger)

set -u
maze=$(realpath "$1")
world=$(realpath "$2")
limit=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"

dir=$(fresh stack)
mkdir -p "$dir/Data" "$dir/images"
"$world" make --seed 1 --no-picture -o "$dir/w.txt" 2>/dev/null
# Large enough that the commands read it on threads, a chunk each.
"$world" make --size 300x300 --seed 2 --no-picture -o "$dir/big.txt" 2>/dev/null
"$world" export "$dir/w.txt" -o "$dir/images/m.obj" 2>/dev/null
for n in 0 1 2 3 4 9; do mv "$dir/images/m-$n.png" "$dir/images/$n.png"; done

# small COMMAND...: runs COMMAND in $dir under the stack limit.
small() {
    (cd "$dir" && ulimit -s "$limit" && exec "$@" >.stdout 2>.stderr)
}
cases=(
    "check big.txt"
    "solve big.txt"
    "stats big.txt --json"
    "map big.txt --solution -o out.svg"
    "map w.txt --textures -o out.svg"
    "view w.txt -o out.html"
    "view w.txt --textures images -o out.html"
    "export w.txt -o out.obj"
    "export w.txt --textures images -o out.obj"
    "export w.txt -o out.glb"
    "export w.txt -o out.stl"
    "make --seed 3 --no-picture -o made.txt"
    "make --size 300x300 --seed 3 --no-picture -o made.txt"
    "replay 1000"
)
for line in "${cases[@]}"; do
    # shellcheck disable=SC2206
    args=($line)
    for round in first second; do
        small "$world" "${args[@]}"
        status=$?
        check "maze-world $line under ulimit -s $limit, $round run: exit 0, nothing left behind" \
            [ "$status:$(temporaries "$dir")" = "0:0" ]
        [ "$status" = 0 ] || sed 's/^/    /' "$dir/.stderr"
    done
done
(cd "$dir" && "$world" replay 1000 2>/dev/null && mv Data/Custom.txt replayed.txt)
for round in first second; do
    small "$maze"
    check "maze under ulimit -s $limit, $round run: exit 0, a whole world file, nothing left behind" \
        [ "$?:$(head -c 15 "$dir/Data/Custom.txt" | tr -d '\r\n'):$(temporaries "$dir")" = "0:NUMPOLLIES 3360:0" ]
done
small "$world" check Data/Custom.txt
check "the world file maze wrote on the small stack is valid" [ $? = 0 ]

finish

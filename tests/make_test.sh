#!/bin/bash
# End-to-end tests of maze-world make: byte for byte what maze built for
# that size writes, for every size it is built for here and a large one;
# its options and limits; every kind of output; stops, limits and the old
# file's mode, as maze keeps them.
#
# usage: make_test.sh MAZE_WORLD MAZE_LARGE SIZE=MAZE_SEEDED...
#   MAZE_WORLD   the program under test
#   MAZE_LARGE   maze built for 1000 x 1000 cells
#   SIZE=TOOL    the test tool that writes the output of a seed, built for
#                SIZE (COLUMNSxROWS)

set -u
world=$(realpath "$1")
large=$(realpath "$2")
shift 2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"
is_root() { [ "$(id -u)" = 0 ]; }

# The picture make shows is maze's, and then one line with the seed.
picture_of() { head -n -1 "$1"; }
seed_line_of() { tail -n 1 "$1"; }

# --- the same bytes as a build of that size -------------------------------

dir=$(fresh sizes)
for pair in "$@"; do
    size=${pair%%=*}
    tool=$(realpath "${pair#*=}")
    for seed in 0 1 77 4294967295; do
        "$tool" "$seed" "$dir/expected.txt" "$dir/expected-picture.txt"
        run_world "$dir" make --size "$size" --seed "$seed" -o made.txt
        check "make --size $size --seed $seed: exit 0, the file a $size build writes" \
            [ "$(status_of "$dir"):$(cmp -s "$dir/made.txt" "$dir/expected.txt" && echo same)" = 0:same ]
        check "make --size $size --seed $seed: the picture a $size build draws, then the seed" \
            [ "$(picture_of "$dir/.stderr" | cmp -s - "$dir/expected-picture.txt" && echo same):$(
                seed_line_of "$dir/.stderr")" = \
              "same:maze-world: made.txt: a ${size/x/ by } maze of seed $seed, which --seed $seed makes again" ]
    done
done

# The large build, under a clock stopped at a second, against make of that
# second; and the default size, with its Data/Custom.txt, against maze's
# own picture and file of seed 1.
if have faketime; then
    dir=$(fresh large)
    mkdir -p "$dir/maze/Data" "$dir/make/Data"
    (cd "$dir/maze" && TZ=UTC faketime -f '2026-12-20 04:30:00' "$large" 2>"$dir/maze/picture")
    run_world "$dir/make" make --size 1000x1000 --second 2026-12-20T04:30:00Z
    check "make --size 1000x1000 --second: the file the 1000 x 1000 build made in that second" \
        cmp -s "$dir/maze/Data/Custom.txt" "$dir/make/Data/Custom.txt"
    check "make --size 1000x1000 --second: and its picture" \
        cmp -s "$dir/maze/picture" <(picture_of "$dir/make/.stderr")
    rm -rf "$dir"
else
    cannot_run "make against the large build (needs faketime)"
fi
dir=$(fresh default)
mkdir "$dir/Data"
run_world "$dir" make --seed 1
check "make --seed 1: Data/Custom.txt and the picture, as maze makes them for seed 1" \
    [ "$(status_of "$dir"):$(cmp -s "$dir/Data/Custom.txt" "$here/golden/seed-1-world.txt" &&
        picture_of "$dir/.stderr" | cmp -s - "$here/golden/seed-1-picture.txt" && echo same)" = 0:same ]
run_world "$dir" make --seed 1 --no-picture -o -
check "make -o - --no-picture: the file on standard output, only the seed said" \
    [ "$(cmp -s "$dir/.stdout" "$here/golden/seed-1-world.txt" && echo same):$(cat "$dir/.stderr")" = \
      "same:maze-world: standard output: a 39 by 40 maze of seed 1, which --seed 1 makes again" ]
before=$(date +%s)
run_world "$dir" make -o clock.txt --no-picture
after=$(date +%s)
said=$(sed -n 's/.* of seed \([0-9]*\),.*/\1/p' "$dir/.stderr")
check "make without a seed: the clock's second, which it says" \
    [ "$said" -ge $((before - 1)) -a "$said" -le "$after" ]
run_world "$dir" make -o again.txt --no-picture --seed "$said"
check "and the seed it said makes the same maze again" cmp -s "$dir/clock.txt" "$dir/again.txt"

# --- options and limits ----------------------------------------------------

while IFS='|' read -r args message; do
    # shellcheck disable=SC2086
    run_world "$dir" make $args -o refused.txt
    check "make $args: exit 2 and why" \
        [ "$(status_of "$dir"):$(head -n 1 "$dir/.stderr"):$([ -e "$dir/refused.txt" ] && echo made)" = \
          "2:maze-world: $message:" ]
done <<'REFUSED'
--size 0x5|--size takes COLUMNSxROWS, two whole numbers of 1 or more such as 60x60, not 0x5
--size 5|--size takes COLUMNSxROWS, two whole numbers of 1 or more such as 60x60, not 5
--size 05x5|--size takes COLUMNSxROWS, two whole numbers of 1 or more such as 60x60, not 05x5
--size 5x-5|--size takes COLUMNSxROWS, two whole numbers of 1 or more such as 60x60, not 5x-5
--size 99999999999x1|--size takes COLUMNSxROWS, two whole numbers of 1 or more such as 60x60, not 99999999999x1
--size 134217728x1|--size 134217728x1: a row of 134217728 columns takes more than 1 GiB, 8 bytes a column: at most 134217727 columns
--size 46341x46341|--size 46341x46341: the maze would have 4295254612 triangles, more than the 2147483647 a world file's count holds
--size 32767x32767|--size 32767x32767: the maze would have 2147549184 triangles, more than the 2147483647 a world file's count holds
--seed 4294967296|--seed takes a whole number from 0 to 4294967295, not 4294967296
--seed -1|--seed takes a whole number from 0 to 4294967295, not -1
--seed 0x10|--seed takes a whole number from 0 to 4294967295, not 0x10
--seed 1 --second 2|--seed and --second both choose the maze: give one
--second yesterday|--second takes a second since 1970 or a time like 2026-12-20T04:30:00Z, not yesterday
--loops 1.5|--loops takes a share of the dead ends from 0 to 1, such as 0.5, not 1.5
--loops -0.5|--loops takes a share of the dead ends from 0 to 1, such as 0.5, not -0.5
--loops 05|--loops takes a share of the dead ends from 0 to 1, such as 0.5, not 05
--loops half|--loops takes a share of the dead ends from 0 to 1, such as 0.5, not half
--bias 1.01|--bias takes a chance from 0 to 1, such as 0.3, not 1.01
--bias 1e-1|--bias takes a chance from 0 to 1, such as 0.3, not 1e-1
--bias nan|--bias takes a chance from 0 to 1, such as 0.3, not nan
REFUSED

# --- loops and bias ---------------------------------------------------------

dir=$(fresh shapes)
"$world" make --seed 1 --no-picture -o "$dir/plain.txt" 2>/dev/null
for args in "--loops 0" "--loops 0.0"; do
    # shellcheck disable=SC2086
    run_world "$dir" make --seed 1 $args --no-picture -o same.txt
    check "make --seed 1 $args: the bytes of the maze without loops" cmp -s "$dir/same.txt" "$dir/plain.txt"
done
run_world "$dir" make --seed 1 --loops 0.5 -o loops.txt
check "make --loops 0.5: exit 0, and the seed line names the options that make it again" \
    [ "$(status_of "$dir"):$(seed_line_of "$dir/.stderr")" = \
      "0:maze-world: loops.txt: a 39 by 40 maze of seed 1, which --seed 1 --loops 0.5 makes again" ]
picture_of "$dir/.stderr" >"$dir/loops-picture.txt"
run_world "$dir" make --seed 1 --loops 0.5 --no-picture -o again.txt
check "make --loops 0.5 twice: the same bytes" cmp -s "$dir/loops.txt" "$dir/again.txt"
# The loops only take walls out of the seed's perfect maze, inner walls
# alone; check finds as many loops as walls went, the header counts what
# is left, and the picture draws the walls that stand.
python3 - "$dir/plain.txt" "$dir/loops.txt" >"$dir/taken.txt" <<'TAKEN'
import sys
def records(path):
    lines = open(path, 'rb').read().decode('ascii').split('\r\n')
    walls = []
    for i, line in enumerate(lines):
        if line.startswith('@ '):
            x, _, z = (float(n) for n in lines[i + 1].split()[:3])
            _, _, ez = (float(n) for n in lines[i + 3].split()[:3])
            texture = lines[i - 2 if line == '@ 1' else i - 3]
            walls.append((line, x, min(z, ez) if line == '@ 0' else z, texture))
    return lines[0], walls[::2]
_, plain = records(sys.argv[1])
header, loops = records(sys.argv[2])
kept = iter(plain)
# In the file's order, each wall of the maze with loops is the next of the
# perfect maze's that is not taken out, with its texture.
taken = []
for wall in loops:
    for w in kept:
        if w == wall:
            break
        taken.append(w)
    else:
        print('not in the perfect maze:', wall)
taken += list(kept)
inner = all(w[0] == '@ 1' and 1 <= w[1] <= 39 and 1 <= w[2] <= 39 or
            w[0] == '@ 0' and 2 <= w[1] <= 39 and 0 <= w[2] <= 39 for w in taken)
print(len(taken), 'inner' if inner else 'some on a border', header)
TAKEN
read -r taken where header <"$dir/taken.txt"
check "make --loops 0.5 takes inner walls alone out of the seed's perfect maze, the rest in order with their textures" \
    [ "$where:$header" = "inner:NUMPOLLIES $((3360 - 2 * taken))" ]
run_world "$dir" check loops.txt
check "check of make --loops 0.5: valid, as many loops as walls were taken out" \
    [ "$(status_of "$dir"):$(tail -n 1 "$dir/.stdout")" = "0:a maze of 39 by 40 cells with $taken loops" ]
"$world" solve --picture "$dir/loops.txt" 2>/dev/null | tr '*#' ' _' >"$dir/drawn.txt"
check "make --loops 0.5: its picture draws the walls that stand, as solve --picture does" \
    [ "$(head -n 41 "$dir/loops-picture.txt")" = "$(cat "$dir/drawn.txt")" ]
check "make --loops 0.5: the picture's total counts the triangles written" \
    [ "$(tail -n 1 "$dir/loops-picture.txt")" = "Total $((3360 - 2 * taken))" ]
# Every dead end opened, in mazes of several sizes and shapes: none is
# left but where a maze one cell wide has no inner wall to open.
while IFS='|' read -r args left; do
    # shellcheck disable=SC2086
    "$world" make $args --loops 1 --no-picture -o "$dir/all.txt" 2>/dev/null
    run_world "$dir" stats all.txt --json
    check "make $args --loops 1: $left dead ends left" \
        [ "$(status_of "$dir"):$(python3 -c 'import json, sys; print(json.load(sys.stdin)["dead_ends"])' <"$dir/.stdout")" = "0:$left" ]
done <<'ALL'
--seed 1|0
--seed 2 --size 100x100|0
--seed 3 --size 2x2|0
--seed 4 --size 1x9|2
--seed 5 --size 9x1|2
--seed 6 --size 60x5 --bias 0.9|0
--seed 7 --size 5x60 --bias 0.1|0
ALL
# The bias moves the maze's character the way it should, over 300 x 300
# cells: near 0 the straight cells run along z, near 1 along x.
shares() {  # shares ARGS...: the straight cells' shares along x and along z, in thousandths
    "$world" make --size 300x300 "$@" --no-picture -o "$dir/biased.txt" 2>/dev/null
    "$world" stats "$dir/biased.txt" --json |
        python3 -c 'import json, sys; d = json.load(sys.stdin); print(1000 * d["straight_x"] // d["cells"], 1000 * d["straight_z"] // d["cells"])'
}
read -r own_x own_z <<<"$(shares --seed 1)"
read -r low_x low_z <<<"$(shares --seed 1 --bias 0.05)"
read -r high_x high_z <<<"$(shares --seed 1 --bias 0.95)"
along_z() { [ "$low_z" -ge 700 ] && [ "$low_x" -le 5 ]; }
along_x() { [ "$high_x" -ge $((2 * own_x)) ] && [ "$high_x" -ge $((2 * high_z)) ]; }
check "--bias 0.05: most cells straight along z, hardly any along x (${low_x}, ${low_z} in 1000; the method's own ${own_x}, ${own_z})" \
    along_z
check "--bias 0.95: twice the method's own share straight along x, and twice that along z (${high_x}, ${high_z} in 1000)" \
    along_x
# The largest sizes that fit are taken (not made here: gigabytes).
run_world "$dir" make --size 1x536870909 --no-picture -o /dev/full
check "make of the largest maze a count holds: taken, and the full disk said" \
    [ "$(status_of "$dir"):$(cat "$dir/.stderr")" = "1:maze-world: cannot write /dev/full: No space left on device" ]

# --- outputs of every kind ------------------------------------------------

dir=$(fresh outputs)
"$(realpath "${1#*=}")" 5 "$dir/expected.txt" /dev/null
mkfifo "$dir/fifo"
timeout 20 cat "$dir/fifo" >"$dir/from-fifo" &
reader=$!
run_world "$dir" make --seed 5 --no-picture -o fifo
wait "$reader"
check "make -o FIFO: written into it, and it stays a FIFO" \
    [ "$(status_of "$dir"):$([ -p "$dir/fifo" ] && cmp -s "$dir/from-fifo" "$dir/expected.txt" &&
        echo written)" = 0:written ]
echo old >"$dir/kept.txt"
chmod 640 "$dir/kept.txt"
run_world "$dir" make --seed 5 --no-picture -o kept.txt
check "make -o FILE over a file of mode 640: replaced whole, the mode kept, nothing beside it" \
    [ "$(cmp -s "$dir/kept.txt" "$dir/expected.txt" && echo same):$(stat -c %a "$dir/kept.txt"):$(temporaries "$dir")" = \
      same:640:0 ]
long=$(printf 'm%.0s' $(seq 251)).txt
run_world "$dir" make --seed 5 --no-picture -o "$long"
check "make -o a name of 255 bytes: exit 0" [ "$(status_of "$dir"):$(wc -c <"$dir/$long")" = \
                                             "0:$(wc -c <"$dir/expected.txt")" ]
(cd "$dir" && ulimit -f 100 && exec env --default-signal "$world" make --size 300x300 --no-picture \
    -o big.txt 2>.stderr)
check "make under a file-size limit: exit 1, File too large, nothing left" \
    [ "$?:$(cat "$dir/.stderr"):$([ -e "$dir/big.txt" ] && echo left):$(temporaries "$dir")" = \
      "1:maze-world: cannot write big.txt: File too large::0" ]
# Past its first 8 MiB a large file is written behind the maker, on a
# thread of its own: a limit met there fails the same way.
echo old >"$dir/large.txt"
(cd "$dir" && ulimit -f 20000 && exec env --default-signal "$world" make --size 500x500 --no-picture \
    -o large.txt 2>.stderr)
check "make of 51 MB under a file-size limit of 20 MB: exit 1, File too large, the old file kept, nothing left" \
    [ "$?:$(cat "$dir/.stderr"):$(cat "$dir/large.txt"):$(temporaries "$dir")" = \
      "1:maze-world: cannot write large.txt: File too large (the previous file is unchanged):old:0" ]
run_world "$dir" make --no-picture -o no/such/folder.txt
check "make -o into a missing folder: exit 1 and why" \
    [ "$(status_of "$dir"):$(cat "$dir/.stderr")" = \
      "1:maze-world: cannot create no/such/folder.txt: No such file or directory" ]

# --- stops ----------------------------------------------------------------

# A large maze written into a FIFO nobody reads parks the run; a signal
# then stops it: the old file stays, no temporary file, 128 + n. Last,
# the same once the file is written behind the maker: the picture's
# first rows are read, then no more, so the run parks with the world
# file tens of MiB along.
for stop in INT:0 TERM:0 HUP:0 TERM:400000; do
    signal=${stop%:*} first=${stop#*:}
    dir=$(fresh "stop-$signal-$first")
    echo old >"$dir/old.txt"
    mkfifo "$dir/.fifo"
    exec 3<>"$dir/.fifo"
    (cd "$dir" && exec env --default-signal "$world" make --size 2000x2000 -o old.txt \
        2>"$dir/.fifo" 3>&-) &
    pid=$!
    [ "$first" = 0 ] || head -c "$first" "$dir/.fifo" >/dev/null
    for ((i = 0; i < 2000; i++)); do
        case $(cat "/proc/$pid/wchan" 2>/dev/null) in *pipe*) break ;; esac
        sleep 0.005
    done
    along=$(find "$dir" -name '*.tmp' -size +16M | wc -l)
    kill -"$signal" "$pid"
    wait "$pid"
    status=$?
    exec 3>&-
    if [ "$first" = 0 ]; then
        check "SIG$signal while make waits on standard error: exit 128 + $(kill -l "$signal"), the old file kept, nothing left" \
            [ "$status:$(cat "$dir/old.txt"):$(temporaries "$dir")" = "$((128 + $(kill -l "$signal"))):old:0" ]
    else
        check "SIGTERM with 16 MiB or more written behind the maker: exit 143, the old file kept, nothing left" \
            [ "$along:$status:$(cat "$dir/old.txt"):$(temporaries "$dir")" = "1:143:old:0" ]
    fi
done

# Into a pipe past its first 8 MiB, which is written behind the maker
# too: its reader stops reading, the thread that writes waits on the full
# pipe and the maker on the thread. A signal still ends the run at once.
dir=$(fresh stop-pipe)
mkfifo "$dir/.fifo"
exec 3<>"$dir/.fifo"
(cd "$dir" && exec env --default-signal "$world" make --size 2000x2000 --no-picture -o - \
    >"$dir/.fifo" 2>"$dir/.stderr" 3>&-) &
pid=$!
head -c 12000000 "$dir/.fifo" >/dev/null
waits=
for ((i = 0; i < 2000; i++)); do
    main=$(cat "/proc/$pid/wchan" 2>/dev/null)
    threads=$(cat /proc/"$pid"/task/*/wchan 2>/dev/null | tr '\0' ' ')
    case "$main:$threads" in *futex*:*pipe*) waits=yes && break ;; esac
    sleep 0.005
done
kill -INT "$pid"
timeout 10 tail --pid="$pid" -f /dev/null
kill -KILL "$pid" 2>/dev/null  # still there: it did not stop
wait "$pid"
status=$?
exec 3>&-
check "SIGINT while the maker waits on a thread that waits on a full pipe: exit 130 and why" \
    [ "$waits:$status:$(cat "$dir/.stderr")" = "yes:130:maze-world: interrupted; standard output is incomplete" ]

finish

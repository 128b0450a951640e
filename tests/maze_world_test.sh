#!/bin/bash
# End-to-end tests of maze-world: its usage errors, check on good and
# broken files, the map rendered by rsvg-convert and compared with the
# file at every wall's place, the model loaded by assimp, and replay
# making byte for byte what maze made in the same clock second.
#
# usage: maze_world_test.sh MAZE_WORLD MAZE MAZE_SEEDED
#   MAZE_WORLD   the program under test
#   MAZE         the maze program, for replay's comparison
#   MAZE_SEEDED  the test tool that writes the output of a given seed

set -u
world=$(realpath "$1")
maze=$(realpath "$2")
seeded=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"

run_world() {  # run_world DIR ARGS...
    local dir=$1
    shift
    run_in "$dir" "$world" "$@"
}
first_line_is() { [ "$(head -n 1 "$1")" = "$2" ]; }

# --- usage ----------------------------------------------------------------

dir=$(fresh usage)
while IFS='|' read -r args message; do
    # shellcheck disable=SC2086
    run_world "$dir" $args
    check "usage error '$args': exit 2" [ "$(status_of "$dir")" = 2 ]
    check "usage error '$args': names the problem" first_line_is "$dir/.stderr" "maze-world: $message"
    check "usage error '$args': shows the usage" grep -q '^usage: maze-world check FILE$' "$dir/.stderr"
done <<'USAGE'
|a command is missing
frobnicate|unknown command: frobnicate
check|a world file is missing after check
check a b|unexpected argument: b
map a -x|unexpected argument: -x
map a -o|unexpected argument: -o
export a|export needs -o OUT.obj
replay|replay takes one SECOND
replay yesterday|not a second since 1970 nor a time like 2026-12-20T04:30:00Z: yesterday
replay 2026-02-30T00:00:00Z|not a second since 1970 nor a time like 2026-12-20T04:30:00Z: 2026-02-30T00:00:00Z
replay 2026-12-20T04:30:00|not a second since 1970 nor a time like 2026-12-20T04:30:00Z: 2026-12-20T04:30:00
USAGE

run_world "$dir" --help
check "--help: exit 0, the usage on standard output" \
    [ "$(status_of "$dir"):$(head -n 1 "$dir/.stdout")" = "0:usage: maze-world check FILE" ]
check "--help: nothing on standard error" [ ! -s "$dir/.stderr" ]
run_world "$dir" --version
check "--version: exit 0 and the version" grep -Eq '^maze-world [0-9]+\.[0-9]+\.[0-9]+ ' "$dir/.stdout"

for command in check map; do
    run_world "$dir" "$command" missing.txt
    check "$command of a file that is not there: exit 2" [ "$(status_of "$dir")" = 2 ]
    check "$command of a file that is not there: the message" \
        only_line_is "$dir/.stderr" '^maze-world: missing.txt: No such file or directory$'
done

# --- check ----------------------------------------------------------------

dir=$(fresh check)
for seed in 1 2 3 1000 4294967295; do
    "$seeded" "$seed" "$dir/seed-$seed.txt" /dev/null
    run_world "$dir" check "seed-$seed.txt"
    check "check of the world file of seed $seed: exit 0" [ "$(status_of "$dir")" = 0 ]
    check "check of the world file of seed $seed: a perfect maze of 39 by 40 cells" \
        grep -q '^a perfect maze of 39 by 40 cells' "$dir/.stdout"
done
check "check names the marked wall and the walls written twice" \
    grep -q '^marked wall: line 16, along x from (39.0, 40.0) to (40.0, 40.0), texture 9$' \
    "$dir/.stdout"

sed '1s/.*/NUMPOLLIES 3000\r/' "$dir/seed-1.txt" >"$dir/wrong-header.txt"
run_world "$dir" check wrong-header.txt
check "check of a wrong header: exit 1" [ "$(status_of "$dir")" = 1 ]
check "check of a wrong header: the count it should have" first_line_is "$dir/.stdout" \
    'wrong-header.txt:1: the header declares 3000 triangles, but 3360 follow: it should read "NUMPOLLIES 3360"'

sed 's/\r$//' "$dir/seed-1.txt" >"$dir/lf.txt"
run_world "$dir" check lf.txt
check "check of a file with LF line ends: exit 1, the first error and a count of the rest" \
    [ "$(status_of "$dir"):$(cat "$dir/.stdout")" = "1:lf.txt:1: the line ends with LF alone, not CR LF
lf.txt: and 23520 more errors" ]

# --- map ------------------------------------------------------------------

dir=$(fresh map)
"$seeded" 1 "$dir/world.txt" /dev/null
run_world "$dir" map world.txt -o map.svg
check "map: exit 0" [ "$(status_of "$dir")" = 0 ]
if command -v rsvg-convert >/dev/null && command -v python3 >/dev/null; then
    rsvg-convert "$dir/map.svg" -o "$dir/map.png"
    check "rsvg-convert renders the map" [ $? = 0 ]
    check "the rendered map has a wall exactly where the file has one" \
        python3 "$here/map_pixels.py" "$dir/world.txt" "$dir/map.png" 16 40
    "$seeded" 2 "$dir/other.txt" /dev/null
    check "the comparison tells another maze's map apart" \
        not python3 "$here/map_pixels.py" "$dir/other.txt" "$dir/map.png" 16 40
else
    cannot_run "rendering the map (needs rsvg-convert and python3)"
fi
run_world "$dir" map world.txt
check "map without -o: the SVG on standard output" cmp -s "$dir/.stdout" "$dir/map.svg"
run_world "$dir" map ../check/wrong-header.txt -o broken.svg
check "map of a broken file: exit 1" [ "$(status_of "$dir")" = 1 ]
check "map of a broken file: the error" grep -q '^\.\./check/wrong-header.txt:1: ' "$dir/.stderr"
check "map of a broken file: no map" [ ! -e "$dir/broken.svg" ]
check "map of a broken file: no temporary file left" no_temporary_left "$dir"

# --- export ---------------------------------------------------------------

dir=$(fresh export)
"$seeded" 1 "$dir/world.txt" /dev/null
run_world "$dir" export world.txt -o model.obj
check "export: exit 0" [ "$(status_of "$dir")" = 0 ]
check "export: a model and its materials" [ -s "$dir/model.obj" -a -s "$dir/model.mtl" ]
if command -v assimp >/dev/null && command -v python3 >/dev/null; then
    info=$(cd "$dir" && assimp info model.obj 2>&1 | tr -d '\r')
    figure() { awk -v name="$1" -F': *' '$1 == name { print $2; exit }' <<<"$info" | tr -d ' '; }
    reported="faces $(figure Faces) vertices $(figure Vertices) materials $(figure Materials)"
    check "assimp loads the model with the faces, vertices and materials the file implies" \
        [ "$reported" = "$(python3 "$here/model_counts.py" "$dir/world.txt")" ]
    point() { sed -n "s/^$1 point *//p" <<<"$info"; }
    check "the model's bounds are the maze's, with the far border's wall above the top" \
        [ "$(point Minimum)|$(point Maximum)" = \
          "(1.000000 0.000000 0.000000)|(40.000000 1.000000 41.000000)" ]
else
    cannot_run "loading the model (needs assimp and python3)"
fi
run_world "$dir" export ../check/lf.txt -o broken.obj
check "export of a broken file: exit 1" [ "$(status_of "$dir")" = 1 ]
check "export of a broken file: no model and no materials" [ ! -e "$dir/broken.obj" -a ! -e "$dir/broken.mtl" ]

# --- replay ---------------------------------------------------------------

if command -v faketime >/dev/null; then
    while read -r second as_given; do
        dir=$(fresh "replay-$second")
        mkdir -p "$dir/maze/Data" "$dir/replay/Data"
        (cd "$dir/maze" && TZ=UTC faketime "@$second" "$maze" 2>"$dir/maze/picture")
        run_world "$dir/replay" replay "$as_given"
        check "replay $as_given: exit 0" [ "$(status_of "$dir/replay")" = 0 ]
        check "replay $as_given: the world file maze made in that second" \
            cmp -s "$dir/maze/Data/Custom.txt" "$dir/replay/Data/Custom.txt"
        check "replay $as_given: the picture maze showed" \
            cmp -s "$dir/maze/picture" "$dir/replay/.stderr"
    done <<'SECONDS'
1797740000 1797740000
1797741000 2026-12-20T04:30:00Z
-1 -1
SECONDS
else
    cannot_run "replay against maze (needs faketime)"
fi

dir=$(fresh replay-no-data)
run_world "$dir" replay 1
check "replay without Data: exit 1" [ "$(status_of "$dir")" = 1 ]
check "replay without Data: maze's message" \
    grep -q '^maze-world: cannot create Data/Custom.txt: No such file or directory' "$dir/.stderr"

finish

#!/bin/bash
# End-to-end tests of maze-world: its usage errors and messages, check on
# good and broken files, the map rendered by rsvg-convert and compared
# with the file at every wall's place, the model read back face by face
# and loaded by assimp, inputs and outputs of every kind (standard input,
# devices, FIFOs, links, the input itself), hostile files, stops, limits,
# and replay making byte for byte what maze made in the same clock second.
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

first_line_is() { [ "$(head -n 1 "$1")" = "$2" ]; }
is_root() { [ "$(id -u)" = 0 ]; }

# --- usage ----------------------------------------------------------------

dir=$(fresh usage)
while IFS='|' read -r args message; do
    # shellcheck disable=SC2086
    run_world "$dir" $args
    check "usage error '$args': exit 2" status_is "$dir" 2
    check "usage error '$args': names the problem" first_line_is "$dir/.stderr" "maze-world: $message"
    check "usage error '$args': shows the usage" grep -q '^usage: maze-world ' "$dir/.stderr"
done <<'USAGE'
|a command is missing
frobnicate|unknown command: frobnicate
exprot|unknown command: exprot; did you mean export?
chek|unknown command: chek; did you mean check?
sovle|unknown command: sovle; did you mean solve?
vew|unknown command: vew; did you mean view?
xyz|unknown command: xyz
check|a world file is missing after check
check a b|unexpected argument: b
map a -x|unknown option: -x
map a -o|-o needs a file name
map a -o b -o c|-o is given twice
export a|export needs -o and a file name
export a -o m.mtl|the model's name must end in .obj, .glb or .stl: m.mtl
export a -o -|the model's name must end in .obj, .glb or .stl: -
replay|replay takes one SECOND
replay 1 2|unexpected argument: 2
replay yesterday|not a second since 1970 nor a time like 2026-12-20T04:30:00Z: yesterday
replay 2026-02-30T00:00:00Z|not a second since 1970 nor a time like 2026-12-20T04:30:00Z: 2026-02-30T00:00:00Z
replay 2026-12-20T04:30:00|not a second since 1970 nor a time like 2026-12-20T04:30:00Z: 2026-12-20T04:30:00
USAGE

for command in "make" "map w.txt" "view w.txt" "export w.txt"; do
    # shellcheck disable=SC2086
    run_world "$dir" $command -o ""
    check "$command -o '': a usage error, exit 2" \
        [ "$(status_of "$dir"):$(head -n 1 "$dir/.stderr")" = "2:maze-world: -o needs a file name" ]
done
run_world "$dir" --help
check "--help: exit 0, the usage on standard output and nothing on standard error" \
    [ "$(status_of "$dir"):$(head -n 1 "$dir/.stdout"):$(wc -c <"$dir/.stderr")" = \
      "0:usage: maze-world check [--perfect] FILE:0" ]
run_world "$dir" --version
check "--version: exit 0 and the version alone" \
    [ "$(status_of "$dir"):$(grep -Ec '^maze-world [0-9]+\.[0-9]+\.[0-9]+$' "$dir/.stdout")" = 0:1 ]
run_world "$dir" help
check "help: the same as --help" cmp -s "$dir/.stdout" <("$world" --help)
commands=$(sed -n 's/^\(usage:\|      \) maze-world \([a-z]*\).*/\2/p' <<<"$("$world" --help)")
check "--help lists every command" [ "$(echo $commands)" = "check map export solve stats view make replay help" ]
for command in $commands; do
    run_world "$dir" help "$command"
    check "help $command: exit 0 and that command's usage" \
        [ "$(status_of "$dir"):$(head -n 1 "$dir/.stdout")" = "0:usage: $(
            grep -m 1 -o "maze-world $command\b.*" <<<"$("$world" --help)")" ]
    check "help $command: the same as $command --help" cmp -s "$dir/.stdout" <("$world" "$command" --help)
done
# Each command's help has the notes that apply to it, and no other.
while IFS='|' read -r command has lacks; do
    "$world" help "$command" >"$dir/help.txt"
    check "help $command: says '$has'" grep -qF -- "$has" "$dir/help.txt"
    check "help $command: says nothing of '$lacks'" not grep -qF -- "$lacks" "$dir/help.txt"
done <<'NOTES'
check|FILE may be -|-o
stats|FILE may be -|-o
solve|Cells are C,R|-o
map|-o - writes on standard output|second
export|-o - is refused|-o - writes on standard output
make|modification time|FILE may be -
replay|modification time|-o
NOTES
run_world "$dir" help frobnicate
check "help of an unknown command: exit 2 and the message" \
    [ "$(status_of "$dir"):$(head -n 1 "$dir/.stderr")" = "2:maze-world: no such command: frobnicate" ]
run_world "$dir" help map solve
check "help of two commands: a usage error" status_is "$dir" 2

# The map and the page are not poured onto a terminal; into a pipe or a
# file they are written as ever.
"$seeded" 1 "$dir/world.txt" /dev/null
for command in "map world.txt" "map world.txt -o -" "view world.txt"; do
    (cd "$dir" && script -qec "$world $command; echo status \$?" /dev/null) >"$dir/terminal.txt" 2>&1
    check "$command on a terminal: exit 2, saying to give -o, and nothing else" \
        [ "$(tr -d '\r' <"$dir/terminal.txt")" = "maze-world: $(
            [ "${command%% *}" = map ] && echo "the map is not written on a terminal; give -o OUT.svg" ||
            echo "the page is not written on a terminal; give -o OUT.html"), or pipe it
status 2" ]
done
(cd "$dir" && script -qec "$world map world.txt | head -c 4; echo" /dev/null) >"$dir/terminal.txt" 2>&1
check "map into a pipe from a terminal: the map" [ "$(tr -d '\r' <"$dir/terminal.txt")" = "<?xm" ]
if [ -w /dev/full ]; then
    for args in "--help" "--version" "check $work/usage/none"; do
        # shellcheck disable=SC2086
        "$world" $args >/dev/full 2>"$dir/.stderr"
        status=$?
        [ "$args" = "check $work/usage/none" ] && expected='No such file or directory' \
            || expected='No space left on device'
        check "$args to a full disk: exit 2 and the reason" \
            [ "$status:$(cat "$dir/.stderr")" = "2:maze-world: standard output: $expected" -o \
              "$status:$(cat "$dir/.stderr")" = "2:maze-world: $work/usage/none: $expected" ]
    done
else
    cannot_run "standard output on a full disk (needs /dev/full)"
fi

for command in check map; do
    run_world "$dir" "$command" missing.txt
    check "$command of a file that is not there: exit 2 and the message" \
        [ "$(status_of "$dir"):$(cat "$dir/.stderr")" = \
          "2:maze-world: missing.txt: No such file or directory" ]
    run_world "$dir" "$command" /
    check "$command of a folder: exit 2 and the message" \
        [ "$(status_of "$dir"):$(cat "$dir/.stderr")" = "2:maze-world: /: Is a directory" ]
done

# --- check ----------------------------------------------------------------

dir=$(fresh check)
for seed in 1 2 3 1000 4294967295; do
    "$seeded" "$seed" "$dir/seed-$seed.txt" /dev/null
    run_world "$dir" check "seed-$seed.txt"
    check "check of the world file of seed $seed: exit 0, a perfect maze of 39 by 40 cells" \
        [ "$(status_of "$dir"):$(tail -n 1 "$dir/.stdout")" = \
          "0:a perfect maze of 39 by 40 cells: one path between any two cells" ]
done
cp "$dir/seed-1.txt" "$dir/world.txt"
run_world "$dir" check world.txt
check "check of seed 1 says all it holds, as the golden text has it" \
    cmp -s "$dir/.stdout" "$here/golden/seed-1-check.txt"
run_world "$dir" check - <"$dir/world.txt"
check "check - reads standard input" \
    [ "$(status_of "$dir"):$(head -n 1 "$dir/.stdout")" = "0:$(head -n 1 "$here/golden/seed-1-check.txt" |
        sed 's/^world.txt:/standard input:/')" ]

sed '1s/.*/NUMPOLLIES 3000\r/' "$dir/seed-1.txt" >"$dir/wrong-header.txt"
run_world "$dir" check wrong-header.txt
check "check of a wrong header: exit 1 and the count it should have" \
    [ "$(status_of "$dir"):$(cat "$dir/.stdout")" = '1:wrong-header.txt:1: the header declares 3000 triangles, but 3360 follow: it should read "NUMPOLLIES 3360"' ]

# --- files that break a rule: check says why; map and export refuse them -

# Broken files, each made from the seed-1 file by a shell command that
# reads world.txt and writes broken.txt, and the first line check gives.
# map and export must give the same line on standard error, exit 1 and
# write nothing.
inner_wall_gone() {  # the first inner wall along z taken out: a loop
    awk 'BEGIN { RS = "\r\n"; ORS = "\r\n" }
         { line[NR] = $0 }
         END {
             for (i = 1; i <= NR; i++)
                 if (line[i] == "@ 0" && line[i + 1] ~ /^([2-9]|[1-3][0-9])\.0 1\.0 /) { gone = i - 3; break }
             line[1] = "NUMPOLLIES 3358"
             for (i = 1; i <= NR; i++) if (i < gone || i >= gone + 14) print line[i]
         }' world.txt >broken.txt
}
dir=$(fresh broken)
cp "$work/check/seed-1.txt" "$dir/world.txt"
"$world" map "$dir/world.txt" -o "$dir/map.svg"
while IFS='|' read -r name make first; do
    rm -f "$dir/broken.txt" "$dir"/out.*
    (cd "$dir" && eval "$make")
    run_world "$dir" check broken.txt
    check "check of $name: exit 1 and the first error" \
        [ "$(status_of "$dir"):$(head -n 1 "$dir/.stdout")" = "1:$first" ]
    run_world "$dir" map broken.txt -o out.svg
    check "map of $name: exit 1, check's first error, no map" \
        [ "$(status_of "$dir"):$(head -n 1 "$dir/.stderr"):$(ls "$dir" | grep -c '^out\.')" = "1:$first:0" ]
    run_world "$dir" export broken.txt -o out.obj
    check "export of $name: exit 1, check's first error, no model and no materials" \
        [ "$(status_of "$dir"):$(head -n 1 "$dir/.stderr"):$(ls "$dir" | grep -c '^out\.')" = "1:$first:0" ]
done <<'BROKEN'
an empty file|: >broken.txt|broken.txt: not a world file: the file is empty
an SVG file|cp map.svg broken.txt|broken.txt: not a world file: its first line is "<?xml version="1.0" encoding="UTF-8"?>", not "NUMPOLLIES" and the number of triangles
a binary file|printf '\177ELF\002\001\001\000\000rest\n\000' >broken.txt|broken.txt: not a world file: its first line is "?ELF?????rest", not "NUMPOLLIES" and the number of triangles
a header of no walls|printf 'NUMPOLLIES 0\r\n' >broken.txt|broken.txt: 0 walls are marked, not one
LF line ends|sed 's/\r$//' world.txt >broken.txt|broken.txt:1: the line ends with LF alone, not CR LF
a NUL byte in a line|sed '6s/\r$/\x00junk\r/' world.txt >broken.txt|broken.txt:6: the line holds a byte that no world file holds (0x00)
two marked walls|sed '3s/.*/$ 1\r/; 4s/.*/\& 9\r/; 10s/.*/\& 9\r/' world.txt >broken.txt|broken.txt: 2 walls are marked, not one
BROKEN

# A loop is no fault: check counts it, and map and export draw the maze;
# check --perfect refuses it, with the wall that closes it.
dir=$(fresh loop)
cp "$work/check/seed-1.txt" "$dir/world.txt"
(cd "$dir" && inner_wall_gone)
run_world "$dir" check broken.txt
check "check of a maze with a loop: exit 0, and its loop counted" \
    [ "$(status_of "$dir"):$(tail -n 1 "$dir/.stdout")" = "0:a maze of 39 by 40 cells with 1 loop" ]
run_world "$dir" check --perfect broken.txt
check "check --perfect of a maze with a loop: exit 1 and the wall that closes it" \
    [ "$(status_of "$dir"):$(cat "$dir/.stdout")" = \
      "1:broken.txt: the open wall at x = 39, z = 39 makes a second path between two cells" ]
run_world "$dir" check --perfect world.txt
check "check --perfect of a perfect maze: exit 0, perfect" \
    [ "$(status_of "$dir"):$(tail -n 1 "$dir/.stdout")" = \
      "0:a perfect maze of 39 by 40 cells: one path between any two cells" ]
made_whole() {  # made_whole OUT: exit 0, no error said, OUT written
    [ "$(status_of "$dir")" = 0 ] && ! grep -qv 'mm thick$' "$dir/.stderr" && [ -s "$dir/$1" ]
}
for out in out.svg out.obj out.glb out.stl; do
    case $out in *.svg) verb=map ;; *) verb=export ;; esac
    run_world "$dir" "$verb" broken.txt -o "$out"
    check "$verb -o $out of a maze with a loop: exit 0, made" made_whole "$out"
done

# A part closed off, in a perfect maze and in one with loops: cell 20,17
# walled in on every side. check names it, the one cell that cannot be
# reached from 1,0, as the tests' model finds.
for name in seed-1 loops; do
    if [ "$name" = loops ]; then
        "$world" make --seed 1 --loops 0.5 --no-picture -o "$dir/whole.txt" 2>/dev/null
    else
        cp "$dir/world.txt" "$dir/whole.txt"
    fi
    expected=$(python3 - "$here" "$dir/whole.txt" "$dir/split.txt" <<'SPLIT'
import sys
sys.path.insert(0, sys.argv[1])
import maze_model
lines = open(sys.argv[2], 'rb').read().decode('ascii').split('\r\n')
walls = maze_model.read(sys.argv[2])[0]
v = lambda vx, vy, vz, u, w: '%d.0 %d.0 %d.0    %d.0  %d.0' % (vx, vy, vz, u, w)
def along_z(x, z):
    return ['$ 0', '& 0', '', '@ 0', v(x, 1, z + 1, 0, 1), v(x, 0, z + 1, 0, 0), v(x, 0, z, 1, 0),
            '', '& 0', '', '@ 0', v(x, 1, z + 1, 0, 1), v(x, 1, z, 1, 1), v(x, 0, z, 1, 0)]
def along_x(x, z):
    return ['', '$ 0', '& 0', '@ 1', v(x, 1, z, 0, 1), v(x, 0, z, 0, 0), v(x + 1, 0, z, 1, 0),
            '', '& 0', '', '@ 1', v(x, 1, z, 0, 1), v(x + 1, 1, z, 1, 1), v(x + 1, 0, z, 1, 0)]
c, r = 20, 17
for place, record in (((0, c, r), along_z(c, r)), ((0, c + 1, r), along_z(c + 1, r)),
                      ((1, c, r), along_x(c, r)), ((1, c, r + 1), along_x(c, r + 1))):
    if place not in walls:
        lines = lines[:-1] + record + lines[-1:]
        lines[0] = 'NUMPOLLIES %d' % (int(lines[0].split()[1]) + 2)
open(sys.argv[3], 'wb').write('\r\n'.join(lines).encode('ascii'))
maze = maze_model.Maze(sys.argv[3])
# The parts, and the first cell in the picture's reading order (the
# highest row, then the highest column) that 1,0 does not reach.
parts, seen = 0, set()
for cell in maze.cells():
    if cell not in seen:
        parts += 1
        seen |= set(maze.walk(cell)[0])
distance, _ = maze.walk((1, 0))
cut = [cell for cell in sorted(maze.cells(), key=lambda c: (-c[1], -c[0])) if cell not in distance]
print('%d %d,%d' % (parts, *cut[0]))
SPLIT
)
    read -r parts cell <<<"$expected"
    run_world "$dir" check split.txt
    check "check of $name with cell 20,17 walled in: exit 1, the model's parts ($parts) and first cell cut off ($cell)" \
        [ "$(status_of "$dir"):$(cat "$dir/.stdout")" = \
          "1:split.txt: the walls split the 1560 cells into $parts parts with no path between them: cell $cell cannot be reached from cell 1,0" ]
done

# --- map ------------------------------------------------------------------

dir=$(fresh map)
"$seeded" 1 "$dir/world.txt" /dev/null
run_world "$dir" map world.txt -o map.svg
check "map: exit 0, nothing said" [ "$(status_of "$dir"):$(cat "$dir/.stderr")" = 0: ]
run_world "$dir" map world.txt --textures -o textures.svg
check "map --textures: exit 0" status_is "$dir" 0
# The legend counts wall places: the 1680 walls less the 39 of the bottom
# border that maze writes twice, each texture as check counts it but for those.
places=$(grep -oE '>texture [0-9]: [0-9]+ places?<' "$dir/textures.svg" | grep -oE '[0-9]+ place' |
    awk '{ n += $1 } END { print n }')
check "map --textures: the legend counts the 1641 wall places, says so" \
    [ "$places:$(grep -c '>Wall places by texture<' "$dir/textures.svg")" = 1641:1 ]
check "map --textures: the legend's one marked wall is \"1 place\", every other count \"places\"" \
    [ "$(grep -oE '>texture [0-9]: [0-9]+ places?<' "$dir/textures.svg" | grep -cE ': 1 place<|: ([02-9]|[0-9]{2,}) places<')" = 6 ]
# Each texture number is drawn in the mean colour of its image, the
# legend showing a swatch of the image itself: the program's own, as the
# models carry them.
if have python3; then
    (cd "$dir" && "$world" export world.txt -o own.obj 2>/dev/null)
    got=$(python3 - "$here" "$dir/textures.svg" "$dir" <<'LOOKS'
import base64, re, sys
sys.path.insert(0, sys.argv[1])
from map_pixels import png_pixels
svg = open(sys.argv[2]).read()
right = 0
for t in '012349':
    png = open('%s/own-%s.png' % (sys.argv[3], t), 'rb').read()
    w, h, c, rows = png_pixels('%s/own-%s.png' % (sys.argv[3], t))
    mean = [round(sum(r[i] for r in rows for i in range(k, len(r), c)) / (w * h)) for k in range(3)]
    stroke = re.search(r'path\.t%s \{ stroke: #([0-9a-f]{6})' % t, svg).group(1)
    drawn = [int(stroke[i:i + 2], 16) for i in (0, 2, 4)]
    swatch = re.search(r'class="t%s" d="[^"]*"/><image [^>]*href="data:image/png;base64,([^"]+)"' % t, svg)
    right += all(abs(a - b) <= 1 for a, b in zip(mean, drawn)) and swatch is not None and \
        base64.b64decode(swatch.group(1)) == png
print(right)
LOOKS
)
    check "map --textures: each texture in its image's mean colour, a swatch of the image in the legend" [ "$got" = 6 ]
else
    cannot_run "the map's colours against the images (needs python3)"
fi
# The map's title counts the file's walls, as check does.
"$world" make --size 5x3 --seed 2 --no-picture -o "$dir/small.txt" 2>/dev/null
for name in world small; do
    (cd "$dir" && "$world" map "$name.txt" -o "$name-title.svg")
    check "map of $name.txt: its title counts the file's walls" \
        [ "$(grep -o '<title>[^<]*' "$dir/$name-title.svg")" = "<title>Maze map: $(grep -c '^\$ ' "$dir/$name.txt") walls" ]
done
if have rsvg-convert && have python3; then
    rsvg-convert "$dir/map.svg" -o "$dir/map.png" && rsvg-convert "$dir/textures.svg" -o "$dir/textures.png"
    check "rsvg-convert renders both maps" [ $? = 0 ]
    check "the rendered map has a wall exactly where the file has one, the numbers over their columns" \
        python3 "$here/map_pixels.py" "$dir/world.txt" "$dir/map.png" 16 40 "$dir/map.svg"
    check "map --textures draws each wall in its texture's colour" \
        python3 "$here/map_pixels.py" "$dir/world.txt" "$dir/textures.png" 16 40 "$dir/textures.svg" --textures
    "$seeded" 2 "$dir/other.txt" /dev/null
    check "the comparison tells another maze's map apart" \
        not python3 "$here/map_pixels.py" "$dir/other.txt" "$dir/map.png" 16 40
    sed 's/<text x="\([0-9]*\)" y="48">/<text x="\1" y="48" dx="16">/' "$dir/map.svg" >"$dir/shifted.svg"
    sed -i 's/ dx="16"//; s/<text x="656" y="48">1</<text x="672" y="48">1</' "$dir/shifted.svg"
    check "the comparison tells a column number a cell off" \
        not python3 "$here/map_pixels.py" "$dir/world.txt" "$dir/map.png" 16 40 "$dir/shifted.svg"
else
    cannot_run "rendering the map (needs rsvg-convert and python3)"
fi
# Walls off the grid: every one, or the first hundred, half a unit off
# along x; each is drawn as it stands, in the path of its colour.
if have python3; then
    # First the maps of walls on the grid, drawn a run at a time: each wall
    # once in its colour's path, the marked one only in its own; a maze
    # whose rows are not a whole number of words wide, and the default.
    "$world" make --size 13x9 --seed 5 --no-picture -o "$dir/narrow.txt" 2>/dev/null
    for name in narrow world; do
        for textures in "" --textures; do
            run_world "$dir" map "$name.txt" $textures -o grid.svg
            check "map $textures of $name.txt: every wall once, in its colour's path, the marked one alone" \
                [ "$(status_of "$dir"):$(python3 "$here/map_paths.py" "$dir/$name.txt" "$dir/grid.svg" $textures |
                     sed 's/^[0-9]* subpaths/N subpaths/')" = "0:N subpaths, each in the path of its colour" ]
        done
    done
    python3 - "$dir" <<'SHIFT'
import sys
folder = sys.argv[1]
lines = open(folder + '/world.txt', 'rb').read().decode('ascii').split('\r\n')
# The walls written first run along the maze's near edge: shifted one
# way or the other, they reach past the grid's walls at one end of it.
for name, records, by in (('all-off', len(lines), 0.5), ('some-off', 100, 0.5), ('some-left', 100, -0.5)):
    out = []
    for i, line in enumerate(lines):
        part = line.split()
        if len(part) == 5 and (i - 1) // 14 < records:
            line = '%.1f %s %s    %s  %s' % (float(part[0]) + by, part[1], part[2], part[3], part[4])
        out.append(line)
    open('%s/%s.txt' % (folder, name), 'wb').write('\r\n'.join(out).encode('ascii'))
SHIFT
    for name in all-off some-off some-left; do
        for textures in "" --textures; do
            run_world "$dir" map "$name.txt" $textures -o off.svg
            check "map $textures of $name.txt: exit 0, each wall in the path of its colour, the marked one last" \
                [ "$(status_of "$dir"):$(python3 "$here/map_paths.py" "$dir/$name.txt" "$dir/off.svg" $textures | cut -c1-13)" = \
                  "0:1680 subpaths" ]
        done
        run_world "$dir" export "$name.txt" -o off.obj
        check "export of $name.txt: every wall off the grid as it stands, each place on it once" \
            python3 "$here/model_check.py" "$dir/$name.txt" "$dir/off.obj" "$dir/off.mtl"
    done
    rm -f "$dir"/off.* "$dir"/off-*.png
else
    cannot_run "the map of walls off the grid (needs python3)"
fi
run_world "$dir" map world.txt
check "map without -o: the SVG on standard output" cmp -s "$dir/.stdout" "$dir/map.svg"
run_world "$dir" map world.txt -o -
check "map -o -: the SVG on standard output" cmp -s "$dir/.stdout" "$dir/map.svg"
cat "$dir/world.txt" | (cd "$dir" && "$world" map - -o piped.svg)
check "map - reads standard input, from a pipe" cmp -s "$dir/piped.svg" "$dir/map.svg"
check "the map is small: one path per colour, a subpath a wall" [ "$(wc -c <"$dir/map.svg")" -lt 40000 ]

# --- export ---------------------------------------------------------------

dir=$(fresh export)
"$seeded" 1 "$dir/world.txt" /dev/null
run_world "$dir" export world.txt -o model.obj
check "export: exit 0" status_is "$dir" 0
check "export: a model, its materials and their images, and nothing else" \
    [ "$(ls "$dir" | tr '\n' ' ')" = "model-0.png model-1.png model-2.png model-3.png model-4.png model-9.png model-floor.png model.mtl model.obj world.txt " ]
if have python3; then
    # The floor of a maze is under its cells, 1,0 to 40,40; the far
    # border's wall above the top stands beyond it.
    counts=$(python3 "$here/model_check.py" "$dir/world.txt" "$dir/model.obj" "$dir/model.mtl" --floor 1,0,40,40)
    check "the model is the file's triangles, face by face, and the floor under the cells: corners, texture points, normals, images" [ $? = 0 ]
    # The check itself must see a swapped texture point, a turned normal,
    # a wrong image and a tinted one, a floor facing down or a cell off:
    # in a copy of the set named bad.
    for t in 0 1 2 3 4 9 floor; do cp "$dir/model-$t.png" "$dir/bad-$t.png"; done
    sed 's/^map_Kd model-/map_Kd bad-/' "$dir/model.mtl" >"$dir/bad.mtl"
    cp "$dir/model.obj" "$dir/bad.obj"
    check "the face-by-face check passes the set copied under another name" \
        python3 "$here/model_check.py" "$dir/world.txt" "$dir/bad.obj" "$dir/bad.mtl" --floor 1,0,40,40
    while IFS='|' read -r what edit file; do
        sed "$edit" "$dir/model.$file" >"$dir/bad.$file"
        other=obj
        [ "$file" = obj ] && other=mtl
        cp "$dir/model.$other" "$dir/bad.$other"
        sed -i 's/^map_Kd model-/map_Kd bad-/' "$dir/bad.mtl"
        check "the face-by-face check sees $what" \
            not python3 "$here/model_check.py" "$dir/world.txt" "$dir/bad.obj" "$dir/bad.mtl" --floor 1,0,40,40
    done <<'BAD'
u and v swapped|s/^vt 0 1$/vt swap/; s/^vt 1 0$/vt 0 1/; s/^vt swap$/vt 1 0/|obj
a turned normal|s/^vn 0 0 1$/vn 0 0 -1/|obj
a wrong image|0,/^map_Kd/s/^map_Kd.*/map_Kd model-1.png/|mtl
a tinted image|0,/^Kd/s/^Kd.*/Kd 0.5 0.5 0.5/|mtl
a floor facing down|s/^vn 0 1 0$/vn 0 -1 0/|obj
the floor's tiles a cell off|s/^vt 0\.5 /vt 1 /|obj
the floor in a wall's image|/^newmtl floor/,$ s/^map_Kd.*/map_Kd model-0.png/|mtl
no floor|/^g floor/,$ d|obj
BAD
    # Without a floor: the walls alone, and the same materials.
    run_world "$dir" export world.txt --no-floor -o bare.obj
    check "export --no-floor: exit 0, the walls alone, face by face" \
        python3 "$here/model_check.py" "$dir/world.txt" "$dir/bare.obj" "$dir/bare.mtl" --no-floor
    check "export --no-floor: the same materials and images, so that any model of the set finds its own" \
        [ "$(sed 's/bare-/model-/' "$dir/bare.mtl")" = "$(cat "$dir/model.mtl")" -a -f "$dir/bare-floor.png" ]
    rm -f "$dir"/bare*
else
    cannot_run "reading the model back (needs python3)"
fi
if have assimp && have python3; then
    info=$(cd "$dir" && assimp info model.obj 2>&1 | tr -d '\r')
    figure() { awk -v name="$1" -F': *' '$1 == name { print $2; exit }' <<<"$info" | tr -d ' '; }
    reported="faces $(figure Faces) vertices $(figure Vertices) materials $(figure Materials)"
    check "assimp loads the model with the faces, vertices and materials the file implies" \
        [ "$reported" = "$counts" ]
    point() { sed -n "s/^$1 point *//p" <<<"$info"; }
    check "the model's bounds are the maze's, with the far border's wall above the top" \
        [ "$(point Minimum)|$(point Maximum)" = \
          "(1.000000 0.000000 0.000000)|(40.000000 1.000000 41.000000)" ]
else
    cannot_run "loading the model (needs assimp and python3)"
fi
# Blender, as a user imports each model: every face, every material with
# its image loaded, and the floor under the cells (Blender's y is the
# file's -z). Run from a folder of its own, where no image is found but
# through the model.
if have blender && have python3; then
    faces=$(sed -n 's/^faces \([0-9]*\) .*/\1/p' <<<"$counts")
    walls=$(((faces - 2) / 4))
    (cd "$dir" && "$world" export world.txt -o model.glb && "$world" export world.txt --no-floor -o bare.glb)
    mkdir "$dir/elsewhere"
    while read -r model expected; do
        got=$(cd "$dir/elsewhere" && blender -b --factory-startup --python "$here/blender_import.py" -- "$dir/$model" 2>&1 |
            grep '^imported:')
        check "Blender imports $model: $expected" [ "$got" = "imported: $expected" ]
    done <<BLENDER
model.obj faces $faces materials 7 textured 7 floor 1,-40,40,0
model.glb faces $((2 * walls + 2)) materials 7 textured 7 floor 1,-40,40,0
bare.glb faces $((2 * walls)) materials 6 textured 6 floor none
BLENDER
    rm -rf "$dir/elsewhere" "$dir/model.glb" "$dir/bare.glb"
else
    cannot_run "importing the models into Blender (needs blender and python3)"
fi

# --- the walls' images ----------------------------------------------------

# The program's own images: the same bytes on every run, one look a
# texture number. --textures DIR takes the user's instead, into the
# page, the .glb and beside the .obj, each read and written again as a
# plain PNG; a missing or unreadable one is exit 2 with nothing written.
dir=$(fresh textures)
"$seeded" 1 "$dir/w.txt" /dev/null
(cd "$dir" && "$world" export w.txt -o a.obj && "$world" export w.txt -o b.obj)
same=0
for t in 0 1 2 3 4 9; do cmp -s "$dir/a-$t.png" "$dir/b-$t.png" && same=$((same + 1)); done
check "the program's images are the same bytes each run" [ "$same" = 6 ]
check "the program's images are six of their own" [ "$(cat "$dir"/a-*.png | md5sum)" != "$(cat "$dir"/a-0.png "$dir"/a-0.png "$dir"/a-0.png "$dir"/a-0.png "$dir"/a-0.png "$dir"/a-0.png | md5sum)" ] &&
    [ "$(md5sum "$dir"/a-*.png | cut -d' ' -f1 | sort -u | wc -l)" = 6 ]
# The user's set: the program's own, each under another number.
mkdir "$dir/mine"
for pair in 0:1 1:2 2:3 3:4 4:9 9:0; do cp "$dir/a-${pair#*:}.png" "$dir/mine/${pair%:*}.png"; done
(cd "$dir" && "$world" export w.txt --textures mine -o m.obj && "$world" export w.txt --textures mine -o m.glb &&
    "$world" view w.txt --textures mine -o m.html)
check "--textures: exit 0 for the .obj, the .glb and the page" [ $? = 0 ]
same=0
for t in 0 1 2 3 4 9; do cmp -s "$dir/m-$t.png" "$dir/mine/$t.png" && same=$((same + 1)); done
check "--textures: the user's images beside the .obj, each under its number" [ "$same" = 6 ]
if have python3; then
    got=$(python3 - "$dir/m.glb" "$dir/m.html" "$dir/mine" "$dir/m-floor.png" <<'READ'
import base64, json, struct, sys
glb, page, mine, floor = sys.argv[1:5]
data = open(glb, 'rb').read()
length = struct.unpack('<I', data[12:16])[0]
gltf = json.loads(data[20:20 + length])
binary = data[20 + length + 8:]
right = 0
for m in gltf['materials']:
    view = gltf['bufferViews'][gltf['images'][gltf['textures'][m['pbrMetallicRoughness']['baseColorTexture']['index']]['source']]['bufferView']]
    image = binary[view.get('byteOffset', 0):view.get('byteOffset', 0) + view['byteLength']]
    # The floor is the program's own, under the user's walls too.
    want = floor if m['name'] == 'floor' else '%s/%s.png' % (mine, m['name'].split()[1])
    right += image == open(want, 'rb').read()
text = open(page).read()
start = text.index('"textures":[') + len('"textures":')
images = json.loads(text[start:text.index(']', start) + 1])
right += sum(base64.b64decode(i) == open('%s/%s.png' % (mine, t), 'rb').read()
             for i, t in zip(images, '012349'))
print(right)
READ
)
    check "--textures: the user's images in the .glb, each material its number's, the program's floor, and in the page" [ "$got" = 13 ]
    # The page magnifies the walls' images by their nearest pixel, sharp,
    # each whole on its wall: so does every glTF viewer the .glb is
    # opened in. The floor's image repeats, a tile a cell.
    got=$(python3 - "$dir/m.glb" <<'SAMPLERS'
import json, struct, sys
data = open(sys.argv[1], 'rb').read()
gltf = json.loads(data[20:20 + struct.unpack('<I', data[12:16])[0]])
def sampler(m):
    return gltf['samplers'][gltf['textures'][m['pbrMetallicRoughness']['baseColorTexture']['index']]['sampler']]
walls = [sampler(m) for m in gltf['materials'] if m['name'] != 'floor']
floors = [sampler(m) for m in gltf['materials'] if m['name'] == 'floor']
print(len(walls), all(s['magFilter'] == 9728 and s['wrapS'] == s['wrapT'] == 33071 for s in walls),
      len(floors), all(s['wrapS'] == s['wrapT'] == 10497 for s in floors))
SAMPLERS
)
    check "the .glb's walls' images are magnified by their nearest pixel (NEAREST), as the page draws them; the floor's repeats" \
        [ "$got" = "6 True 1 True" ]
    # Images of other kinds: grey, grey with transparency, RGBA, 3 x 5
    # pixels, which are written again as RGB or RGBA PNGs.
    python3 - "$dir/kinds" <<'PNG'
import os, struct, sys, zlib
def png(path, width, height, colour, channels):
    raw = b''.join(b'\0' + bytes((x * 40 + y * 7 + c * 50) % 256 for x in range(width) for c in range(channels))
                   for y in range(height))
    chunk = lambda kind, body: struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    open(path, 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, colour, 0, 0, 0)) +
                           chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
os.makedirs(sys.argv[1])
for t, (colour, channels) in zip('012349', [(0, 1), (4, 2), (6, 4), (2, 3), (0, 1), (6, 4)]):
    png('%s/%s.png' % (sys.argv[1], t), 3, 5, colour, channels)
png('%s/huge.png' % sys.argv[1], 5000, 1, 0, 1)
# A palette of two colours whose pixels name the sixth: a reader that
# does not check would hand on whatever lies past the palette.
chunk = lambda kind, body: struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
head = lambda w, h, depth, colour: b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, depth, colour, 0, 0, 0))
open('%s/past-palette.png' % sys.argv[1], 'wb').write(
    head(2, 2, 8, 3) + chunk(b'PLTE', b'\xff\0\0\0\xff\0') +
    chunk(b'IDAT', zlib.compress(b'\0\0\1\0\5\1')) + chunk(b'IEND', b''))
# A sound image whose first IDAT chunk is empty, its pixels in a second.
pixels = zlib.compress(b''.join(b'\0' + bytes([10 * y, 20 * y, 30 * y]) * 3 for y in range(5)))
open('%s/empty-idat.png' % sys.argv[1], 'wb').write(
    head(3, 5, 8, 2) + chunk(b'IDAT', b'') + chunk(b'IDAT', pixels) + chunk(b'IEND', b''))
# Sound palette images: 4 bits a pixel with transparency for the first
# two colours, and 8 bits a pixel without.
open('%s/palette-4.png' % sys.argv[1], 'wb').write(
    head(3, 2, 4, 3) + chunk(b'PLTE', b'\xff\0\0\0\xff\0\0\0\xff') + chunk(b'tRNS', b'\0\x80') +
    chunk(b'IDAT', zlib.compress(b'\0\x01\x20\0\x21\x00')) + chunk(b'IEND', b''))
open('%s/palette-8.png' % sys.argv[1], 'wb').write(
    head(2, 1, 8, 3) + chunk(b'PLTE', b'\x10\x20\x30\x40\x50\x60') +
    chunk(b'IDAT', zlib.compress(b'\0\1\0')) + chunk(b'IEND', b''))
# Sound images of 4096 x 4096 pixels, a few KB each, 48 MB once read.
large = chunk(b'IDAT', zlib.compress(b'\0' * (4096 * 3 + 1) * 4096, 9))
os.makedirs('%s/large' % sys.argv[1])
for t in '012349':
    open('%s/large/%s.png' % (sys.argv[1], t), 'wb').write(head(4096, 4096, 8, 2) + large + chunk(b'IEND', b''))
PNG
    (cd "$dir" && "$world" export w.txt --textures kinds -o k.obj 2>.stderr)
    check "--textures: grey, grey with transparency and RGBA images, 3 x 5 pixels, taken" \
        [ "$?:$(cat "$dir/.stderr"):$(head -c 26 "$dir/k-1.png" | tail -c 10 | od -An -tx1 | tr -d ' \n')" = \
          "0::00000003000000050806" ]
else
    cannot_run "reading the images back from the model and the page (needs python3)"
fi
# What cannot be a set of images: each refused, exit 2, nothing written.
cp -r "$dir/mine" "$dir/base"
while IFS='|' read -r what prepare said; do
    rm -rf "$dir/bad" && cp -r "$dir/base" "$dir/bad"
    (cd "$dir/bad" && eval "$prepare")
    for out in x.obj x.glb x.html; do
        command=export
        [ "$out" = x.html ] && command=view
        (cd "$dir" && "$world" "$command" w.txt --textures bad -o "$out" >.stdout 2>.stderr)
        check "--textures with $what, $command -o $out: exit 2, the reason, nothing written" \
            [ "$?:$(cat "$dir/.stderr"):$(ls "$dir" | grep -c '^x')" = \
              "2:maze-world: bad/$said; --textures takes a folder with 0.png to 4.png and 9.png:0" ]
    done
done <<'BAD'
9.png missing|rm 9.png|9.png: No such file or directory
3.png a folder|rm 3.png && mkdir 3.png|3.png: Is a directory
2.png not an image|echo 'not an image' >2.png|2.png: not a PNG image that can be read
1.png a JPEG's first bytes|printf '\377\330\377\340' >1.png|1.png: not a PNG image that can be read
4.png cut short|head -c 100 ../mine/4.png >4.png|4.png: a PNG image that cannot be read whole: cut short or damaged (end of stream)
0.png wider than 4096|cp ../kinds/huge.png 0.png|0.png: an image of 5000 x 1 pixels, larger than the 4096 a side taken
9.png with pixels past its palette|cp ../kinds/past-palette.png 9.png|9.png: a palette image whose pixels use colours past the end of its palette
BAD
# An image whose first IDAT chunk is empty is sound: read as it is.
rm -rf "$dir/sound" && cp -r "$dir/base" "$dir/sound" && cp "$dir/kinds/empty-idat.png" "$dir/sound/3.png"
(cd "$dir" && "$world" export w.txt --textures sound -o e.obj 2>.stderr)
check "--textures with an image whose first IDAT chunk is empty: exit 0, its 3 x 5 RGB pixels taken" \
    [ "$?:$(cat "$dir/.stderr"):$(head -c 26 "$dir/e-3.png" | tail -c 10 | od -An -tx1 | tr -d ' \n')" = \
      "0::00000003000000050802" ]
rm -rf "$dir/sound" && cp -r "$dir/base" "$dir/sound"
cp "$dir/kinds/palette-4.png" "$dir/sound/1.png" && cp "$dir/kinds/palette-8.png" "$dir/sound/2.png"
(cd "$dir" && "$world" export w.txt --textures sound -o p.obj 2>.stderr)
check "--textures with palette images of 4 and 8 bits a pixel: exit 0, each pixel its palette's colour and transparency" \
    [ "$?:$(cat "$dir/.stderr"):$(python3 -c "
import sys; sys.path.insert(0, sys.argv[1]); from map_pixels import png_pixels
for f in sys.argv[2:]:
    w, h, c, rows = png_pixels(f)
    print(w, h, c, [list(r) for r in rows])" "$here" "$dir/p-1.png" "$dir/p-2.png" | tr '\n' ' ')" = \
      "0::3 2 4 [[255, 0, 0, 0, 0, 255, 0, 128, 0, 0, 255, 255], [0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 0]] 2 1 3 [[64, 80, 96, 16, 32, 48]] " ]
# Six sound images too large for the memory the run may have: said as
# such. (A sanitizer build maps terabytes of shadow memory at its start,
# which no such limit allows.)
if [ -z "${ASAN_OPTIONS:-}" ]; then
    (cd "$dir" && ulimit -v 60000 && exec "$world" export w.txt --textures kinds/large -o big.glb >.stdout 2>.stderr)
    check "--textures with six 4096 x 4096 images under ulimit -v 60000: exit 2, out of memory said, nothing written" \
        [ "$?:$(sed 's/: [^:]*: /: X: /' "$dir/.stderr"):$(ls "$dir" | grep -c '^big')" = \
          "2:maze-world: X: Cannot allocate memory; --textures takes a folder with 0.png to 4.png and 9.png:0" ]
else
    echo "not run here: images under a memory limit (a sanitizer build)"
fi
(cd "$dir" && "$world" export w.txt --textures mine -o x.stl 2>.stderr)
check "--textures for a solid: a usage error, exit 2" \
    [ "$?:$(head -n 1 "$dir/.stderr")" = "2:maze-world: --textures is for a model with images, .obj or .glb" ]

# --- inputs and outputs of every kind -----------------------------------

dir=$(fresh same)
"$seeded" 1 "$dir/w.txt" /dev/null
cp "$dir/w.txt" "$dir/.original"
ln -s w.txt "$dir/link.txt"
ln "$dir/w.txt" "$dir/hard.txt"
cp "$dir/w.txt" "$dir/w.mtl"
ln -s m.obj "$dir/m.mtl"
# Each case: a command line run in the folder (W is maze-world), with
# standard input and output as it sets them, and what is said. Nothing
# may change: a command that wrote over what it reads would lose it.
while IFS='|' read -r line message; do
    (cd "$dir" && W=$world eval "$line" >.stdout 2>.stderr)
    status=$?
    check "$line: refused, exit 2, the reason" \
        [ "$status:$(head -n 1 "$dir/.stderr")" = "2:maze-world: $message" ]
    check "$line: the input untouched, nothing written" \
        [ "$(cmp -s "$dir/w.txt" "$dir/.original" && cmp -s "$dir/w.mtl" "$dir/.original" &&
             echo same):$(ls "$dir" | tr '\n' ' ')" = "same:hard.txt link.txt m.mtl w.mtl w.txt " ]
done <<'SAME'
"$W" map w.txt -o w.txt|w.txt is the file being read: refusing to write over it
"$W" map w.txt -o link.txt|link.txt is w.txt, the file being read: refusing to write over it
"$W" map link.txt -o hard.txt|hard.txt is link.txt, the file being read: refusing to write over it
"$W" export w.mtl -o w.obj|w.mtl is the file being read: refusing to write over it
"$W" map - -o w.txt <w.txt|w.txt is standard input, the file being read: refusing to write over it
"$W" view - -o link.txt <w.txt|link.txt is standard input, the file being read: refusing to write over it
"$W" export - -o w.obj <w.mtl|w.mtl is standard input, the file being read: refusing to write over it
"$W" map w.txt >>w.txt|standard output is w.txt, the file being read: refusing to write over it
"$W" map w.txt -o - >>hard.txt|standard output is w.txt, the file being read: refusing to write over it
"$W" check link.txt >>w.txt|standard output is link.txt, the file being read: refusing to write over it
"$W" solve w.txt >>w.txt|standard output is w.txt, the file being read: refusing to write over it
"$W" stats - <w.txt >>hard.txt|standard input and standard output are one file: refusing to write over what is read
SAME
# A link from the materials' name to the model's makes them one file.
touch "$dir/m.obj"
run_world "$dir" export w.txt -o m.obj
check "export to an OBJ whose MTL is a link to it: refused, exit 2" \
    [ "$(status_of "$dir"):$(head -n 1 "$dir/.stderr"):$(wc -c <"$dir/m.obj")" = \
      "2:maze-world: m.mtl is m.obj, the model: refusing to write the materials over it:0" ]
rm -f "$dir/m.obj"

dir=$(fresh devices)
"$seeded" 1 "$dir/w.txt" /dev/null
"$world" map "$dir/w.txt" -o "$dir/expected.svg"
mkfifo "$dir/fifo"
timeout 20 cat "$dir/fifo" >"$dir/from-fifo" &
reader=$!
run_world "$dir" map w.txt -o fifo
wait "$reader"
check "map into a FIFO: written into it, and it stays a FIFO" \
    [ "$(status_of "$dir"):$([ -p "$dir/fifo" ] && cmp -s "$dir/from-fifo" "$dir/expected.svg" &&
        echo written)" = 0:written ]
if is_root; then
    mknod "$dir/null" c 1 3
    ln -s null "$dir/null-link"
    for target in null null-link; do
        run_world "$dir" map w.txt -o "$target"
        check "map -o $target, as root: exit 0 and the device is still the device" \
            [ "$(status_of "$dir"):$(stat -L -c %F:%t,%T "$dir/$target")" = "0:character special file:1,3" ]
    done
    check "the link to the device is still a link" [ -L "$dir/null-link" ]
    check "no temporary file beside the device" no_temporary_left "$dir"
else
    cannot_run "writing into a device as root (needs root to make a device node)"
fi

# The way out of a maze of one cell is that cell: drawn as a dot.
dir=$(fresh one-cell)
"$world" make --size 1x1 --seed 1 --no-picture -o "$dir/one.txt" 2>/dev/null
run_world "$dir" map one.txt --solution -o one.svg
check "map --solution of a 1 x 1 maze: the way drawn as a dot in its cell" \
    grep -Eq '<path class="way" d="M[0-9.]+ [0-9.]+h0"/>' "$dir/one.svg"

# --- behaviours pinned one by one -----------------------------------------

dir=$(fresh pinned)
"$seeded" 1 "$dir/w.txt" /dev/null
# After "--" a name that looks like an option is a file's.
cp "$dir/w.txt" "$dir/-o"
run_world "$dir" check -- -o
check "check -- -o: the file named -o is checked" \
    [ "$(status_of "$dir"):$(head -c 3 "$dir/.stdout")" = "0:-o:" ]
# -h after a command is that command's help, and nothing else is done.
run_world "$dir" map w.txt -o h.svg -h
check "map w.txt -o h.svg -h: map's help, exit 0, no map written" \
    [ "$(status_of "$dir"):$(head -n 1 "$dir/.stdout"):$([ -e "$dir/h.svg" ] && echo written)" = \
      "0:usage: maze-world map FILE [--textures] [--solution] [-o OUT.svg]:" ]
# Two file systems whose files share an inode number are not one file.
if is_root; then
    mkdir "$dir/one" "$dir/two"
    if mount_tmpfs "$dir/one" 4m && mount_tmpfs "$dir/two" 4m; then
        cp "$dir/w.txt" "$dir/one/w.txt"
        echo "old" >"$dir/two/w.txt"
        if [ "$(stat -c %i "$dir/one/w.txt")" = "$(stat -c %i "$dir/two/w.txt")" ]; then
            run_world "$dir" map one/w.txt -o two/w.txt
            check "map onto a file of another file system with the same inode number: written, not refused" \
                [ "$(status_of "$dir"):$(head -c 5 "$dir/two/w.txt")" = "0:<?xml" ]
        else
            cannot_run "files of two file systems with one inode number (the numbers differ here)"
        fi
        umount "$dir/one" "$dir/two"
    else
        cannot_run "files of two file systems with one inode number (mounting failed)"
    fi
else
    cannot_run "files of two file systems with one inode number (needs root to mount)"
fi
# A name of 239 bytes takes a temporary name cut short to the 255 bytes
# a file system takes: the run works, and the temporary file was its own.
long=$(printf 'n%.0s' $(seq 235)).svg
if have strace; then
    (cd "$dir" && strace -f -o .trace -e trace=openat,rename "$world" map w.txt -o "$long" 2>/dev/null)
    temporary=$(grep -o "\"$(printf 'n%.0s' $(seq 200))[^\"]*\.tmp\"" "$dir/.trace" | head -n 1 | tr -d '"')
    check "map -o a name of 239 bytes: written, through a temporary name of 255 bytes" \
        [ -s "$dir/$long" ] && [ "${#temporary}" = 255 ] && [ "${temporary:0:238}" = "${long:0:238}" ]
else
    cannot_run "the temporary name of a long name (needs strace)"
fi

# The map's edges are numbered at a step that keeps them at most fifty a
# side: a side of exactly fifty cells is numbered cell by cell; one more,
# every second, with the first and the last.
labels() { grep -oE '<text[^>]*>[0-9]+</text>' "$1" | sed 's/<[^>]*>//g' | sort -un | tr '\n' ' '; }
for size in 50x50 51x51; do
    "$world" make --size "$size" --seed 1 --no-picture -o "$dir/$size.txt" 2>/dev/null
    "$world" map "$dir/$size.txt" -o "$dir/$size.svg"
done
check "map of a 50 x 50 maze: its columns 1 to 50 and rows 0 to 49 each numbered" \
    [ "$(labels "$dir/50x50.svg")" = "$(seq 0 50 | tr '\n' ' ')" ]
check "map of a 51 x 51 maze: every second number, and the first and the last" \
    [ "$(labels "$dir/51x51.svg")" = "0 1 2 4 6 8 10 12 14 16 18 20 22 24 26 28 30 32 34 36 38 40 42 44 46 48 50 51 " ]

# The solid's walls, with a share of a cell given: two nozzle lines at
# least (0.8 mm), the cell growing for them, and advice on fitting a bed
# when either side is too long for it.
while IFS='|' read -r size said; do
    "$world" make --size "$size" --seed 3 --no-picture -o "$dir/$size.txt" 2>/dev/null
    run_world "$dir" export "$size.txt" -o "$size.stl" --wall 0.2
    check "export of a $size maze to .stl, --wall 0.2: $said" \
        [ "$(status_of "$dir"):$(tail -n 1 "$dir/.stderr")" = "0:maze-world: $size.stl: $said" ]
done <<'SOLIDS'
39x40|175.5 x 185.0 x 5.4 mm, walls 0.90 mm thick
60x60|240.8 x 245.8 x 4.8 mm, walls 0.80 mm thick, larger than a common printer's bed of 200 x 200 mm (--fit 180 makes it fit, with walls 0.60 mm thick)
60x10|240.8 x 45.8 x 4.8 mm, walls 0.80 mm thick, larger than a common printer's bed of 200 x 200 mm (--fit 180 makes it fit, with walls 0.60 mm thick)
10x60|40.8 x 245.8 x 4.8 mm, walls 0.80 mm thick, larger than a common printer's bed of 200 x 200 mm (--fit 180 makes it fit, with walls 0.60 mm thick)
SOLIDS

# --- what surrounds an output: links, descriptors, access, locks ----------

dir=$(fresh surroundings)
"$seeded" 1 "$dir/w.txt" /dev/null
"$world" map "$dir/w.txt" -o "$dir/expected.svg"
# A name of a descriptor is that descriptor: written into as it is, the
# name itself left alone.
for name in /dev/stdout /proc/self/fd/1; do
    (cd "$dir" && "$world" map w.txt -o "$name" >out.svg 2>.stderr)
    check "map -o $name into a file: exit 0, the map in the file" \
        [ $? = 0 ] && cmp -s "$dir/out.svg" "$dir/expected.svg"
done
check "-o /dev/stdout leaves /dev/stdout a link" [ -L /dev/stdout ]
(cd "$dir" && "$world" map w.txt -o /dev/fd/5 5>fd5.svg >/dev/null 2>.stderr)
check "map -o /dev/fd/5: the map written into descriptor 5" cmp -s "$dir/fd5.svg" "$dir/expected.svg"
(cd "$dir" && "$world" map w.txt -o /dev/fd/7 2>.stderr)
check "map -o /dev/fd/7, no such descriptor: exit 2, the reason" \
    [ "$?:$(cat "$dir/.stderr")" = "2:maze-world: /dev/fd/7: Bad file descriptor" ]
ln -s /dev/stderr "$dir/err-link"
(cd "$dir" && "$world" map w.txt -o err-link 2>err.svg)
check "map -o a link to /dev/stderr: into standard error" cmp -s "$dir/err.svg" "$dir/expected.svg"
# A link to a file: that file replaced in its own folder, the link kept;
# relative links read from their own folders, chains followed.
mkdir "$dir/maps" "$dir/links"
echo old >"$dir/maps/real.svg"
ln -s ../maps/real.svg "$dir/links/map.svg"
ln -s links/map.svg "$dir/chain.svg"
ln -s maps/new.svg "$dir/dangling.svg"
for name in links/map.svg chain.svg dangling.svg; do
    run_world "$dir" map w.txt -o "$name"
    real=$dir/maps/real.svg
    [ "$name" = dangling.svg ] && real=$dir/maps/new.svg
    check "map -o $name: exit 0, the link kept, the file it leads to the map" \
        [ "$(status_of "$dir")" = 0 -a -L "$dir/$name" ] && cmp -s "$real" "$dir/expected.svg"
    check "map -o $name: no temporary file anywhere" no_temporary_left "$dir"
done
ln -s ../maps/model.obj "$dir/links/model.obj"
run_world "$dir" export w.txt -o links/model.obj
check "export -o a link to an OBJ: the model, its materials and images in the folder it leads to, the link kept" \
    [ "$(status_of "$dir")" = 0 -a -L "$dir/links/model.obj" -a -s "$dir/maps/model.obj" -a -s "$dir/maps/model.mtl" \
      -a -s "$dir/maps/model-9.png" -a ! -e "$dir/links/model.mtl" -a ! -e "$dir/links/model-9.png" ]
if is_root; then
    # A link in a sticky folder that others may write, owned by someone
    # else, is not followed, as the kernel refuses it to open().
    mkdir -m 1777 "$dir/shared"
    echo "root's" >"$dir/precious"
    ln -s ../precious "$dir/shared/trap.svg"
    chown -h nobody "$dir/shared/trap.svg"
    run_world "$dir" map w.txt -o shared/trap.svg
    check "map -o another user's link in a sticky folder: refused, the file it names untouched" \
        [ "$(status_of "$dir"):$(head -n 1 "$dir/.stderr"):$(cat "$dir/precious")" = \
          "2:maze-world: shared/trap.svg: Permission denied:root's" ]
else
    cannot_run "a link planted by another user in a sticky folder (needs root)"
fi

# The new file never gives wider access than the old: mode, ACL and the
# user's own attributes are kept, by every command that replaces a file.
if have setfacl && have setfattr && touch "$dir/probe" && setfacl -m u:nobody:r "$dir/probe" 2>/dev/null &&
    setfattr -n user.probe -v 1 "$dir/probe" 2>/dev/null; then
    for line in "make --seed 2 --no-picture -o kept.txt" "map w.txt -o kept.txt" "view w.txt -o kept.txt"; do
        echo old >"$dir/kept.txt"
        chmod 640 "$dir/kept.txt"
        setfacl -m u:nobody:r "$dir/kept.txt"
        setfattr -n user.origin -v "made by hand" "$dir/kept.txt"
        acl=$(getfacl -c "$dir/kept.txt")
        # shellcheck disable=SC2086
        run_world "$dir" $line
        check "$line over a file with an ACL: exit 0, the ACL and mode kept" \
            [ "$(status_of "$dir"):$(getfacl -c "$dir/kept.txt")" = "0:$acl" ]
        check "$line: the user. attribute kept" \
            [ "$(getfattr --only-values -n user.origin "$dir/kept.txt")" = "made by hand" ]
    done
else
    cannot_run "keeping an ACL and user. attributes (needs acl, attr and a file system that keeps them)"
fi

# Placing an OBJ and its MTL, runs take turns on a lock of their own: a
# lock that another program holds on the folder does not hold them up.
if have flock; then
    flock "$dir" sleep 30 &
    holder=$!
    sleep 0.2
    timeout 10 "$world" export "$dir/w.txt" -o "$dir/pair.obj" 2>"$dir/.stderr"
    check "export while another program locks the folder: done, not waiting on it" \
        [ $? = 0 -a -s "$dir/pair.mtl" ]
    kill "$holder" 2>/dev/null
    wait "$holder" 2>/dev/null
fi
# While another run holds this program's own lock on the folder, the pair
# waits for it, and lands once it is let go.
python3 - "$dir" "$world" <<'LOCK'
import fcntl, os, subprocess, sys, time
folder, world = sys.argv[1], sys.argv[2]
lock = open(os.path.join(folder, '.maze-world.lock'), 'w')
os.chmod(lock.name, 0o600)
fcntl.flock(lock, fcntl.LOCK_EX)
run = subprocess.Popen([world, 'export', os.path.join(folder, 'w.txt'), '-o', os.path.join(folder, 'held.obj')])
time.sleep(1)
waited = run.poll() is None and not os.path.exists(os.path.join(folder, 'held.obj'))
lock.close()
landed = run.wait(timeout=20) == 0 and os.path.exists(os.path.join(folder, 'held.mtl'))
sys.exit(0 if waited and landed else 1)
LOCK
check "export while another run places a pair in the folder: waits its turn, then lands" [ $? = 0 ]

# Names with control characters reach the terminal quoted, as coreutils
# quotes them; names an OBJ cannot carry on its mtllib line are refused.
dir=$(fresh names)
"$seeded" 1 "$dir/w.txt" /dev/null
while IFS='|' read -r name shown; do
    name=$(printf '%b' "$name")
    run_world "$dir" check "$name"
    check "check of a missing $shown: the name quoted" \
        [ "$(cat "$dir/.stderr")" = "maze-world: $shown: No such file or directory" ]
done <<'NAMES'
a\033[31mred.txt|'a'$'\033''[31mred.txt'
it's\nx|'it'\''s'$'\n''x'
tab\there|'tab'$'\t''here'
plain name.txt|plain name.txt
NAMES
cp "$dir/w.txt" "$dir/$(printf 'e\033]0;x\007.txt')"
run_world "$dir" check "$(printf 'e\033]0;x\007.txt')"
expected="'e'\$'\\033'']0;x'\$'\\007''.txt': a valid world file"
check "check of a file whose name holds escapes: its summary names it quoted" \
    [ "$(head -c ${#expected} "$dir/.stdout")" = "$expected" ]
for name in $'a\nv 9 9 9\nb.obj' 'my maze.obj' $'tab\tmodel.obj'; do
    run_world "$dir" export w.txt -o "$name"
    check "export -o $(printf %q "$name"): refused, exit 2, nothing written" \
        [ "$(status_of "$dir"):$(ls "$dir" | grep -c -E 'obj|mtl')" = 2:0 ]
    check "export -o $(printf %q "$name"): says why" grep -q 'cannot hold a space or a control character' "$dir/.stderr"
done
mkdir "$dir/with space"
run_world "$dir" export w.txt -o "with space/model.obj"
check "export into a folder whose name has a space: the OBJ names its MTL alone" \
    [ "$(status_of "$dir"):$(grep -a '^mtllib' "$dir/with space/model.obj" | tr -d '\r')" = "0:mtllib model.mtl" ]

# --- one rule for every number -------------------------------------------

# Decimal digits alone: no sign, no spaces, no leading zero but in 0
# itself; a second before 1970 takes a '-'. Each refused with exit 2 and
# its command's usage, each taken with exit 0.
dir=$(fresh numbers)
mkdir -p "$dir/Data"
"$seeded" 1 "$dir/w.txt" /dev/null
while IFS='|' read -r status args; do
    eval "set -- $args"
    (cd "$dir" && "$world" "$@" >.stdout 2>.stderr)
    got=$?
    check "maze-world $args: exit $status" [ "$got" = "$status" ]
done <<NUMBERS
2|solve w.txt --from ' 1,0'
2|solve w.txt --from '+1,0'
2|solve w.txt --from '01,0'
2|solve w.txt --from '1,-0'
2|solve w.txt --from $'1,\n0'
2|solve w.txt --to '1,0 '
0|solve w.txt --from '1,0'
0|solve w.txt --from '10,0' --to '39,39'
2|make --seed 05 -o m.txt --no-picture
2|make --seed +5 -o m.txt --no-picture
2|make --size 05x5 -o m.txt --no-picture
0|make --seed 0 -o m.txt --no-picture
0|make --seed 50 --size 10x5 -o m.txt --no-picture
2|replay 05
2|replay +5
2|replay -0
2|replay ' 5'
2|replay 2026-12-20T23:59:60Z
0|replay -5
0|replay 0
0|replay 2026-12-20T23:59:59Z
2|export w.txt --fit 0180 -o m.stl
2|export w.txt --fit +180 -o m.stl
0|export w.txt --fit 180 -o m.stl
0|export w.txt --wall 0.5 -o m.stl
NUMBERS
"$world" help solve >"$dir/help.txt"
check "help solve says how numbers are written" grep -q '^Numbers are decimal digits alone: no sign, no spaces, no leading zero$' "$dir/help.txt"

# --- files made to cost memory or time ------------------------------------

# wall_along_z X Z MARKER TEXTURE: one record, as maze writes it.
wall_along_z() {
    local x=$1 z=$2 top=$(($2 + 1))
    printf '$ %s\r\n& %s\r\n\r\n@ 0\r\n' "$3" "$4"
    printf '%s.0 1.0 %s.0    0.0  1.0\r\n%s.0 0.0 %s.0    0.0  0.0\r\n%s.0 0.0 %s.0    1.0  0.0\r\n' \
        "$x" "$top" "$x" "$top" "$x" "$z"
    printf '\r\n& %s\r\n\r\n@ 0\r\n' "$4"
    printf '%s.0 1.0 %s.0    0.0  1.0\r\n%s.0 1.0 %s.0    1.0  1.0\r\n%s.0 0.0 %s.0    1.0  0.0\r\n' \
        "$x" "$top" "$x" "$z" "$x" "$z"
}
dir=$(fresh hostile)
{ printf 'NUMPOLLIES 4\r\n'; wall_along_z 1 0 0 0; wall_along_z 200000000 0 1 9; } >"$dir/far.txt"
{ printf 'NUMPOLLIES 4\r\n'; wall_along_z 1 0 0 0; wall_along_z 100000000000000 7 1 9; } >"$dir/farther.txt"
# 2 MB of walls, all at one place but one 15000 units off along both axes:
# their span (2.25e8 points) is far more than 2 MB of walls could fill,
# though less than the square of what they could.
{ printf 'NUMPOLLIES 22002\r\n'; for ((i = 0; i < 11000; i++)); do wall_along_z 1 0 0 0; done
  wall_along_z 15000 15000 1 9; } >"$dir/spread.txt"
if have /usr/bin/time; then
    for file in far farther spread; do
        for command in check map export; do
            out=()
            [ "$command" = check ] || out=(-o "out.$([ "$command" = map ] && echo svg || echo obj)")
            (cd "$dir" && timeout 20 /usr/bin/time -f %M -o .peak "$world" "$command" "$file.txt" "${out[@]}" \
                >.stdout 2>.stderr)
            status=$?
            said=$(cat "$dir/.stdout" "$dir/.stderr" | head -n 1)
            check "$command of $file.txt, $(wc -c <"$dir/$file.txt") bytes of walls far apart: exit 1 at once, no maze" \
                [ "$status:$said" = "1:$file.txt: the walls lie too far apart to enclose a grid of cells: the file holds too few walls for the space they span" ]
            peak=$(tail -n 1 "$dir/.peak")
            check "$command of $file.txt: peak memory under 64 MB ($peak KB)" [ "$peak" -lt 65536 ]
        done
    done
else
    cannot_run "peak memory of hostile files (needs GNU time)"
fi

# One verdict on what can be drawn: walls off the grid are drawn as they
# are, those on it from the grid; check, map and export agree. A maze of
# 5 by 5 cells, one grid wall 25 cells away and one wall off the grid is
# drawn; walls on the grid 200 million units apart, with one off it, are
# refused by all three alike.
"$world" make --size 5x5 --seed 1 --no-picture -o "$dir/five.txt" 2>/dev/null
off_grid_wall() {  # a wall along x from (2.5, 3) to (3.5, 3)
    printf '\r\n$ 0\r\n& 1\r\n@ 1\r\n2.5 1.0 3.0    0.0  1.0\r\n2.5 0.0 3.0    0.0  0.0\r\n3.5 0.0 3.0    1.0  0.0\r\n'
    printf '\r\n& 1\r\n\r\n@ 1\r\n2.5 1.0 3.0    0.0  1.0\r\n3.5 1.0 3.0    1.0  1.0\r\n3.5 0.0 3.0    1.0  0.0\r\n'
}
{ printf 'NUMPOLLIES %s\r\n' $(($(head -n 1 "$dir/five.txt" | tr -dc 0-9) + 4))
  tail -n +2 "$dir/five.txt"; wall_along_z 30 3 0 1; off_grid_wall; } >"$dir/five-far.txt"
{ printf 'NUMPOLLIES 6\r\n'; wall_along_z 1 0 0 0; wall_along_z 200000000 0 1 9; off_grid_wall; } >"$dir/far-off.txt"
far_off="far-off.txt: the walls on the unit grid lie too far apart to draw: the file holds too few walls for the space they span"
while IFS='|' read -r file command status said; do
    out=()
    [ "$command" = check ] || out=(-o "out.$([ "$command" = map ] && echo svg || echo obj)")
    (cd "$dir" && "$world" "$command" "$file" "${out[@]}" >.stdout 2>.stderr)
    got=$?
    check "$command of $file: exit $status, the same verdict" \
        [ "$got:$(cat "$dir/.stderr" | head -n 1)" = "$status:$(eval echo "\"$said\"")" ]
done <<'VERDICTS'
five-far.txt|check|0|
five-far.txt|map|0|
five-far.txt|export|0|
far-off.txt|check|1|
far-off.txt|map|1|$far_off
far-off.txt|export|1|$far_off
VERDICTS
(cd "$dir" && "$world" check far-off.txt >.stdout 2>&1)
check "check of far-off.txt says why it cannot be drawn, as map does" [ "$(grep -c "^$far_off" "$dir/.stdout")" = 1 ]

# --- stops and limits -----------------------------------------------------

# park_world DIR ARGS...: starts maze-world in DIR reading standard input
# from a FIFO that this shell holds open on descriptor 3 and never
# writes, with every signal at its default, and waits until it is blocked
# reading with its temporary files made. Sets `pid`.
park_world() {
    local dir=$1 i
    shift
    mkfifo "$dir/.fifo"
    exec 3<>"$dir/.fifo"
    (cd "$dir" && exec env --default-signal "$world" "$@" <"$dir/.fifo" >"$dir/.stdout" 2>"$dir/.stderr" 3>&-) &
    pid=$!
    for ((i = 0; i < 2000; i++)); do
        case $(cat "/proc/$pid/wchan" 2>/dev/null) in
        *pipe*) [ "$(temporaries "$dir")" -gt 0 ] && return 0 ;;
        esac
        sleep 0.005
    done
    return 1
}
while read -r signal command; do
    dir=$(fresh "stop-$signal-$command")
    if [ "$command" = map ]; then
        args=(map - -o out.svg) outputs="out.svg" kept="out.svg is unchanged"
    else
        args=(export - -o out.obj) outputs="out.obj and out.mtl" kept="out.obj, out.mtl and their images are unchanged"
    fi
    for f in $outputs; do
        [ "$f" = and ] || echo "old $f" >"$dir/$f"
    done
    cat "$dir"/out.* >"$dir/.old"
    if park_world "$dir" "${args[@]}"; then
        kill -"$signal" "$pid"
        wait "$pid"
        status=$?
        exec 3>&-
        check "SIG$signal while $command waits for its input: exit 128 + $(kill -l "$signal"), the message" \
            [ "$status:$(cat "$dir/.stderr")" = "$((128 + $(kill -l "$signal"))):maze-world: interrupted; $kept" ]
        check "SIG$signal while $command waits for its input: old outputs unchanged, no temporary file" \
            [ "$(cat "$dir"/out.* | cmp -s - "$dir/.old" && echo same):$(temporaries "$dir")" = same:0 ]
    else
        fail "SIG$signal, $command: never blocked on its input with its temporary files"
        kill -KILL "$pid" 2>/dev/null
        wait "$pid"
        exec 3>&-
    fi
done <<'SIGNALS'
INT map
TERM map
HUP map
INT export
TERM export
HUP export
SIGNALS

dir=$(fresh limits)
"$seeded" 1 "$dir/w.txt" /dev/null
for command in map export; do
    # Limits the map and the model pass, but for the OBJ's images.
    [ "$command" = map ] && out=m.svg limit=8 || out=m.obj limit=16
    (cd "$dir" && ulimit -f "$limit" && exec env --default-signal "$world" "$command" w.txt -o "$out" \
        2>.stderr)
    check "$command under a file-size limit: exit 2, File too large, nothing left" \
        [ "$?:$(cat "$dir/.stderr"):$(ls "$dir" | tr '\n' ' ')" = \
          "2:maze-world: $out: File too large:w.txt " ]
done
# A limit that the model passes only in its last write, after its
# materials are complete: the old pair must stay as it was.
echo "old model" >"$dir/m.obj"
echo "old materials" >"$dir/m.mtl"
"$world" export "$dir/w.txt" -o "$dir/whole.obj"
limit=$(( $(wc -c <"$dir/whole.obj") / 1024 - 2 ))
(cd "$dir" && ulimit -f "$limit" && exec env --default-signal "$world" export w.txt -o m.obj 2>.stderr)
check "export whose model meets a file-size limit at its end: exit 2 and the reason" \
    [ "$?:$(cat "$dir/.stderr")" = "2:maze-world: m.obj: File too large (the previous files are unchanged)" ]
check "export whose model meets a file-size limit at its end: the old pair unchanged, no temporary file" \
    [ "$(cat "$dir/m.obj"):$(cat "$dir/m.mtl"):$(temporaries "$dir")" = "old model:old materials:0" ]

# --- replay ---------------------------------------------------------------

if have faketime; then
    while read -r second as_given; do
        dir=$(fresh "replay-$second")
        mkdir -p "$dir/maze/Data" "$dir/replay/Data"
        # -f stops the clock at that second: a running one could tick on.
        (cd "$dir/maze" && TZ=UTC faketime -f "$(date -u -d "@$second" '+%Y-%m-%d %H:%M:%S')" "$maze" \
            2>"$dir/maze/picture")
        run_world "$dir/replay" replay "$as_given"
        check "replay $as_given: exit 0" status_is "$dir/replay" 0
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

# A second the file system cannot date a file with: the file would say
# another second, and so name another maze. Refused, nothing written.
dir=$(fresh replay-undatable)
mkdir "$dir/Data"
plant_old_world "$dir"
touch -d @253402300799 "$dir/probe"
kept=$(stat -c %Y "$dir/probe")
run_world "$dir" replay 253402300799
if [ "$kept" != 253402300799 ]; then
    check "replay of a second the file system cannot keep: exit 2, saying what it keeps, the old file kept" \
        [ "$(status_of "$dir"):$(tail -n 1 "$dir/.stderr")" = "2:maze-world: the file system cannot date Data/Custom.txt 253402300799, the second of its maze (it keeps $kept): not written, the previous file is unchanged" ] &&
        old_world_kept "$dir" && no_temporary_left "$dir"
else
    check "replay 253402300799 where the file system keeps it: dated that second" \
        [ "$(status_of "$dir"):$(stat -c %Y "$dir/Data/Custom.txt")" = 0:253402300799 ]
fi

# The replayed file's modification time is the second it was made for, so
# that a file's second can be read off it; a time given as a date is read
# as UTC whatever the local zone, with the Gregorian calendar's leap days.
dir=$(fresh replay-times)
mkdir "$dir/Data"
for given in 2026-12-20T04:30:00Z 2000-03-01T00:00:00Z 2024-02-29T23:59:59Z 2027-06-01T12:00:00Z \
    1999-12-31T23:59:59Z 2100-03-01T00:00:00Z 2000-02-29T00:00:00Z 1797741000 0; do
    case $given in
    *Z) expected=$(date -u -d "${given%Z}Z" +%s) ;;
    *) expected=$given ;;
    esac
    TZ=Asia/Tokyo run_world "$dir" replay "$given"
    check "replay $given under TZ=Asia/Tokyo: exit 0, the file dated $expected" \
        [ "$(status_of "$dir"):$(stat -c %Y "$dir/Data/Custom.txt")" = "0:$expected" ]
done
for given in 2100-02-29T00:00:00Z 2023-02-29T00:00:00Z 2026-04-31T00:00:00Z 2026-12-20T24:00:00Z; do
    TZ=Asia/Tokyo run_world "$dir" replay "$given"
    check "replay $given: no such time, exit 2" status_is "$dir" 2
done

dir=$(fresh replay-no-data)
run_world "$dir" replay 1
check "replay without Data: exit 1 and maze's message" \
    [ "$(status_of "$dir"):$(head -n 1 "$dir/.stderr")" = \
      "1:maze-world: cannot create Data/Custom.txt: No such file or directory (create the folder Data in the working directory first)" ]

finish

#!/bin/bash
# End-to-end tests of what maze-world makes of a perfect maze: the way out
# (solve, and map --solution), the maze's figures (stats), the glTF model
# checked by the Khronos validator and assimp, and the solid to print
# checked by ADMesh. The tests' own model of the maze (maze_model.py)
# finds the way, the figures and the solid's volume independently.
#
# usage: maze_world_solve_test.sh MAZE_WORLD MAZE_SEEDED

set -u
world=$(realpath "$1")
seeded=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"

model() { python3 "$here/maze_model.py" "$@"; }

if ! have python3; then
    cannot_run "every case (the tests' model needs python3)"
    finish
fi

dir=$(fresh solve)
for seed in 1 2 77; do
    "$seeded" "$seed" "$dir/seed-$seed.txt" /dev/null
done

# Files that are valid but hold no maze to walk: the marked wall moved to
# an inner wall, an inner wall taken out (a loop), every wall moved half a
# unit off the grid.
python3 - "$dir" <<'MAKE'
import sys
folder = sys.argv[1]
lines = open(folder + '/seed-1.txt', 'rb').read().decode('ascii').split('\r\n')
def save(name, lines):
    open(folder + '/' + name, 'wb').write('\r\n'.join(lines).encode('ascii'))
# The first inner wall along z: its "@ 0" line, its first vertex at x 2 to 39.
at = next(i for i, l in enumerate(lines) if l == '@ 0' and 2 <= float(lines[i + 1].split()[0]) <= 39)
moved = list(lines)
moved[16], moved[17], moved[23] = '$ 0', '& 0', '& 0'
moved[at - 3], moved[at - 2], moved[at + 5] = '$ 1', '& 9', '& 9'
save('marked-inside.txt', moved)
loop = lines[:at - 3] + lines[at + 11:]
loop[0] = 'NUMPOLLIES 3358'
save('loop.txt', loop)
shifted = []
for l in lines:
    part = l.split()
    if len(part) == 5:
        l = '%.1f %s %s    %s  %s' % (float(part[0]) + 0.5, part[1], part[2], part[3], part[4])
    shifted.append(l)
save('off-grid.txt', shifted)
MAKE

# --- solve ----------------------------------------------------------------

for seed in 1 2 77; do
    run_world "$dir" solve "seed-$seed.txt"
    check "solve seed $seed: exit 0 and the model's way, from the farthest cell to the exit" \
        [ "$(status_of "$dir"):$(cat "$dir/.stdout")" = "0:$(model way "$dir/seed-$seed.txt")" ]
    first=$(head -n 1 "$dir/.stdout" | tr ' ' ,)
    last=$(tail -n 1 "$dir/.stdout" | tr ' ' ,)
    check "solve seed $seed: its length and ends on standard error" \
        [ "$(cat "$dir/.stderr")" = "$(wc -l <"$dir/.stdout") cells from $first to $last" ]
done
check "the way of seed 1 ends at the exit, inside the marked wall at the top left" \
    [ "$(tail -n 1 "$dir/.stdout")" = "39 39" ]
while IFS='|' read -r args model_args; do
    # shellcheck disable=SC2086
    run_world "$dir" solve seed-1.txt $args
    # shellcheck disable=SC2086
    check "solve $args: the model's way" \
        [ "$(status_of "$dir"):$(cat "$dir/.stdout")" = "0:$(model way "$dir/seed-1.txt" $model_args)" ]
done <<'WAYS'
--from 1,0|1,0
--from=20,20|20,20
--from 1,0 --to 39,0|1,0 39,0
--to=5,5 --from=30,30|30,30 5,5
--from 7,7 --to 7,7|7,7 7,7
WAYS
run_world "$dir" solve seed-1.txt --from 7,7 --to 7,7
check "a way of one cell has length 1" [ "$(cat "$dir/.stderr")" = "1 cell from 7,7 to 7,7" ]

run_world "$dir" solve seed-1.txt --picture
check "solve --picture: the maze as maze draws it, the way marked in the model's cells" \
    [ "$(status_of "$dir"):$(cat "$dir/.stdout")" = "0:$(model picture "$dir/seed-1.txt")" ]
check "solve --picture hides no wall: unmarked, it is maze's own picture" \
    [ "$(tr '*#' ' _' <"$dir/.stdout")" = "$(head -n 41 "$here/golden/seed-1-picture.txt")" ]

while IFS='|' read -r args status message; do
    # shellcheck disable=SC2086
    run_world "$dir" solve $args
    check "solve $args: exit $status and why" \
        [ "$(status_of "$dir"):$(head -n 1 "$dir/.stderr")" = "$status:$message" ]
done <<'REFUSED'
seed-1.txt --from 0,0|2|maze-world: 0,0 is no cell of this maze: cells are C,R with C from 1 to 39 and R from 0 to 39
seed-1.txt --to 39,40|2|maze-world: 39,40 is no cell of this maze: cells are C,R with C from 1 to 39 and R from 0 to 39
seed-1.txt --from 3|2|maze-world: a cell is C,R, two whole numbers, not 3
seed-1.txt --from|2|maze-world: --from needs a cell, C,R
marked-inside.txt|1|marked-inside.txt: the marked wall is not on the border
off-grid.txt|1|off-grid.txt: the walls are not all on the unit grid: there is no maze to walk
REFUSED

# --- stats ----------------------------------------------------------------

for seed in 1 77; do
    run_world "$dir" stats "seed-$seed.txt" --json
    got=$(python3 -c 'import json, sys; d = json.load(sys.stdin)
for k in ("longest_path_from", "longest_path_to"): d.pop(k)
print(json.dumps(d))' <"$dir/.stdout")
    check "stats --json of seed $seed: the model's figures" [ "$got" = "$(model figures "$dir/seed-$seed.txt")" ]
    ends=$(python3 -c 'import json, sys; d = json.load(sys.stdin)
print("%d,%d %d,%d %d" % (*d["longest_path_from"], *d["longest_path_to"], d["longest_path"]))' <"$dir/.stdout")
    read -r from to length <<<"$ends"
    check "stats --json of seed $seed: the longest path's ends are that far apart" \
        [ "$(model way "$dir/seed-$seed.txt" "$from" "$to" | wc -l)" = "$length" ]
done
# The figures for people, every line, from the model's.
for seed in 1 77; do
    run_world "$dir" stats "seed-$seed.txt"
    expected=$(model figures "$dir/seed-$seed.txt" | python3 -c 'import json, sys; d = json.load(sys.stdin)
print("cells: %d (39 by 40)" % d["cells"])
print("dead ends: %d (%.1f %% of the cells)" % (d["dead_ends"], 100 * d["dead_end_share"]))
print("corridors: %d (%d straight along x, %d along z)" % (d["corridors"], d["straight_x"], d["straight_z"]))
print("junctions: %d\ncrossroads: %d" % (d["junctions"], d["crossroads"]))
print("longest path: %d cells" % d["longest_path"])
print("way out: %d cells" % d["solution_length"])')
    got=$(sed 's/, from .*//' "$dir/.stdout")
    check "stats of seed $seed: every figure for people, as the model counts them" \
        [ "$(status_of "$dir"):$got" = "0:$expected" ]
done

# --- mazes with loops ---------------------------------------------------------

# Mazes with loops, made by make --loops and --bias, and the seed-1 file
# with one inner wall taken out: solve finds the shortest way, the first
# of n, s, w, e where two sides lead one step nearer; stats gives the
# model's figures, the longest shortest way found from every cell; map
# --solution draws that way.
"$world" make --seed 1 --loops 0.5 --no-picture -o "$dir/loops-half.txt" 2>/dev/null
"$world" make --seed 77 --loops 1 --no-picture -o "$dir/loops-all.txt" 2>/dev/null
"$world" make --size 30x20 --seed 9 --loops 0.3 --bias 0.9 --no-picture -o "$dir/loops-across.txt" 2>/dev/null
"$world" make --size 20x30 --seed 5 --loops 0.7 --bias 0.05 --no-picture -o "$dir/loops-up.txt" 2>/dev/null
for name in loop loops-half loops-all loops-across loops-up; do
    run_world "$dir" solve "$name.txt"
    check "solve $name.txt: exit 0 and the model's shortest way" \
        [ "$(status_of "$dir"):$(cat "$dir/.stdout")" = "0:$(model way "$dir/$name.txt")" ]
    run_world "$dir" solve "$name.txt" --from 1,0 --to 12,17
    check "solve $name.txt --from 1,0 --to 12,17: the model's shortest way" \
        [ "$(status_of "$dir"):$(cat "$dir/.stdout")" = "0:$(model way "$dir/$name.txt" 1,0 12,17)" ]
    run_world "$dir" stats "$name.txt" --json
    got=$(python3 -c 'import json, sys; d = json.load(sys.stdin)
for k in ("longest_path_from", "longest_path_to"): d.pop(k)
print(json.dumps(d))' <"$dir/.stdout")
    check "stats --json of $name.txt: the model's figures, loops and longest shortest way" \
        [ "$got" = "$(model figures "$dir/$name.txt")" ]
    # The same figures for people: the size, the ends of the longest way
    # and of the way out, and the exit, which in a maze wider than it is
    # tall (or taller) would show a column and a row swapped.
    cp "$dir/.stdout" "$dir/$name.json"
    run_world "$dir" stats "$name.txt"
    check "stats of $name.txt for people: its size, the longest way's ends, the way out and the exit" \
        python3 - "$here" "$dir/$name.txt" "$dir/$name.json" "$dir/.stdout" <<'PEOPLE'
import json, sys
sys.path.insert(0, sys.argv[1])
import maze_model
columns, rows = maze_model.read(sys.argv[2])[2:4]
d = json.load(open(sys.argv[3]))
said = open(sys.argv[4]).read().splitlines()
longest = [line.split(': ', 1)[1].replace('at least ', '') for line in said if line.startswith('longest')]
expected = ['cells: %d (%d by %d)' % (d['cells'], columns, rows),
            '%d cells, from %d,%d to %d,%d' % (d['longest_path'], *d['longest_path_from'], *d['longest_path_to']),
            'way out: %d cells, from %d,%d to the exit at %d,%d' % (d['solution_length'], *d['solution_from'],
                                                                    columns, rows - 1)]
got = [said[0], longest[0] if longest else '', [line for line in said if line.startswith('way out')][0]]
sys.exit(0 if got == expected else print(got, expected) or 1)
PEOPLE
    run_world "$dir" map "$name.txt" --solution -o "$name.svg"
    way_points=$(grep -o '<path class="way" d="[^"]*"' "$dir/$name.svg" | head -n 1 | sed 's/.*d="//; s/"$//' |
        tr 'ML' '\n\n' | sed '/^$/d')
    rows=$(python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import maze_model
print(maze_model.read(sys.argv[2])[3])' "$here" "$dir/$name.txt")
    columns=$(python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import maze_model
print(maze_model.read(sys.argv[2])[2])' "$here" "$dir/$name.txt")
    expected_points=$(model way "$dir/$name.txt" |
        awk -v c="$columns" -v r="$rows" '{ printf "%d %d\n", 40 + (c + 1 - ($1 + 0.5)) * 16, 40 + (r + 1 - ($2 + 0.5)) * 16 }')
    check "map --solution of $name.txt draws the model's shortest way" [ "$way_points" = "$expected_points" ]
done
# Past what its walks may spend, stats says the longest way it found is
# a lower bound; its ends are that far apart all the same.
"$world" make --size 300x300 --seed 2 --loops 1 --no-picture -o "$dir/loops-large.txt" 2>/dev/null
run_world "$dir" stats loops-large.txt --json
read -r from to length exact <<<"$(python3 -c 'import json, sys; d = json.load(sys.stdin)
print("%d,%d %d,%d %d %s" % (*d["longest_path_from"], *d["longest_path_to"], d["longest_path"], d["longest_path_exact"]))' <"$dir/.stdout")"
check "stats --json of a 300 x 300 maze with loops: not proven exact, and its ends that far apart" \
    [ "$exact:$(model way "$dir/loops-large.txt" "$from" "$to" | wc -l)" = "False:$length" ]
run_world "$dir" stats loops-large.txt
check "stats of it for people: the longest shortest way is at least that" \
    grep -qx "longest shortest way: at least $length cells, from $from to $to" "$dir/.stdout"
run_world "$dir" stats loops-all.txt
check "stats of a maze whose dead ends are all opened: no dead end, its loops and the longest shortest way said" \
    [ "$(status_of "$dir"):$(grep -c -e '^dead ends: 0 (0.0 % of the cells)$' -e '^loops: [1-9][0-9]*$' \
        -e '^longest shortest way: [0-9]* cells, from ' "$dir/.stdout")" = 0:3 ]

# Of cells equally far from the exit, the way starts at the first in the
# picture's reading order; these seeds have such ties (seed 8 first).
for seed in 8 10 16 22 44; do
    "$seeded" "$seed" "$dir/tie-$seed.txt" /dev/null
    run_world "$dir" solve "tie-$seed.txt"
    check "solve seed $seed, whose farthest cells tie: the way the model takes, from the first of them" \
        [ "$(status_of "$dir"):$(cat "$dir/.stdout")" = "0:$(model way "$dir/tie-$seed.txt")" ]
done

# The exit on a side border: the marked wall moved to the near border
# (x = 1) and to the far border (x = 40), at row 17; and on the bottom
# border (z = 0), below column 17, where maze writes each wall twice: one
# of the two is marked.
python3 - "$dir" <<'MOVE'
import sys
folder = sys.argv[1]
lines = open(folder + '/seed-1.txt', 'rb').read().decode('ascii').split('\r\n')
def moved(orientation, start):
    out = list(lines)
    out[16], out[17], out[23] = '$ 0', '& 0', '& 0'  # the top border's marked wall, unmarked
    at = next(i for i, l in enumerate(out) if l == '@ %d' % orientation and out[i + 1].startswith(start))
    marker = max(i for i in range(at) if out[i].startswith('$ '))  # the record's first line
    first, second = [i for i in range(marker, marker + 14) if out[i].startswith('& ')][:2]
    out[marker], out[first], out[second] = '$ 1', '& 9', '& 9'
    return out
for orientation, start, name in ((0, '1.0 1.0 18.0 ', 'near'), (0, '40.0 1.0 18.0 ', 'far'),
                                 (1, '17.0 1.0 0.0 ', 'bottom')):
    open('%s/exit-%s.txt' % (folder, name), 'wb').write('\r\n'.join(moved(orientation, start)).encode('ascii'))
MOVE
for side in near far bottom; do
    run_world "$dir" solve "exit-$side.txt"
    check "solve with the exit on the $side border: the model's way, to the cell inside it" \
        [ "$(status_of "$dir"):$(cat "$dir/.stdout")" = "0:$(model way "$dir/exit-$side.txt")" ]
done

# --- map --solution ---------------------------------------------------------

run_world "$dir" map seed-1.txt --solution -o solution.svg
check "map --solution: exit 0" status_is "$dir" 0
way_points=$(grep -o '<path class="way" d="[^"]*"' "$dir/solution.svg" | head -n 1 | sed 's/.*d="//; s/"$//' |
    tr 'ML' '\n\n' | sed '/^$/d')
expected_points=$(model way "$dir/seed-1.txt" | awk '{ printf "%d %d\n", 40 + (40 - ($1 + 0.5)) * 16, 40 + (41 - ($2 + 0.5)) * 16 }')
check "map --solution draws the model's way through the middle of each of its cells" \
    [ "$way_points" = "$expected_points" ]
check "map --solution's legend says the way's length as solve does" \
    grep -q ">the way out: $(model way "$dir/seed-1.txt" | wc -l) cells</text>" "$dir/solution.svg"
if have rsvg-convert; then
    rsvg-convert "$dir/solution.svg" -o "$dir/solution.png"
    check "the map with the way renders, every wall still in its place, the way under none" \
        python3 "$here/map_pixels.py" "$dir/seed-1.txt" "$dir/solution.png" 16 40 "$dir/solution.svg"
else
    cannot_run "rendering the map with the way (needs rsvg-convert)"
fi

# --- glTF ---------------------------------------------------------------

distinct_walls=$(python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import maze_model
print(len(maze_model.read(sys.argv[2])[0]))' "$here" "$dir/seed-1.txt")
textures=$(grep -a '^& ' "$dir/seed-1.txt" | sort -u | wc -l)
for name in model.glb MODEL.GLB; do
    run_world "$dir" export seed-1.txt -o "$name"
    check "export -o $name: exit 0" status_is "$dir" 0
done
if have node && [ -d "$here/node/node_modules/gltf-validator" ]; then
    "$world" export "$dir/seed-1.txt" -o "$dir/images.obj"
    check "the Khronos validator: no errors, warnings or infos, a triangle pair per wall place and the floor's, a material per texture and the floor's; double-sided materials each in its texture's image, upright, 32-bit indices; the floor under the cells" \
        [ "$(node "$here/gltf_check.js" "$dir/model.glb" "$dir/images" 1,0,40,40)" = \
          "errors 0 warnings 0 infos 0 triangles $((2 * distinct_walls + 2)) materials $((textures + 1)) faithful" ]
    "$world" export "$dir/seed-1.txt" --no-floor -o "$dir/bare.glb"
    check "export --no-floor: the walls alone, valid" \
        [ "$(node "$here/gltf_check.js" "$dir/bare.glb" "$dir/images" none)" = \
          "errors 0 warnings 0 infos 0 triangles $((2 * distinct_walls)) materials $textures faithful" ]
    # Mazes whose JSON text ends 1, 2 and 3 bytes short of four: padded.
    for size in 9x9 7x2 1x1; do
        "$world" make --size "$size" --seed 1 --no-picture -o "$dir/$size.txt" 2>/dev/null
        "$world" export "$dir/$size.txt" -o "$dir/$size.glb"
        "$world" export "$dir/$size.txt" -o "$dir/$size.obj"
        check "the $size maze's model: valid, its JSON padded with spaces, its normals its triangles', its floor its cells'" \
            grep -q '^errors 0 warnings 0 infos 0 .* faithful$' \
            <(node "$here/gltf_check.js" "$dir/$size.glb" "$dir/$size" "1,0,$((${size%x*} + 1)),${size#*x}")
    done
else
    cannot_run "validating the glTF model (needs node and tests/node: tests/install-dependencies.sh)"
fi
if have assimp; then
    info=$(cd "$dir" && assimp info model.glb 2>&1 | tr -d '\r')
    figure() { awk -v name="$1" -F': *' '$1 == name { print $2; exit }' <<<"$info" | tr -d ' '; }
    check "assimp loads the glTF model: the triangles and materials" \
        [ "$(figure Faces) $(figure Materials)" = "$((2 * distinct_walls + 2)) $((textures + 1))" ]
else
    cannot_run "loading the glTF model (needs assimp)"
fi
run_world "$dir" export seed-1.txt -o model.gltf
check "export to an unknown ending: exit 2" \
    [ "$(status_of "$dir"):$(head -n 1 "$dir/.stderr")" = \
      "2:maze-world: the model's name must end in .obj, .glb or .stl: model.gltf" ]

# --- the solid to print -----------------------------------------------------

# The solid as the tests' own reader sees it: a binary STL, every normal
# the one its corners give and facing out, z up on z = 0, and from above
# the map, the marked wall at the top left. Its size, as the run says it.
run_world "$dir" export seed-1.txt -o default.stl
read -r size_x size_y size_z cell < <(python3 "$here/solid_check.py" "$dir/seed-1.txt" "$dir/default.stl" 0.2)
check "the default solid: z up on z = 0, the map seen from above, normals facing out" \
    [ -n "$cell" ]
check "the default solid fits a 200 x 200 mm bed, less than 200 mm high, walls 0.8 mm or more" \
    awk -v x="$size_x" -v y="$size_y" -v z="$size_z" -v c="$cell" \
        'BEGIN { exit !(x <= 200 && y <= 200 && z < 200 && c * 0.2 >= 0.8) }'
check "export of the solid says its size in millimetres" \
    [ "$(status_of "$dir"):$(cat "$dir/.stderr")" = \
      "0:maze-world: default.stl: $size_x x $size_y x $size_z mm, walls 0.90 mm thick" ]
if have admesh; then
    while IFS='|' read -r options cell wall; do
        # shellcheck disable=SC2086
        run_world "$dir" export seed-1.txt -o solid.stl $options
        check "export -o solid.stl $options: exit 0" status_is "$dir" 0
        report=$(admesh "$dir/solid.stl" 2>&1)
        value() { sed -n "s/.*$1 *: *\([-0-9.]*\).*/\1/p" <<<"$report" | head -n 1; }
        check "ADMesh, $options: one part, nothing to fix, remove, add, turn or point another way" \
            [ "$(value 'Number of parts'):$(value 'Edges fixed'):$(value 'Facets removed'):$(value 'Facets added'):$(value 'Backwards edges'):$(value 'Degenerate facets'):$(value 'Facets reversed'):$(value 'Normals fixed')" = \
              "1:0:0:0:0:0:0:0" ]
        check "ADMesh, $options: no facet with a disconnected edge" \
            [ "$(sed -n 's/.*Total disconnected facets *: *\([0-9]*\).*/\1/p' <<<"$report")" = 0 ]
        # ADMesh sums the volume in single precision: within 1e-4.
        expected=$(model volume "$dir/seed-1.txt" "$cell" "$wall" 0.2)
        check "ADMesh, $options: the model's volume, $expected mm3" \
            awk -v a="$(value Volume)" -v b="$expected" 'BEGIN { exit !(a > b * 0.9999 && a < b * 1.0001) }'
        check "the solid, $options: z up, the map from above, normals out" \
            python3 "$here/solid_check.py" "$dir/seed-1.txt" "$dir/solid.stl" "$wall"
    done <<SOLIDS
|$cell|0.2
--cell=5|5|0.2
--fit 100|$(awk 'BEGIN { printf "%.10g", 99.2 / 40 }')|$(awk 'BEGIN { printf "%.10g", 0.8 / (99.2 / 40) }')
--wall 0.5 --cell 10|10|0.5
--cell=8 --wall=0.05|8|0.05
SOLIDS
else
    cannot_run "checking the solid (needs admesh)"
fi

# The defaults for every size: a small maze flat (at most 20 mm, plate
# included), walls of two nozzle lines on a plate that fits the bed up to
# 100 x 100 and further, a wider share of a cell where they must; a maze
# too large for that refused, saying the --fit that prints it.
while IFS='|' read -r size said; do
    "$world" make --size "$size" --seed 6 --no-picture -o "$dir/$size.txt" 2>/dev/null
    run_world "$dir" export "$size.txt" -o "$size.stl"
    check "export of a $size maze with the defaults: $said" \
        [ "$(status_of "$dir"):$(cat "$dir/.stderr")" = "${said%%:*}:maze-world: ${said#*:}" ]
done <<'DEFAULTS'
5x5|0:5x5.stl: 180.0 x 185.0 x 20.0 mm, walls 6.92 mm thick
60x60|0:60x60.stl: 180.0 x 185.0 x 3.6 mm, walls 0.80 mm thick
60x10|0:60x10.stl: 180.0 x 35.7 x 3.6 mm, walls 0.80 mm thick
100x100|0:100x100.stl: 180.0 x 185.0 x 2.2 mm, walls 0.80 mm thick
113x113|2:a maze of 113 by 113 cells does not fit a common printer's bed of 200 x 200 mm with walls of two nozzle lines (0.8 mm): --fit 182 prints it on a larger bed, or --cell sets a cell's width
DEFAULTS
check "a 5 x 5 maze's solid: the map from above, a gap for the marked wall and the exit's mark before it" \
    python3 "$here/solid_check.py" "$dir/5x5.txt" "$dir/5x5.stl" 0.2
run_world "$dir" export 113x113.txt -o 113x113.stl --fit 182
check "the --fit said prints the 113 x 113 maze with walls of two nozzle lines" \
    [ "$(status_of "$dir"):$(cat "$dir/.stderr")" = "0:maze-world: 113x113.stl: 182.0 x 187.0 x 1.9 mm, walls 0.80 mm thick" ]

# The exit in each border: a gap for the marked wall and the mark before
# it, the solid whole.
for side in near far bottom; do
    run_world "$dir" export "exit-$side.txt" -o "exit-$side.stl"
    check "the solid with the exit on the $side border: the map from above, the gap and the exit's mark before it" \
        python3 "$here/solid_check.py" "$dir/exit-$side.txt" "$dir/exit-$side.stl" 0.2
done

# Sliced as it is, with PrusaSlicer's own printer (a 200 x 200 mm bed) and
# no rotating, scaling or placing: the defaults of 5 x 5, the default
# maze, 60 x 60 and 100 x 100, and the exit in the other borders. In its
# layers the exit is plain at every size: the plate's first layer reaches
# 5 mm past the walls' outline in front of it (the lines' middles, half a
# line inside, less), and half way up the walls the border has a gap at
# least as wide as a cell less a wall there, and none elsewhere.
if have prusa-slicer; then
    for name in 5x5 seed-1 60x60 100x100 exit-near exit-far exit-bottom; do
        said=$("$world" export "$dir/$name.txt" -o "$dir/$name.stl" 2>&1)
        wall_mm=$(sed -n 's/.*walls \([0-9.]*\) mm thick.*/\1/p' <<<"$said")
        # The default plate's longest side is 180 mm: the longer of the
        # columns and rows, and a wall.
        longest=$(case $name in
            5x5) echo 5 ;; 60x60) echo 60 ;; 100x100) echo 100 ;; *) echo 40 ;; esac)
        cell_mm=$(awk -v w="$wall_mm" -v n="$longest" 'BEGIN { print (180 - w) / n }')
        info=$(prusa-slicer --info "$dir/$name.stl" 2>/dev/null)
        check "PrusaSlicer reads the solid of $name as one manifold part" \
            [ "$(sed -n 's/^manifold = //p; s/^number_of_parts = *//p' <<<"$info" | tr '\n' ' ')" = "yes 1 " ]
        rm -f "$dir/$name.gcode"
        prusa-slicer --export-gcode "$dir/$name.stl" -o "$dir/$name.gcode" >"$dir/slicer.log" 2>&1
        status=$?
        sliced="$status:$([ -s "$dir/$name.gcode" ] && echo written):$(grep -ci 'could not fit\|outside' "$dir/slicer.log")"
        check "PrusaSlicer slices the solid of $name on its 200 x 200 mm bed: exit 0, G-code written" \
            [ "$sliced" = 0:written:0 ]
        # Should it ever fail, what the slicer said shows why.
        [ "$sliced" = 0:written:0 ] || { echo "status:G-code:complaints $sliced"; tail -n 30 "$dir/slicer.log"; }
        check "and every move of the G-code on the bed" \
            awk '/^G1 / { for (i = 2; i <= NF; i++) { c = substr($i, 1, 1); v = substr($i, 2) + 0
                    if ((c == "X" || c == "Y") && (v < 0 || v > 200)) bad = 1 } }
                 END { exit bad }' "$dir/$name.gcode"
        read -r _ tab _ gap _ closed < <(python3 "$here/gcode_exit.py" "$dir/$name.gcode" "$wall_mm")
        check "the layers of $name: the exit's mark $tab mm out of the plate, a gap of $gap mm in the border half way up (a cell less a wall: $cell_mm - $wall_mm mm), none elsewhere ($closed)" \
            awk -v t="$tab" -v g="$gap" -v c="$closed" -v cell="$cell_mm" -v w="$wall_mm" \
                'BEGIN { exit !(t >= 4.75 && t <= 5.25 && g >= cell - w && c < 0.3) }'
    done
else
    cannot_run "slicing the solid (needs prusa-slicer)"
fi

while IFS='|' read -r args message; do
    # shellcheck disable=SC2086
    run_world "$dir" export seed-1.txt $args
    check "export $args: exit 2 and why" \
        [ "$(status_of "$dir"):$(head -n 1 "$dir/.stderr")" = "2:maze-world: $message" ]
done <<'REFUSED'
-o solid.stl --wall 0.6|--wall takes a wall's thickness as a share of a cell, a decimal number from 0.05 to 0.5, not 0.6
-o solid.stl --wall=0.04|--wall takes a wall's thickness as a share of a cell, a decimal number from 0.05 to 0.5, not 0.04
-o solid.stl --wall 2e-1|--wall takes a wall's thickness as a share of a cell, a decimal number from 0.05 to 0.5, not 2e-1
-o solid.stl --cell 0|--cell takes a cell's width in millimetres, a decimal number from 0.5 to 1000, not 0
-o solid.stl --cell 1e-5|--cell takes a cell's width in millimetres, a decimal number from 0.5 to 1000, not 1e-5
-o solid.stl --cell 1e7|--cell takes a cell's width in millimetres, a decimal number from 0.5 to 1000, not 1e7
-o solid.stl --cell 0x10|--cell takes a cell's width in millimetres, a decimal number from 0.5 to 1000, not 0x10
-o solid.stl --cell inf|--cell takes a cell's width in millimetres, a decimal number from 0.5 to 1000, not inf
-o solid.stl --cell -5|--cell takes a cell's width in millimetres, a decimal number from 0.5 to 1000, not -5
-o solid.stl --cell 5 --cell 6|--cell is given twice
-o solid.stl --cell 5 --fit 100|--cell and --fit both size the solid: give one
-o solid.stl --fit 5|--fit takes the plate's longest side in millimetres, a decimal number from 10 to 10000, not 5
-o solid.stl --cell 1 --wall 0.2|--cell 1 and --wall 0.2 make walls 0.20 mm thick, thinner than the 0.4 mm a common nozzle prints: at --wall 0.2, --cell must be at least 2.00
-o solid.stl --fit 10|--fit 10 makes walls 0.12 mm thick for a maze of 39 by 40 cells, thinner than the 0.4 mm a common nozzle prints: at --wall 0.5, --fit must be at least 33
-o model.glb --cell 5|--cell, --fit and --wall are for a solid, .stl
REFUSED
run_world "$dir" export marked-inside.txt -o inside.stl
check "a solid of a maze whose marked wall is not on the border: exit 1, nothing written" \
    [ "$(status_of "$dir"):$(head -n 1 "$dir/.stderr"):$([ -e "$dir/inside.stl" ] && echo written)" = \
      "1:marked-inside.txt: the marked wall is not on the border:" ]

finish

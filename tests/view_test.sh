#!/bin/bash
# maze-world view in a real browser: the page of the seed-1 maze, its
# size and what it holds, then view_test.js in headless Chromium, and the
# README's screenshot made into a temporary folder; and the lint of the
# page's scripts.
#
# usage: view_test.sh MAZE_WORLD
set -u
world=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
source "$here/e2e_lib.sh"

dir=$(fresh view)
# node_case DESCRIPTION LOG SCRIPT ARGS...: a Node.js test script's run,
# its lines shown indented, passing when it exits 0.
node_case() {
    local what=$1 log=$2
    shift 2
    node "$@" >"$log" 2>&1
    local status=$?
    sed 's/^/    /' "$log"
    check "$what" [ "$status" = 0 ]
}
cp "$here/golden/seed-1-world.txt" "$dir/seed-1.txt"
(cd "$dir" && "$world" view seed-1.txt -o view.html)
check "view: exit 0, one page" [ $? = 0 -a -s "$dir/view.html" ]
(cd "$dir" && "$world" view seed-1.txt >stdout.html)
check "view without -o: the page on standard output" cmp -s "$dir/stdout.html" "$dir/view.html"
size=$(wc -c <"$dir/view.html")
check "the page of the 39 x 40 maze is small: $size bytes, its walls' images in it (under 150 KB)" \
    [ "$size" -lt 153600 ]
check "the page asks for no other file: no src, no href, no url(), no import" \
    not grep -Eq '(src|href)=|url\(|import |fetch\(|XMLHttpRequest' "$dir/view.html"
# The page's maze maker against the program's mazes: the module the page
# carries, run by Node, makes each one's grid as the page of it holds.
made_pages=() maker_cases=()
for wanted in "39 40 1 0 -" "39 40 1766000000 0 -" "10 10 7 0 -" "100 100 3 0.5 -" \
              "300 300 4294967295 1 0.3" "1 1 5 0 -" "7 60 9 0 0.9" "30 20 77 0 -"; do
    read -r columns rows seed loops bias <<<"$wanted"
    shape=()
    [ "$loops" != 0 ] && shape+=(--loops "$loops")
    [ "$bias" != - ] && shape+=(--bias "$bias")
    "$world" make --size "${columns}x$rows" --seed "$seed" "${shape[@]}" --no-picture -o "$dir/made-$seed.txt" 2>/dev/null
    "$world" view "$dir/made-$seed.txt" -o "$dir/made-$seed.html"
    maker_cases+=("$dir/made-$seed.html" "$columns" "$rows" "$seed" "$loops" "$bias")
    [ "$bias" = - ] && made_pages+=("$dir/made-$seed.html" "$columns" "$rows" "$seed" "$loops")
done
has_maker=
grep -q '<script id="maker" type="application/octet-stream">AGFzbQ' "$dir/view.html" && has_maker=yes
if [ -n "$has_maker" ]; then
    pass "the page carries its maze maker, a WebAssembly module"
else
    cannot_run "the page's maze maker (the build needs clang and lld: tests/install-dependencies.sh)"
fi
if [ -n "$has_maker" ] && have node; then
    node_case "the page's maker makes every maze as maze-world make does, wall for wall" "$dir/maker.log" \
        "$here/page_maker_test.js" "$dir/view.html" "${maker_cases[@]}"
elif [ -n "$has_maker" ]; then
    cannot_run "the page's maker against the program (needs node)"
fi
cp "$here/golden/seed-1-world.txt" "$dir/a <b>&c.txt"
(cd "$dir" && "$world" view 'a <b>&c.txt' -o named.html)
check "a file's name with HTML's characters is written as text in the title" \
    grep -q '<title>maze-world view: a &lt;b&gt;&amp;c.txt</title>' "$dir/named.html"
sed -i '1s/.*/NUMPOLLIES 3\r/' "$dir/seed-1.txt"
(cd "$dir" && "$world" view seed-1.txt -o broken.html 2>.stderr)
check "view of a broken file: exit 1, check's error, no page" \
    [ "$?:$(head -n 1 "$dir/.stderr"):$([ -e "$dir/broken.html" ] && echo page)" = \
      '1:seed-1.txt:1: the header declares 3 triangles, but 3360 follow: it should read "NUMPOLLIES 3360":' ]

if have node && have chromium && [ -d "$here/node/node_modules/puppeteer-core" ]; then
    node "$here/view_test.js" "$dir/view.html" "$here/golden/seed-1-world.txt" seed-1.txt \
        >"$dir/browser.log" 2>&1
    status=$?
    sed 's/^/    /' "$dir/browser.log"
    check "the page in headless Chromium: every case above" [ "$status" = 0 ]
    # Pages of other mazes: seeds 4 and 6, whose start faces w, one of
    # 30 x 20 cells, whose exit (30,19) is off the diagonal, and one whose
    # marked wall runs along z, moved to the near border at row 17, and one
    # of 100 x 100 cells, larger than the map's window. The
    # start, its heading and the exit from the tests' own model.
    pages=()
    "$world" make --size 39x40 --seed 9 --no-picture -o "$dir/seed-9.txt" 2>/dev/null
    python3 - "$dir/seed-9.txt" "$dir/m-side.txt" <<'MOVE'
import sys
out = open(sys.argv[1], 'rb').read().decode('ascii').split('\r\n')
out[16], out[17], out[23] = '$ 0', '& 0', '& 0'  # the top border's marked wall, unmarked
at = next(i for i, l in enumerate(out) if l == '@ 0' and out[i + 1].startswith('1.0 1.0 18.0 '))
marker = max(i for i in range(at) if out[i].startswith('$ '))
first, second = [i for i in range(marker, marker + 14) if out[i].startswith('& ')][:2]
out[marker], out[first], out[second] = '$ 1', '& 9', '& 9'
open(sys.argv[2], 'wb').write('\r\n'.join(out).encode('ascii'))
MOVE
    # Mazes with loops among them: the page starts on the shortest way.
    for wanted in "39x40 4" "39x40 6" "30x20 2" "side" "100x100 3" "39x40 7 --loops 0.6" \
                  "30x20 9 --loops 1 --bias 0.8"; do
        read -r size seed shape <<<"$wanted"
        [ "$wanted" = side ] && seed=side ||
        # shellcheck disable=SC2086
        "$world" make --size "$size" --seed "$seed" $shape --no-picture -o "$dir/m-$seed.txt" 2>"$dir/make.log" ||
            fail "make --size $size --seed $seed $shape: $(cat "$dir/make.log")"
        "$world" view "$dir/m-$seed.txt" -o "$dir/m-$seed.html"
        read -r start heading exit < <(python3 - "$here" "$dir/m-$seed.txt" <<'MODEL'
import subprocess, sys
here, world = sys.argv[1], sys.argv[2]
way = [tuple(map(int, l.split())) for l in
       subprocess.run(['python3', here + '/maze_model.py', 'way', world], capture_output=True,
                      text=True, check=True).stdout.split('\n') if l]
(c0, r0), (c1, r1) = way[0], way[1]
heading = {(0, 1): 'n', (0, -1): 's', (1, 0): 'w', (-1, 0): 'e'}[(c1 - c0, r1 - r0)]
print('%d,%d %s %d,%d' % (c0, r0, heading, way[-1][0], way[-1][1]))
MODEL
)
        pages+=("$dir/m-$seed.html" "#at=$start,$heading" "$exit")
    done
    node "$here/view_pages_test.js" "${pages[@]}" >"$dir/pages.log" 2>&1
    status=$?
    sed 's/^/    /' "$dir/pages.log"
    check "pages of other mazes: their start, its heading and their exit" [ "$status" = 0 ]
    # The live region's words at three poses, as the tests' model has
    # them, and the banner at the exit below the door.
    mapfile -t said < <(python3 - "$here" "$here/golden/seed-1-world.txt" <<'SAID'
import sys
sys.path.insert(0, sys.argv[1])
import maze_model
m = maze_model.Maze(sys.argv[2])
distance, _ = m.walk(m.exit)
step = {'n': (0, 1), 's': (0, -1), 'w': (1, 0), 'e': (-1, 0)}
left = {'n': 'w', 'w': 's', 's': 'e', 'e': 'n'}
right = {'n': 'e', 'e': 's', 's': 'w', 'w': 'n'}
for c, r, f in ((20, 19, 'n'), (1, 0, 'e'), (39, 39, 'w')):
    near = set(m.neighbours((c, r)))
    side = lambda d: 'open' if (c + step[d][0], r + step[d][1]) in near else 'wall'
    d = distance[(c, r)]
    away = "you are in the exit's cell" if d == 0 else 'the exit is %d %s away' % (d, 'cell' if d == 1 else 'cells')
    print('#at=%d,%d,%s' % (c, r, f))
    print('%d,%d facing %s: %s ahead, %s left, %s right; %s' % (c, r, f, side(f), side(left[f]), side(right[f]), away))
SAID
)
    mkdir -p "$dir/shots"
    node_case "the live region's words at three poses, the banner at the exit below the door, the help on a phone" \
        "$dir/said.log" "$here/view_said_test.js" "$dir/view.html" "$dir/shots" "${said[@]}"
    # New mazes made in the page: its maker, the address, the form.
    if [ -n "$has_maker" ]; then
        node_case "new mazes made in the page: the program's walls and start, the address, the form" \
            "$dir/made.log" "$here/view_maker_test.js" "$dir/view.html" "$dir/shots" "${made_pages[@]}"
    fi
    # The OBJ model as a viewer that draws one side of a face draws it:
    # three.js, its loaders and their default materials. Every wall of a
    # 1 x 1 maze and one inner wall of seed 1 and its marked wall, whole
    # from both sides, each in its image.
    if [ -d "$here/node/node_modules/three" ]; then
        "$world" make --size 1x1 --seed 1 --no-picture -o "$dir/one.txt" 2>/dev/null
        "$world" export "$dir/one.txt" -o "$dir/one.obj"
        cp "$here/golden/seed-1-world.txt" "$dir/whole-seed-1.txt"
        "$world" export "$dir/whole-seed-1.txt" -o "$dir/seed-1.obj"
        # The first inner wall along z: its x and the z of its top end.
        read -r x z < <(grep -a -A1 '^@ 0' "$dir/whole-seed-1.txt" |
            sed -n 's/^\([0-9]*\)\.0 1\.0 \([0-9]*\)\.0 .*/\1 \2/p' | awk '$1 > 1 && $1 < 40' | head -n 1)
        "$world" export "$dir/whole-seed-1.txt" -o "$dir/seed-1.glb"
        "$world" export "$dir/whole-seed-1.txt" --no-floor -o "$dir/bare.glb"
        "$world" export "$dir/whole-seed-1.txt" --no-floor -o "$dir/bare.obj"
        node "$here/obj_render.js" "$dir/one.obj" 1,0,2,0 1,1,2,1 1,0,1,1 2,0,2,1 >"$dir/obj.log" 2>&1 &&
            node "$here/obj_render.js" "$dir/seed-1.obj" "$x,$((z - 1)),$x,$z" 39,40,40,40 \
                floor:2,0 floor:38,38 floor:20,10 >>"$dir/obj.log" 2>&1 &&
            node "$here/obj_render.js" "$dir/seed-1.glb" floor:2,0 floor:38,38 >>"$dir/obj.log" 2>&1 &&
            node "$here/obj_render.js" "$dir/bare.glb" no-floor:20,10 >>"$dir/obj.log" 2>&1 &&
            node "$here/obj_render.js" "$dir/bare.obj" no-floor:20,10 >>"$dir/obj.log" 2>&1
        status=$?
        sed 's/^/    /' "$dir/obj.log"
        check "the models in three.js: every wall named drawn whole from both sides, the floor under the cells in its tiles, none with --no-floor" \
            [ "$status" = 0 ]
    else
        cannot_run "rendering the OBJ model with three.js (needs tests/node: tests/install-dependencies.sh)"
    fi
    shot=$(bash "$root/tests/view_screenshot.sh" "$world" 2>"$dir/shot.log")
    check "the README's screenshot is made, a PNG, outside the tree" \
        [ "$(head -c 8 "$shot" 2>/dev/null | od -An -c | tr -d ' ')" = '211PNG\r\n032\n' ]
    case $shot in "$root"/*) fail "the screenshot was written into the tree: $shot" ;; esac
    rm -rf "$(dirname "$shot")"
else
    cannot_run "the page in a browser (needs node, chromium and tests/node: tests/install-dependencies.sh)"
fi

if [ -x "$here/node/node_modules/.bin/eslint" ]; then
    (cd "$root" && "$here/node/node_modules/.bin/eslint" -c tests/node/eslint.config.js \
        src/world/pictures/view/*.js tests/*.js bench/*.js tests/node/eslint.config.js) >"$dir/lint.log" 2>&1
    status=$?
    sed 's/^/    /' "$dir/lint.log"
    check "ESLint finds nothing in the page's scripts and the tests' own" [ "$status" = 0 ]
else
    cannot_run "the lint (needs tests/node: tests/install-dependencies.sh)"
fi
finish

#!/bin/bash
# End-to-end tests of the maze program: run the real binary in temporary
# folders and check what it writes, what it prints and how it exits, in a
# good run and when its world file cannot be written.
#
# usage: program_test.sh MAZE MAZE_SEEDED
#   MAZE         the program under test
#   MAZE_SEEDED  the test tool that writes the output of a given seed

set -u
maze=$(realpath "$1")
seeded=$(realpath "$2")
work=$(mktemp -d)
mounts=()
cleanup() {
    for m in "${mounts[@]+"${mounts[@]}"}"; do umount "$m" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok: $1"; }
fail() { failed=$((failed + 1)); echo "FAILED: $1"; }
check() {  # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

# A new folder under the work folder, made from a case name.
fresh() {
    local dir="$work/$1"
    rm -rf "$dir"
    mkdir -p "$dir"
    echo "$dir"
}

# run_maze DIR [ARGS...]: runs the program in DIR, keeping its standard
# output, standard error, exit status and the clock seconds around it.
run_maze() {
    local dir=$1
    shift
    date +%s >"$dir/.before"
    (cd "$dir" && "$maze" "$@" >"$dir/.stdout" 2>"$dir/.stderr")
    echo $? >"$dir/.status"
    date +%s >"$dir/.after"
}
status_of() { cat "$1/.status"; }

# The run's output must be the core's output for the seed of one of the
# clock seconds the run lasted.
matches_seed() {
    local dir=$1 seed
    for ((seed = $(cat "$dir/.before"); seed <= $(cat "$dir/.after"); seed++)); do
        "$seeded" "$seed" "$dir/.expected-world" "$dir/.expected-picture" || return 1
        if cmp -s "$dir/Data/Custom.txt" "$dir/.expected-world" &&
            cmp -s "$dir/.stderr" "$dir/.expected-picture"; then
            return 0
        fi
    done
    return 1
}

no_temporary_left() { [ -z "$(find "$1" -name '*.tmp' -print -quit)" ]; }
only_line_is() {  # only_line_is FILE PATTERN: one line, matching the pattern
    [ "$(wc -l <"$1")" -eq 1 ] && grep -Eq "$2" "$1"
}

# An old world file that a failed run must leave exactly as it was.
plant_old_world() {
    mkdir -p "$1/Data"
    printf 'NUMPOLLIES 0\r\nthe previous world\r\n' >"$1/Data/Custom.txt"
    cp "$1/Data/Custom.txt" "$1/.old-world"
}
old_world_kept() { cmp -s "$1/Data/Custom.txt" "$1/.old-world"; }

# --- a good run -----------------------------------------------------------

dir=$(fresh good)
mkdir "$dir/Data"
run_maze "$dir"
check "a run exits 0" [ "$(status_of "$dir")" = 0 ]
check "a run writes the world file and picture of its clock second" matches_seed "$dir"
check "a run writes nothing to standard output" [ ! -s "$dir/.stdout" ]
check "a run leaves no temporary file" no_temporary_left "$dir"
check "the picture ends with the total line" \
    [ "$(tail -n 1 "$dir/.stderr")" = "Total 3360" ]

dir=$(fresh replaces)
plant_old_world "$dir"
run_maze "$dir" --help -x "$(head -c 100000 /dev/zero | tr '\0' a)"
check "arguments are ignored" matches_seed "$dir"
check "an old world file is replaced" [ "$(status_of "$dir")" = 0 ]

# --- the world file cannot be created ---------------------------------------

dir=$(fresh no-data)
run_maze "$dir"
check "no Data: exit 1" [ "$(status_of "$dir")" = 1 ]
check "no Data: one line naming the program, the path, the reason and the fix" \
    only_line_is "$dir/.stderr" \
    '^maze: cannot create Data/Custom.txt: No such file or directory \(create the folder Data'
check "no Data: nothing created" [ -z "$(ls -A "$dir" | grep -v '^\.')" ]

dir=$(fresh data-is-file)
echo "not a folder" >"$dir/Data"
run_maze "$dir"
check "Data is a file: exit 1" [ "$(status_of "$dir")" = 1 ]
check "Data is a file: the reason" only_line_is "$dir/.stderr" \
    '^maze: cannot create Data/Custom.txt: Not a directory$'
check "Data is a file: it is left alone" [ "$(cat "$dir/Data")" = "not a folder" ]

dir=$(fresh target-is-folder)
mkdir -p "$dir/Data/Custom.txt"
run_maze "$dir"
check "Data/Custom.txt is a folder: exit 1" [ "$(status_of "$dir")" = 1 ]
check "Data/Custom.txt is a folder: the reason and no picture" only_line_is "$dir/.stderr" \
    '^maze: cannot create Data/Custom.txt: Is a directory$'
check "Data/Custom.txt is a folder: nothing created" [ "$(ls -A "$dir/Data")" = Custom.txt ]
check "Data/Custom.txt is a folder: it stays empty" [ -z "$(ls -A "$dir/Data/Custom.txt")" ]

# --- the disk fills up part-way ----------------------------------------------

# A file-size limit makes every write past 100 KiB fail (EFBIG), with the
# signal that would kill the process ignored.
dir=$(fresh size-limit)
plant_old_world "$dir"
(
    trap '' XFSZ
    ulimit -f 100
    run_maze "$dir"
)
check "file-size limit: exit 1" [ "$(status_of "$dir")" = 1 ]
check "file-size limit: the reason, and that the old file is unchanged" \
    only_line_is "$dir/.stderr" \
    '^maze: cannot write Data/Custom.txt: File too large \(the previous file is unchanged\)$'
check "file-size limit: the old file is byte-identical" old_world_kept "$dir"
check "file-size limit: no temporary file left" no_temporary_left "$dir"

# A real full filesystem, where this machine lets us mount one.
dir=$(fresh full-disk)
mkdir -p "$dir/Data"
if mount -t tmpfs -o size=128k maze-test "$dir/Data" 2>/dev/null; then
    mounts+=("$dir/Data")
    plant_old_world "$dir"
    run_maze "$dir"
    check "full disk: exit 1" [ "$(status_of "$dir")" = 1 ]
    check "full disk: the reason" only_line_is "$dir/.stderr" \
        '^maze: cannot write Data/Custom.txt: No space left on device \(the previous file is unchanged\)$'
    check "full disk: the old file is byte-identical" old_world_kept "$dir"
    check "full disk: no temporary file left" no_temporary_left "$dir"
else
    echo "skipped: full disk (cannot mount a tmpfs here; needs root)"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

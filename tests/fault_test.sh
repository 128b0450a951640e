#!/bin/bash
# End-to-end fault tests: the real program meets the faults of its
# surroundings (permissions, a read-only disk, signals, links, other runs,
# its own standard error, odd clocks and locales) and must never damage
# the previous world file or report a failure as success.
#
# usage: fault_test.sh MAZE MAZE_SEEDED MAZE_LARGE
#   MAZE         the program under test
#   MAZE_SEEDED  the test tool that writes the output of a given seed
#   MAZE_LARGE   the program built with a large maze, whose runs last long
#                enough to be interrupted
# Some cases need root (mounting, switching to an unprivileged user); in
# CI every case must run.

set -u
maze=$(realpath "$1")
seeded=$(realpath "$2")
large=$(realpath "$3")
source "$(dirname "$0")/e2e_lib.sh"

is_root() { [ "$(id -u)" = 0 ]; }
not_grep() { ! grep -q "$@"; }

# --- permissions and read-only disks ------------------------------------

dir=$(fresh unwritable)
plant_old_world "$dir"
chmod 555 "$dir/Data"
if is_root && command -v setpriv >/dev/null; then
    # Root ignores permissions, so the program runs as nobody.
    run_in "$dir" setpriv --reuid=65534 --regid=65534 --clear-groups "$maze"
    unprivileged=yes
elif ! is_root; then
    run_maze "$dir"
    unprivileged=yes
else
    unprivileged=
fi
if [ -n "$unprivileged" ]; then
    check "Data not writable: exit 1" [ "$(status_of "$dir")" = 1 ]
    check "Data not writable: the reason" only_line_is "$dir/.stderr" \
        '^maze: cannot create Data/Custom.txt: Permission denied$'
    check "Data not writable: the old file is unchanged" old_world_kept "$dir"
    check "Data not writable: nothing created" [ "$(ls -A "$dir/Data")" = Custom.txt ]
else
    cannot_run "Data not writable (needs setpriv to run as an unprivileged user)"
fi
chmod 755 "$dir/Data"

dir=$(fresh read-only)
mkdir -p "$dir/Data"
if mount_tmpfs "$dir/Data" 1m; then
    plant_old_world "$dir"
    mount -o remount,ro "$dir/Data"
    run_maze "$dir"
    check "read-only disk: exit 1" [ "$(status_of "$dir")" = 1 ]
    check "read-only disk: the reason" only_line_is "$dir/.stderr" \
        '^maze: cannot create Data/Custom.txt: Read-only file system$'
    check "read-only disk: the old file is unchanged" old_world_kept "$dir"
else
    cannot_run "read-only disk (mounting a tmpfs needs root)"
fi

# --- signals in the middle of writing --------------------------------------

# start_large DIR: starts the large build in DIR and waits until it has
# written part of its temporary file. Sets `pid`.
start_large() {
    local dir=$1 i
    (cd "$dir" && exec "$large" >"$dir/.stdout" 2>"$dir/.stderr") &
    pid=$!
    for ((i = 0; i < 2000; i++)); do
        [ -n "$(find "$dir/Data" -name '*.tmp' -size +0 -print -quit)" ] && return 0
        sleep 0.005
    done
    return 1
}
recognisable_temporary() {
    [ "$(ls -A "$1/Data" | grep -v '^Custom\.txt$' | grep -cEv '^Custom\.txt\.[0-9a-f]{12}\.tmp$')" = 0 ]
}

dir=$(fresh sigkill)
plant_old_world "$dir"
if start_large "$dir"; then
    kill -KILL "$pid"
    wait "$pid"
    check "SIGKILL while writing: killed" [ $? = 137 ]
    check "SIGKILL while writing: the old file is unchanged" old_world_kept "$dir"
    check "SIGKILL while writing: at most one temporary file" [ "$(temporaries "$dir")" -le 1 ]
    check "SIGKILL while writing: and it is recognisable" recognisable_temporary "$dir"
else
    fail "SIGKILL while writing: the large run never started writing"
fi

for signal in INT TERM; do
    dir=$(fresh "sig$signal")
    plant_old_world "$dir"
    if start_large "$dir"; then
        kill -"$signal" "$pid"
        wait "$pid"
        status=$?
        check "SIG$signal while writing: exit 128 + $(kill -l "$signal")" \
            [ "$status" = $((128 + $(kill -l "$signal"))) ]
        check "SIG$signal while writing: the old file is unchanged" old_world_kept "$dir"
        check "SIG$signal while writing: the temporary file is removed" no_temporary_left "$dir"
        check "SIG$signal while writing: the message" grep -q \
            '^maze: interrupted; Data/Custom.txt is unchanged$' "$dir/.stderr"
    else
        fail "SIG$signal while writing: the large run never started writing"
    fi
done

# --- links and other runs -------------------------------------------------

dir=$(fresh symlink)
mkdir "$dir/Data"
echo "outside" >"$dir/outside.txt"
ln -s ../outside.txt "$dir/Data/Custom.txt"
run_maze "$dir"
check "Data/Custom.txt a link: exit 0" [ "$(status_of "$dir")" = 0 ]
check "Data/Custom.txt a link: the file outside Data is untouched" \
    [ "$(cat "$dir/outside.txt")" = outside ]
regular_file() { [ -f "$1" ] && [ ! -L "$1" ]; }
check "Data/Custom.txt a link: replaced by a regular file" regular_file "$dir/Data/Custom.txt"
check "Data/Custom.txt a link: the new file is complete" matches_seed "$dir"

dir=$(fresh concurrent)
mkdir "$dir/Data"
date +%s >"$dir/.before"
pids=()
for i in 1 2 3 4 5 6 7 8; do
    (cd "$dir" && exec "$maze" 2>"$dir/.stderr-$i") &
    pids+=($!)
done
statuses=
for p in "${pids[@]}"; do
    wait "$p"
    statuses+=$?
done
date +%s >"$dir/.after"
check "8 runs at once: every run exits 0" [ "$statuses" = 00000000 ]
check "8 runs at once: the world file is complete, from one run's seed" matches_seed "$dir" world
check "8 runs at once: no temporary file left" no_temporary_left "$dir"

# --- standard error closed or full ----------------------------------------

for how in closed full; do
    dir=$(fresh "stderr-$how")
    plant_old_world "$dir"
    date +%s >"$dir/.before"
    if [ "$how" = closed ]; then
        (cd "$dir" && exec "$maze" 2>&-)
    else
        (cd "$dir" && exec "$maze" 2>/dev/full)
    fi
    echo $? >"$dir/.status"
    date +%s >"$dir/.after"
    check "standard error $how: exit status non-zero" [ "$(status_of "$dir")" != 0 ]
    check "standard error $how: the world file is complete and in place" \
        matches_seed "$dir" world
    check "standard error $how: no temporary file left" no_temporary_left "$dir"
done

# With standard error closed, the world file is opened on its descriptor:
# a maze large enough to send picture bytes out while the file is still
# being written must send none of them into the file.
dir=$(fresh stderr-closed-large)
mkdir "$dir/Data"
(cd "$dir" && exec "$large" 2>&-)
check "standard error closed, large maze: exit status non-zero" [ $? != 0 ]
check "standard error closed, large maze: no picture in the world file" \
    not_grep '[|_]' "$dir/Data/Custom.txt"
# 1000 x 1000 cells: 1003002 walls of 14 lines, and the header.
check "standard error closed, large maze: every line of the world file" \
    [ "$(wc -l <"$dir/Data/Custom.txt")" = 14042029 ]
rm -rf "$dir"

# --- clocks and locales -------------------------------------------------

if command -v faketime >/dev/null; then
    while read -r day time seed; do
        dir=$(fresh "clock-$seed")
        mkdir "$dir/Data"
        run_in "$dir" env TZ=UTC faketime "$day $time" "$maze"
        check "clock at $day $time UTC: exit 0" [ "$(status_of "$dir")" = 0 ]
        check "clock at $day $time UTC: the output of the seed $seed" expect_seed "$dir" "$seed"
    done <<'CLOCKS'
1969-12-31 23:59:59 4294967295
2038-01-19 03:14:08 2147483648
2106-02-07 06:28:16 0
CLOCKS
else
    cannot_run "odd clocks (needs faketime)"
fi

comma=de_DE.UTF-8
if [ "$(LC_ALL=$comma locale decimal_point 2>/dev/null)" = , ]; then
    dir=$(fresh locale)
    mkdir "$dir/Data"
    run_in "$dir" env LC_ALL=$comma "$maze"
    check "a locale with a decimal comma: exit 0" [ "$(status_of "$dir")" = 0 ]
    check "a locale with a decimal comma: the output is unchanged" matches_seed "$dir"
else
    cannot_run "a locale with a decimal comma (needs the locale $comma)"
fi

finish

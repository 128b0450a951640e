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
source "$(dirname "$0")/e2e_lib.sh"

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
run_maze "$dir" -help -x --helpx "$(head -c 100000 /dev/zero | tr '\0' a)"
check "arguments are ignored" matches_seed "$dir"
check "an old world file is replaced" [ "$(status_of "$dir")" = 0 ]
# "--" and "-" alone are no option's prefix: a level, as with no argument.
for args in -- -; do
    dir=$(fresh "alone$args")
    plant_old_world "$dir"
    run_maze "$dir" "$args"
    check "maze $args makes a level" matches_seed "$dir"
done

# untouched_with DIR STATUS [PATTERN]: the run exited STATUS, left the old
# world file as it was and no temporary file, and its standard error
# matches PATTERN.
untouched_with() {
    [ "$(status_of "$1")" = "$2" ] && old_world_kept "$1" && no_temporary_left "$1" &&
        { [ -z "${3:-}" ] || grep -q "$3" "$1/.stderr"; }
}
# Asking for help or the version must not cost the user their level.
for args in "--help" "--version" "-x --help" "--version extra" -h "-?" -V -v --help=x --hel --vers=1; do
    dir=$(fresh "asks-${args// /_}")
    plant_old_world "$dir"
    # shellcheck disable=SC2086
    run_maze "$dir" $args
    check "maze $args: exit 0, the old world file untouched, no temporary file" \
        untouched_with "$dir" 0
    check "maze $args: on standard output alone" [ -s "$dir/.stdout" -a ! -s "$dir/.stderr" ]
done
check "maze --help says how to use it" grep -q '^usage: maze$' "$work/asks---help/.stdout"
for args in -h "-?" --help=x --hel; do
    check "maze $args is --help" cmp -s "$work/asks-$args/.stdout" "$work/asks---help/.stdout"
done
for args in -V -v --vers=1; do
    check "maze $args is --version" cmp -s "$work/asks-$args/.stdout" "$work/asks---version/.stdout"
done
check "maze --version names the version and the size" \
    grep -Eq '^maze [0-9]+\.[0-9]+\.[0-9]+ \(mazes of 39 by 40 cells\)$' "$work/asks---version/.stdout"
dir=$(fresh help-full)
plant_old_world "$dir"
run_maze "$dir" --help
[ -w /dev/full ] && (cd "$dir" && "$maze" --help >/dev/full 2>"$dir/.stderr"; echo $? >"$dir/.status")
check "maze --help to a full disk: exit 1, the reason, the old file untouched" \
    untouched_with "$dir" 1 '^maze: standard output: No space left on device$'

# --- the world file cannot be created ---------------------------------------

dir=$(fresh no-data)
run_maze "$dir"
check "no Data: exit 1" [ "$(status_of "$dir")" = 1 ]
check "no Data: one line naming the program, the path, the reason and the fix" \
    only_line_is "$dir/.stderr" \
    '^maze: cannot create Data/Custom.txt: No such file or directory \(create the folder Data'
check "no Data: nothing created" [ -z "$(ls -A "$dir" | grep -v '^\.')" ]

# A working folder deleted while the shell stands in it: the hint says so,
# rather than to make Data in a folder that is gone.
dir=$(fresh deleted-folder)
mkdir "$dir/gone"
(cd "$dir/gone" && rmdir "$dir/gone" && "$maze" 2>"$dir/.stderr"; echo $? >"$dir/.status")
check "a deleted working folder: exit 1, the reason and that the folder is gone" \
    [ "$(status_of "$dir"):$(cat "$dir/.stderr")" = "1:maze: cannot create Data/Custom.txt: No such file or directory (the working directory was deleted: change to a folder that exists)" ]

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

dir=$(fresh data-dangling-link)
ln -s missing-folder "$dir/Data"
run_maze "$dir"
check "Data a link to a missing folder: exit 1" [ "$(status_of "$dir")" = 1 ]
check "Data a link to a missing folder: the message says so" only_line_is "$dir/.stderr" \
    '^maze: cannot create Data/Custom.txt: No such file or directory \(Data is a link to a missing folder\)$'
check "Data a link to a missing folder: nothing created" [ ! -e "$dir/missing-folder" ]

# --- the disk fills up part-way ----------------------------------------------

# A file-size limit makes the write that crosses it fail (EFBIG): early
# on, and in the last buffered block, so that only the final write fails.
# SIGXFSZ keeps its default action here, which would kill the program had
# it not ignored the signal itself. The default world file is 319361 bytes.
for kib in 100 311; do
    dir=$(fresh "size-limit-$kib")
    plant_old_world "$dir"
    (
        trap - XFSZ
        ulimit -f "$kib"
        run_maze "$dir"
    )
    check "file-size limit of $kib KiB: exit 1" [ "$(status_of "$dir")" = 1 ]
    check "file-size limit of $kib KiB: the reason, and that the old file is unchanged" \
        only_line_is "$dir/.stderr" \
        '^maze: cannot write Data/Custom.txt: File too large \(the previous file is unchanged\)$'
    check "file-size limit of $kib KiB: the old file is byte-identical" old_world_kept "$dir"
    check "file-size limit of $kib KiB: no temporary file left" no_temporary_left "$dir"
done

# A real full filesystem, where this machine lets us mount one.
dir=$(fresh full-disk)
mkdir -p "$dir/Data"
if mount_tmpfs "$dir/Data" 128k; then
    plant_old_world "$dir"
    run_maze "$dir"
    check "full disk: exit 1" [ "$(status_of "$dir")" = 1 ]
    check "full disk: the reason" only_line_is "$dir/.stderr" \
        '^maze: cannot write Data/Custom.txt: No space left on device \(the previous file is unchanged\)$'
    check "full disk: the old file is byte-identical" old_world_kept "$dir"
    check "full disk: no temporary file left" no_temporary_left "$dir"
else
    cannot_run "full disk (mounting a tmpfs needs root)"
fi

finish

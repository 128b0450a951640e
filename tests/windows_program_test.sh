#!/bin/bash
# End-to-end tests of the Windows build, run under Wine: the world file is
# byte-identical to the reference output for the run's clock second, with
# CR LF line ends and no CR CR LF; the picture has the CR LF line ends of
# Windows text streams; an existing world file is replaced whole; and the
# failures to create the world file are reported as on Linux.
#
# usage: windows_program_test.sh WINE MAZE_EXE REFERENCE
#   WINE       the wine64 program
#   MAZE_EXE   the Windows program under test
#   REFERENCE  the tool that writes the output of a given seed (a native
#              build's maze_seeded, or maze_seeded.exe, run under Wine)
# WINEPREFIX should name a prefix of the build's own.

set -u
wine=$1
maze=$(realpath "$2")
reference=$(realpath "$3")
export WINEDEBUG=-all

# write_reference SEED WORLD PICTURE: the reference output of SEED, with
# the picture's line ends made CR LF, as a Windows text stream writes them.
write_reference() {
    case $reference in
    *.exe) "$wine" "$reference" "$1" "$2" "$3.lf" ;;
    *) "$reference" "$1" "$2" "$3.lf" ;;
    esac || return 1
    sed 's/$/\r/' "$3.lf" >"$3"
}
seeded=write_reference
source "$(dirname "$0")/e2e_lib.sh"

run_maze() { run_in "$1" "$wine" "$maze"; }

# Every LF comes right after one CR, and no CR stands anywhere else.
crlf_only() {
    local lf cr crlf crcr
    lf=$(tr -cd '\n' <"$1" | wc -c)
    cr=$(tr -cd '\r' <"$1" | wc -c)
    crlf=$(grep -c $'\r$' "$1")
    crcr=$(grep -c $'\r\r' "$1")
    [ "$lf" -gt 0 ] && [ "$lf" = "$cr" ] && [ "$lf" = "$crlf" ] && [ "$crcr" = 0 ] &&
        [ "$(tail -c 2 "$1" | od -An -c | tr -d ' ')" = '\r\n' ]
}
message_is() { [ "$(cat "$1/.stderr")" = "$2"$'\r' ]; }

# A first run of Wine in a new prefix sets the prefix up and says so.
"$wine" cmd /c exit >/dev/null 2>&1

dir=$(fresh good)
mkdir "$dir/Data"
run_maze "$dir"
check "a run exits 0" [ "$(status_of "$dir")" = 0 ]
check "the world file and the CR LF picture are those of the run's second" matches_seed "$dir"
check "every world-file line ends with exactly CR LF" crlf_only "$dir/Data/Custom.txt"
check "the picture's lines end with CR LF" crlf_only "$dir/.stderr"
check "nothing on standard output" [ ! -s "$dir/.stdout" ]
check "no temporary file left" no_temporary_left "$dir"

dir=$(fresh replace)
mkdir "$dir/Data"
head -c 400000 /dev/zero | tr '\0' x >"$dir/Data/Custom.txt"
run_maze "$dir"
check "an existing, larger world file: exit 0" [ "$(status_of "$dir")" = 0 ]
check "an existing, larger world file is replaced whole" matches_seed "$dir"
check "no temporary file left after replacing" no_temporary_left "$dir"

dir=$(fresh no-data)
run_maze "$dir"
check "no Data: exit 1" [ "$(status_of "$dir")" = 1 ]
check "no Data: the message" message_is "$dir" \
    "maze: cannot create Data/Custom.txt: No such file or directory (create the folder Data in the working directory first)"
check "no Data: nothing created" [ -z "$(ls -A "$dir" | grep -v '^\.')" ]

dir=$(fresh data-is-file)
echo "not a folder" >"$dir/Data"
run_maze "$dir"
check "Data is a file: the message" message_is "$dir" \
    "maze: cannot create Data/Custom.txt: Not a directory"
check "Data is a file: exit 1" [ "$(status_of "$dir")" = 1 ]

dir=$(fresh target-is-folder)
mkdir -p "$dir/Data/Custom.txt"
run_maze "$dir"
check "Data/Custom.txt is a folder: the message" message_is "$dir" \
    "maze: cannot create Data/Custom.txt: Is a directory"
check "Data/Custom.txt is a folder: exit 1, nothing created" \
    [ "$(status_of "$dir"):$(ls -A "$dir/Data")" = "1:Custom.txt" ]

finish

#!/bin/bash
# The bash completion of maze-world, run as bash runs it: the completion
# function called with the words of a command line, in a folder of files
# of every kind, and its answers compared with what the program takes.
#
# usage: completion_test.sh COMPLETION MAZE_WORLD
#   COMPLETION   the completion script
#   MAZE_WORLD   the program, whose help says its commands and options

set -u
completion=$(realpath "$1")
world=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"

# shellcheck source=/dev/null
source "$completion"
check "the completion is bound to maze-world" \
    [ "$(complete -p maze-world)" = "complete -F _maze_world maze-world" ]

dir=$(fresh completion)
cd "$dir" || exit 1
mkdir sub 'two words'
touch Custom.txt a.obj b.glb c.stl d.svg e.html f.png 'my maze.obj' sub/inner.txt

# complete WORDS...: what the function offers for the last word, sorted, one a line.
complete_line() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _maze_world maze-world "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]+"${COMPREPLY[@]}"}" | sort
}
offers() {  # offers "EXPECTED WORDS" WORDS...
    local expected=$1
    shift
    [ "$(complete_line "$@" | tr '\n' ' ')" = "$expected " ]
}
while IFS='|' read -r line expected; do
    # shellcheck disable=SC2086
    check "'$line' offers: $expected" offers "$expected" $line ''
done <<'CASES'
maze-world|--help --version check export help make map replay solve stats view
maze-world help|check export help make map replay solve stats view
maze-world check|Custom.txt sub two words
maze-world export Custom.txt -o|a.obj b.glb c.stl my maze.obj sub two words
maze-world map Custom.txt -o|d.svg sub two words
maze-world view Custom.txt -o|e.html sub two words
maze-world make -o|Custom.txt sub two words
maze-world make|
maze-world export Custom.txt --fit|
maze-world view Custom.txt --textures|sub two words
maze-world export Custom.txt --textures|sub two words
maze-world solve Custom.txt --from|
maze-world replay|
CASES
check "'maze-world ma' offers make and map" offers "make map" maze-world ma
check "'maze-world check sub/' offers the world file inside" offers "sub/inner.txt" maze-world check sub/
check "after --, an operand: files, not options" offers "" maze-world check -- -

# Each command's options, as its usage line lists them, are what the
# completion offers after a dash: no option missing, none made up.
usage=$("$world" --help)
for command in $(sed -n 's/^\(usage:\|      \) maze-world \([a-z]*\).*/\2/p' <<<"$usage"); do
    line=$(grep -m 1 -o "maze-world $command\b.*" <<<"$usage")
    expected=$( (grep -oE -- '(^|[[ |])-(-[a-z-]+|[a-z])' <<<"$line" | tr -d '[ |'; printf '%s\n' -h --help) |
        sort -u | tr '\n' ' ')
    got=$(complete_line maze-world "$command" x - | tr '\n' ' ')
    check "$command: the options its usage lists ($expected)" [ "$got" = "$expected" ]
done

cd / || exit 1
finish

#!/bin/bash
# The sources' layers: src/io stands on nothing of the project's, src/maze
# and src/world on src/io alone, src/commands (maze-world's commands) on
# all three, and the entry files in src/ on what they need. A file that
# includes one from a higher layer fails here.
#
# usage: layers_test.sh SOURCE_DIR
set -u
src=$1/src
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"

allowed() {  # allowed LAYER: the folders its files may include from
    case $1 in
    io) echo "io" ;;
    maze) echo "io maze" ;;
    world) echo "io world" ;;
    commands) echo "io maze world commands" ;;
    esac
}
for layer in io maze world commands; do
    bad=""
    while read -r file; do
        while read -r included; do
            folder=${included%%/*}
            case " $(allowed "$layer") " in
            *" $folder "*) ;;
            *) bad="$bad $(basename "$file") includes $included;" ;;
            esac
        done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
    done < <(find "$src/$layer" -type f -name '*.[ch]*')
    check "src/$layer includes only from its own layer and below${bad:+:$bad}" [ -z "$bad" ]
done
entries=$(ls "$src"/*.cpp "$src"/*.h 2>/dev/null | xargs -n1 basename | tr '\n' ' ')
check "src/ itself holds only the entry files ($entries)" [ "$entries" = "maze_main.cpp maze_world_main.cpp " ]
finish

#!/bin/bash
# The sources' layers: src/io stands on nothing of the project's, src/maze
# and src/world on src/io alone, src/library (the public interface's
# code) on those, src/programs (what both programs share: the run that
# makes a world file through the interface) on the interface, src/io and
# src/maze, src/commands (maze-world's commands) on all of them, and the
# entry files in src/ on what they need. Within
# src/world the stages stand in order: reading and checking a file (read),
# walking it (walk), the textures, then its pictures and its models, which
# stand on those and not on each other. A file that includes one from a
# higher layer or a later stage fails here.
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
    commands) echo "io maze world programs commands" ;;
    library) echo "io maze world library" ;;
    programs) echo "io maze programs" ;;
    world/read) echo "io world/read" ;;
    world/walk) echo "io world/read world/walk" ;;
    world/textures) echo "io world/textures" ;;
    world/pictures) echo "io world/read world/walk world/textures world/pictures" ;;
    world/models) echo "io world/read world/walk world/textures world/models" ;;
    esac
}
stage() {  # stage INCLUDED: its layer, or its stage for one in src/world
    case $1 in
    world/*/*) echo "${1%/*}" ;;
    *) echo "${1%%/*}" ;;
    esac
}
for layer in io maze world commands library programs world/read world/walk world/textures world/pictures \
    world/models; do
    bad=""
    while read -r file; do
        while read -r included; do
            folder=$(stage "$included")
            case $layer in world/*) ;; *) folder=${folder%%/*} ;; esac
            case " $(allowed "$layer") " in
            *" $folder "*) ;;
            *) bad="$bad $(basename "$file") includes $included;" ;;
            esac
        done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
    done < <(find "$src/$layer" -type f -name '*.[ch]*')
    check "src/$layer includes only from its own layer and below${bad:+:$bad}" [ -z "$bad" ]
done
entries=$(ls "$src"/*.cpp "$src"/*.h 2>/dev/null | xargs -n1 basename | tr '\n' ' ')
loose=$(find "$src/world" -maxdepth 1 -type f | xargs -r -n1 basename | tr '\n' ' ')
check "src/world holds its files in its stages' folders${loose:+, not $loose}" [ -z "$loose" ]
check "src/ itself holds only the entry files ($entries)" [ "$entries" = "make_textures_main.cpp maze_main.cpp maze_world_main.cpp " ]
finish

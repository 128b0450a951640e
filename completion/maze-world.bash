# bash completion of maze-world: its commands, each command's options,
# and for a file, names of the kind it takes (world files to read, .svg
# for map's -o, .obj, .glb or .stl for export's, .html for view's).
# Installed as share/bash-completion/completions/maze-world; to try it
# from a checkout: source completion/maze-world.bash

# Folders, and files whose names match the extended glob PATTERN.
_maze_world_files()
{
    local cur=$1 pattern=$2 extglob name
    extglob=$(shopt -p extglob)
    shopt -s extglob
    compopt -o filenames 2>/dev/null
    while IFS= read -r name; do
        COMPREPLY+=("$name")
    done < <(compgen -d -- "$cur"; compgen -f -X "!$pattern" -- "$cur")
    eval "$extglob"
}

_maze_world()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands='check map export solve stats view make replay help'
    COMPREPLY=()
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi
    local command=${COMP_WORDS[1]} options output world='*.txt'
    case $command in
    check) options='--perfect' ;;
    map) options='--textures --solution -o' output='*.svg' ;;
    export) options='-o --textures --no-floor --fit --cell --wall' output='*.@(obj|glb|stl)' ;;
    solve) options='--from --to --picture' ;;
    stats) options='--json' ;;
    view) options='-o --textures' output='*.html' ;;
    make) options='--size --seed --second --loops --bias -o --no-picture' output='*.txt' world='' ;;
    replay) options='' world='' ;;
    help) options='' world='' ;;
    *) return ;;
    esac
    # After "--" every word is an operand.
    local i after_dashes=
    for ((i = 2; i < COMP_CWORD; i++)); do
        [ "${COMP_WORDS[i]}" = -- ] && after_dashes=yes
    done
    if [ -z "$after_dashes" ]; then
        case $prev in
        -o) _maze_world_files "$cur" "$output"; return ;;
        --textures)  # a folder of images
            local IFS=$'\n'
            COMPREPLY=($(compgen -d -- "$cur"))
            compopt -o filenames 2>/dev/null
            return ;;
        --fit | --cell | --wall | --from | --to | --size | --seed | --second) return ;;
        esac
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "$options -h --help" -- "$cur"))
            return
        fi
    fi
    if [ "$command" = help ]; then
        [ "$COMP_CWORD" -eq 2 ] && COMPREPLY=($(compgen -W "$commands" -- "$cur"))
    elif [ -n "$world" ]; then
        _maze_world_files "$cur" "$world"
    fi
}

complete -F _maze_world maze-world

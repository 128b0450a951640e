#!/bin/bash
# The maze library as its users meet it, installed: the build installed
# into a folder of its own; a project outside the source tree configured
# against it with find_package (the shared and the static library, C and
# C++); a C program built with pkg-config alone; each makes the same
# bytes as maze-world make for three sizes and seeds. The shared library
# has its SONAME and exports the interface's symbols alone.
#
# usage: library_package_test.sh MAZE_WORLD BUILD_DIR SOURCE_DIR
set -u
world=$(realpath "$1")
build=$(realpath "$2")
source_dir=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"

dir=$(fresh package)
prefix=$dir/prefix
cmake --install "$build" --prefix "$prefix" >"$dir/install.log" 2>&1
check "cmake --install: exit 0" [ $? = 0 ]
libdir=$(dirname "$(find "$prefix" -name libmaze.so -print -quit)")
check "installed: the headers, the shared and the static library, the CMake package and the pkg-config file" \
    [ -f "$prefix/include/maze/maze.h" -a -f "$prefix/include/maze/maze.hpp" -a -f "$libdir/libmaze.a" \
      -a -f "$libdir/cmake/maze/maze-config.cmake" -a -f "$libdir/cmake/maze/maze-config-version.cmake" \
      -a -f "$libdir/pkgconfig/maze.pc" ]
soname=$(readelf -d "$libdir/libmaze.so" 2>/dev/null | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
check "the shared library's SONAME is libmaze.so.1 ($soname)" [ "$soname" = libmaze.so.1 ]
others=$(nm -D --defined-only "$libdir/libmaze.so" | awk '$2 ~ /[TDBR]/ {print $3}' | grep -v '^maze_' | head -n 3)
exported=$(nm -D --defined-only "$libdir/libmaze.so" | awk '$2 ~ /T/ {print $3}' | grep '^maze_' | sort)
declared=$(grep -oE '^MAZE_API [^(]*\(' "$prefix/include/maze/maze.h" | grep -oE 'maze_[a-z_0-9]+\($' | tr -d '(' | sort)
check "the shared library exports the interface's functions alone (${others:-no other}; $(wc -w <<<"$exported") of them), every one its header declares" \
    [ -z "$others" -a "$exported" = "$declared" -a "$(wc -w <<<"$declared")" -ge 20 ]

cmake -S "$here/consumer" -B "$dir/consumer" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
    >"$dir/configure.log" 2>&1 && cmake --build "$dir/consumer" -j >"$dir/build.log" 2>&1
check "a project outside the tree builds against the installed library with find_package(maze 1.0)" [ $? = 0 ]
PKG_CONFIG_PATH="$libdir/pkgconfig" cc -Wall -Wextra -Werror -o "$dir/world_pc" "$here/consumer/world.c" \
    $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs maze) 2>"$dir/pc.log"
check "a C program builds with pkg-config --cflags --libs maze" [ $? = 0 ]
check "pkg-config knows the library's version" \
    [ "$(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --modversion maze)" = 1.0.0 ]

same_bytes() { [ "$1" = 0 ] && cmp -s "$2" "$3"; }  # same_bytes STATUS GOT EXPECTED
for case in "39 40 1" "100 60 42" "7 300 4294967295" "39 40 1 0.5" "60 30 8 1 0.2"; do
    read -r columns rows seed loops bias <<<"$case"
    shape=() options=()
    [ -n "$loops" ] && shape+=("$loops") options+=(--loops "$loops")
    [ -n "$bias" ] && shape+=("$bias") options+=(--bias "$bias")
    "$world" make --size "${columns}x$rows" --seed "$seed" "${options[@]}" --no-picture -o "$dir/expected.txt" 2>/dev/null
    for program in consumer/world_c consumer/world_static consumer/world_cpp world_pc; do
        LD_LIBRARY_PATH="$libdir" "$dir/$program" "$columns" "$rows" "$seed" "${shape[@]}" >"$dir/got.txt" 2>"$dir/.stderr"
        status=$?
        check "$(basename "$program") $columns x $rows seed $seed ${options[*]}: exit 0, the bytes of maze-world make" \
            same_bytes $status "$dir/got.txt" "$dir/expected.txt"
    done
done
# The OBJ set through the library's sink of named files: the files
# maze-world export writes, byte for byte, of a perfect maze and of one
# with loops; a name the model's lines cannot hold refused.
mkdir -p "$dir/obj-lib" "$dir/obj-program"
for case in "39 40 1" "12 9 5 0.5"; do
    read -r columns rows seed loops <<<"$case"
    options=()
    [ -n "$loops" ] && options=(--loops "$loops")
    rm -f "$dir"/obj-lib/* "$dir"/obj-program/*
    "$world" make --size "${columns}x$rows" --seed "$seed" "${options[@]}" --no-picture -o "$dir/obj.txt" 2>/dev/null
    (cd "$dir/obj-program" && "$world" export ../obj.txt -o m.obj)
    (cd "$dir/obj-lib" && LD_LIBRARY_PATH="$libdir" "$dir/consumer/obj_c" ../obj.txt m 2>"$dir/.stderr")
    status=$?
    same_set() {  # same_set STATUS: exit 0, the same names, the same bytes
        [ "$1:$(ls "$dir/obj-lib" | tr '\n' ' ')" = "0:$(ls "$dir/obj-program" | tr '\n' ' ')" ] &&
            diff -r "$dir/obj-lib" "$dir/obj-program" >/dev/null
    }
    check "the library's OBJ set of $columns x $rows seed $seed ${options[*]}: exit 0, the files export writes, byte for byte" \
        same_set "$status"
done
(cd "$dir/obj-lib" && LD_LIBRARY_PATH="$libdir" "$dir/consumer/obj_c" ../obj.txt "a b" 2>"$dir/.stderr")
check "the library's OBJ set under a name with a space: exit 1 and the library's message" \
    [ "$?:$(grep -c '^obj_c: ' "$dir/.stderr")" = 1:1 ]
# doc/library.md's examples, as they are written there.
for kind in c cpp; do
    awk -v kind="$kind" '$0 == "```" kind { on = 1; next } on && $0 == "```" { exit } on { print }' \
        "$source_dir/doc/library.md" >"$dir/example.$kind"
done
compiler=(cc -std=c99)
for kind in c cpp; do
    [ "$kind" = cpp ] && compiler=(c++ -std=c++17)
    "${compiler[@]}" -Wall -Wextra -Werror -o "$dir/example-$kind" "$dir/example.$kind" \
        $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs maze) 2>"$dir/.stderr"
    check "doc/library.md's $kind example builds with pkg-config, warnings as errors" [ $? = 0 ]
    LD_LIBRARY_PATH="$libdir" "$dir/example-$kind" >"$dir/example-$kind.out" 2>&1
    printf '%s\n' "$kind: $(cat "$dir/example-$kind.out")"
done
check "doc/library.md's C example: the open walls of 1000 rows, then the last row" \
    grep -Eq '^[0-9]+ open walls, then a last row of 12 cells$' "$dir/example-c.out"
check "doc/library.md's C++ example: maze's own level, 319361 bytes, a perfect maze of 39 by 40" \
    grep -qx '319361 bytes, a perfect maze of 39 by 40 cells' "$dir/example-cpp.out"

LD_LIBRARY_PATH="$libdir" "$dir/consumer/world_c" 0 5 1 >/dev/null 2>"$dir/.stderr"
check "a maze of no columns: exit 1 and the library's message" \
    [ "$?:$(grep -c '^world_c: a maze of that size cannot be made: 1 to 134217727 columns' "$dir/.stderr")" = 1:1 ]
check "the program that linked the static library needs no libmaze.so" \
    not grep -q libmaze <(readelf -d "$dir/consumer/world_static")
finish

#!/bin/bash
# End-to-end tests of the packages: what each one holds, lintian's verdict
# on the Debian packages, the installed programs at work, a program built
# against the installed library packages as a user builds one, and the
# Windows ZIP's program under Wine writing the same world file, byte for
# byte, as the native build.
#
# usage: package_test.sh DEB LIB_DEB DEV_DEB ZIP MAZE_SEEDED WINE
#   DEB          the Debian package of the programs
#   LIB_DEB      the Debian package of the shared library
#   DEV_DEB      the Debian package of the library's development files
#   ZIP          the Windows ZIP
#   MAZE_SEEDED  a native build's tool that writes the output of a seed
#   WINE         the wine64 program
# Installing the Debian package needs root; in CI every case must run.

set -u
deb=$(realpath "$1")
lib_deb=$(realpath "$2")
dev_deb=$(realpath "$3")
zip=$(realpath "$4")
seeded=$(realpath "$5")
wine=$6
maze=
source "$(dirname "$0")/e2e_lib.sh"

# What each package must hold: the package, then one path a line.
holds() {  # holds PACKAGE PATH: the listing of PACKAGE has PATH
    case $1 in
    deb | lib | dev)
        local file=$deb
        [ "$1" = lib ] && file=$lib_deb
        [ "$1" = dev ] && file=$dev_deb
        # A link is listed as "PATH -> TARGET": the sixth field is its path.
        dpkg-deb -c "$file" | awk '{ print $6 }' | sed 's|^\./||' | grep -qx "$2" ;;
    zip) unzip -Z1 "$zip" | grep -qx "$2" ;;
    esac
}
while read -r package path; do
    check "the $package package holds $path" holds "$package" "$path"
done <<'CONTENTS'
deb usr/bin/maze
deb usr/bin/maze-world
deb usr/share/man/man1/maze.1.gz
deb usr/share/man/man1/maze-world.1.gz
deb usr/share/doc/maze/README.md
deb usr/share/doc/maze/copyright
deb usr/share/doc/maze/changelog.gz
deb usr/share/bash-completion/completions/maze-world
lib usr/lib/x86_64-linux-gnu/libmaze.so.1.0.0
lib usr/lib/x86_64-linux-gnu/libmaze.so.1
lib usr/share/doc/libmaze1/copyright
lib usr/share/doc/libmaze1/changelog.gz
dev usr/include/maze/maze.h
dev usr/include/maze/maze.hpp
dev usr/lib/x86_64-linux-gnu/libmaze.so
dev usr/lib/x86_64-linux-gnu/libmaze.a
dev usr/lib/x86_64-linux-gnu/cmake/maze/maze-config.cmake
dev usr/lib/x86_64-linux-gnu/cmake/maze/maze-config-version.cmake
dev usr/lib/x86_64-linux-gnu/pkgconfig/maze.pc
dev usr/share/doc/libmaze-dev/copyright
dev usr/share/doc/libmaze-dev/changelog.gz
zip maze.exe
zip libmaze.dll
zip lib/libmaze.dll.a
zip include/maze/maze.h
zip include/maze/maze.hpp
zip maze-world.exe
zip maze.html
zip maze-world.html
zip README.md
zip LICENSE
CONTENTS

# The HTML manuals stand alone: their style inside, no stylesheet to miss.
for page in maze maze-world; do
    html=$(unzip -p "$zip" "$page.html")
    check "$page.html carries its own style and links no stylesheet" \
        [ "$(grep -c '<style>' <<<"$html"):$(grep -c 'rel="stylesheet"' <<<"$html")" = 1:0 ]
done
check "the changelog names maze-world" \
    grep -q maze-world <<<"$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/maze/changelog.gz | gzip -d)"

field() { dpkg-deb -f "$deb" "$1"; }
check "the Debian package depends on the C library, as dpkg-shlibdeps found" \
    grep -q '^libc6 ' <<<"$(field Depends)"
described() {
    [ -n "$(field Section)" ] && [ -n "$(field Maintainer)" ] &&
        [ "$(field Description | wc -l)" -gt 2 ]
}
check "the Debian package has a section, a maintainer and a long description" described
check "the Debian package's version is the project's" \
    [ "$(field Version)" = "$(basename "$deb" | cut -d_ -f2)" ]

# The library's package is named by its SONAME and tells dpkg-shlibdeps
# which package a program linked with it needs; the development files
# need that very library.
check "the library's package is named by its SONAME" [ "$(dpkg-deb -f "$lib_deb" Package)" = libmaze1 ]
check "the library's package says which package holds libmaze.so.1 (shlibs)" \
    [ "$(dpkg-deb --info "$lib_deb" shlibs)" = "libmaze 1 libmaze1 (>= $(field Version))" ]
by_trigger() {
    [ "$(dpkg-deb --info "$lib_deb" triggers | grep -v '^#')" = "activate-noawait ldconfig" ] &&
        [ -z "$(dpkg-deb --ctrl-tarfile "$lib_deb" | tar -t | grep -E 'post|pre')" ]
}
check "the library's package rebuilds the linker's cache by a trigger, with no script of its own" by_trigger
check "the development package depends on the library of its own version" \
    [ "$(dpkg-deb -f "$dev_deb" Depends)" = "libmaze1 (= $(field Version))" ]
check "the library's packages are in the sections libs and libdevel" \
    [ "$(dpkg-deb -f "$lib_deb" Section):$(dpkg-deb -f "$dev_deb" Section)" = libs:libdevel ]

if command -v lintian >/dev/null; then
    for package in "$deb" "$lib_deb" "$dev_deb"; do
        lintian --fail-on error,warning "$package" >"$work/lintian" 2>&1
        status=$?
        check "lintian finds no errors or warnings in $(basename "$package")" [ $status = 0 ]
        sed 's/^/    lintian: /' "$work/lintian" | grep -v 'root privileges'
    done
else
    cannot_run "lintian (apt-get install lintian)"
fi

if [ "$(id -u)" = 0 ] && command -v dpkg >/dev/null; then
    dpkg -i "$deb" >/dev/null
    check "the Debian package installs" [ $? = 0 ]
    check "maze is installed in /usr/bin" [ "$(command -v maze)" = /usr/bin/maze ]
    dir=$(fresh installed)
    mkdir "$dir/Data"
    maze=/usr/bin/maze
    run_maze "$dir"
    check "the installed maze: exit 0" [ "$(status_of "$dir")" = 0 ]
    check "the installed maze writes the world file and picture of its second" matches_seed "$dir"
    page=$(MANPAGER=cat MANWIDTH=80 man maze 2>/dev/null)
    check "man maze shows the page" grep -q 'maze - make a random perfect maze' <<<"$page"
    page=$(MANPAGER=cat MANWIDTH=80 man maze-world 2>/dev/null)
    check "man maze-world shows the page" grep -q 'maze-world - check' <<<"$page"
    (cd "$dir" && /usr/bin/maze-world check Data/Custom.txt >/dev/null)
    check "the installed maze-world checks the installed maze's file" [ $? = 0 ]
    if [ -f /usr/share/bash-completion/bash_completion ]; then
        # An interactive shell loads the completion on demand, by the command's name.
        loaded=$(bash -c 'source /usr/share/bash-completion/bash_completion
                          __load_completion maze-world && complete -p maze-world' 2>&1)
        check "bash loads the installed completion of maze-world" \
            [ "$loaded" = "complete -F _maze_world maze-world" ]
    else
        cannot_run "loading the installed completion (needs bash-completion)"
    fi
    dpkg -r maze >/dev/null
    check "the Debian package removes cleanly" [ ! -e /usr/bin/maze -a ! -e /usr/bin/maze-world ]

    # The library as a user on Debian meets it: the two packages
    # installed, a program built with pkg-config and one with
    # find_package, neither told where to look, making make's bytes.
    dpkg -i "$lib_deb" "$dev_deb" >/dev/null
    check "the library's packages install" [ $? = 0 ]
    here=$(cd "$(dirname "$0")" && pwd)
    dir=$(fresh library)
    cc -Wall -Wextra -Werror -o "$dir/world_pc" "$here/consumer/world.c" \
        $(pkg-config --cflags --libs maze) 2>"$dir/.stderr"
    check "a C program builds with the installed pkg-config file" [ $? = 0 ]
    cmake -S "$here/consumer" -B "$dir/consumer" -DCMAKE_BUILD_TYPE=Release >"$dir/configure.log" 2>&1 &&
        cmake --build "$dir/consumer" -j >"$dir/build.log" 2>&1
    check "a project builds with find_package(maze 1.0) against the installed packages" [ $? = 0 ]
    same_bytes() { [ "$1" = 0 ] && cmp -s "$2" "$3"; }  # same_bytes STATUS GOT EXPECTED
    for seed in 1 4294967295; do
        "$seeded" "$seed" "$dir/expected.txt" /dev/null
        for program in world_pc consumer/world_cpp consumer/world_static; do
            "$dir/$program" 39 40 "$seed" >"$dir/got.txt" 2>"$dir/.stderr"
            status=$?
            check "$(basename "$program"), built against the packages, seed $seed: maze's world file" \
                same_bytes $status "$dir/got.txt" "$dir/expected.txt"
        done
    done
    check "the program built with pkg-config runs with the packaged libmaze.so.1" \
        grep -Eq '^\s*libmaze\.so\.1 => (/usr)?/lib/x86_64-linux-gnu/libmaze\.so\.1 ' <(ldd "$dir/world_pc")
    dpkg -r libmaze1 >/dev/null 2>&1
    check "the library cannot be removed while its development package needs it" [ -e /usr/lib/x86_64-linux-gnu/libmaze.so.1 ]
    dpkg -r libmaze-dev libmaze1 >/dev/null
    check "the library's packages remove cleanly" \
        [ ! -e /usr/include/maze -a -z "$(find /usr/lib/x86_64-linux-gnu -maxdepth 1 -name 'libmaze.*')" ]
else
    cannot_run "installing the Debian package (needs root and dpkg)"
fi

if command -v unzip >/dev/null && [ -x "$wine" ]; then
    dir=$(fresh unzipped)
    (cd "$dir" && unzip -q "$zip") && mkdir "$dir/Data"
    export WINEPREFIX=$work/wineprefix WINEDEBUG=-all
    "$wine" cmd /c exit >/dev/null 2>&1  # sets the prefix up
    run_in "$dir" "$wine" "$dir/maze.exe"
    check "the unzipped maze.exe under Wine: exit 0" [ "$(status_of "$dir")" = 0 ]
    check "the unzipped maze.exe writes the native build's world file for its second" \
        matches_seed "$dir" world
    # A caller's C program built with MinGW against the ZIP's library,
    # run under Wine beside its DLL, writes the native build's bytes.
    here=$(cd "$(dirname "$0")" && pwd)
    same_bytes() { [ "$1" = 0 ] && cmp -s "$2" "$3"; }  # same_bytes STATUS GOT EXPECTED
    if command -v x86_64-w64-mingw32-gcc >/dev/null; then
        x86_64-w64-mingw32-gcc -Wall -Wextra -Werror -o "$dir/world_c.exe" "$here/consumer/world.c" \
            -I"$dir/include" -L"$dir/lib" -lmaze 2>"$dir/.mingw"
        check "a C program builds with MinGW against the ZIP's headers and import library" [ $? = 0 ]
        for seed in 1 1766000000 4294967295; do
            "$seeded" "$seed" "$dir/expected.txt" /dev/null
            (cd "$dir" && "$wine" ./world_c.exe 39 40 "$seed" >got.txt 2>.stderr)
            check "the MinGW program under Wine, seed $seed: exit 0, the native build's world file" \
                same_bytes $? "$dir/got.txt" "$dir/expected.txt"
        done
    else
        cannot_run "a MinGW program against the ZIP's library (needs x86_64-w64-mingw32-gcc)"
    fi
else
    cannot_run "the Windows package under Wine (needs unzip and wine64)"
fi

finish

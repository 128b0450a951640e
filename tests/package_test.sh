#!/bin/bash
# End-to-end tests of the packages: what each one holds, lintian's verdict
# on the Debian package, the installed programs at work, and the Windows
# ZIP's program under Wine writing the same world file, byte for byte, as
# the native build.
#
# usage: package_test.sh DEB ZIP MAZE_SEEDED WINE
#   DEB          the Debian package
#   ZIP          the Windows ZIP
#   MAZE_SEEDED  a native build's tool that writes the output of a seed
#   WINE         the wine64 program
# Installing the Debian package needs root; in CI every case must run.

set -u
deb=$(realpath "$1")
zip=$(realpath "$2")
seeded=$(realpath "$3")
wine=$4
maze=
source "$(dirname "$0")/e2e_lib.sh"

# What each package must hold: the package, then one path a line.
holds() {  # holds PACKAGE PATH: the listing of PACKAGE has PATH
    case $1 in
    deb) dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./||' | grep -qx "$2" ;;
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

if command -v lintian >/dev/null; then
    lintian --fail-on error "$deb" >"$work/lintian" 2>&1
    check "lintian finds no errors in the Debian package" [ $? = 0 ]
    sed 's/^/    lintian: /' "$work/lintian" | grep -v 'root privileges'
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

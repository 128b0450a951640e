#!/bin/bash
# Runs an end-to-end test script as the unprivileged user nobody, so that
# its cases hold where permissions apply too: root reads and writes past
# them. The script, its helpers and the programs are copied into a folder
# nobody may read, wherever the build lies. The cases that need root skip
# here; the run as root does them. Exits 77 (skipped) unless run as root
# with setpriv at hand.
#
# usage: as_user.sh SCRIPT PROGRAM...
#   SCRIPT    a test script of this folder
#   PROGRAM   the programs it takes, in its order: paths, or NAME=PATH

set -u
[ "$(id -u)" = 0 ] && command -v setpriv >/dev/null || exit 77
here=$(cd "$(dirname "$0")" && pwd)
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
mkdir "$copy/tests" "$copy/bin"
cp "$here"/*.sh "$here"/*.py "$here"/*.js "$copy/tests/"
cp -r "$here/golden" "$copy/tests/"
ln -s "$here/node" "$copy/tests/node"  # large: used where nobody may read it
script=$1
shift
programs=()
for program in "$@"; do  # a path, or NAME=PATH
    name=
    case $program in *=*) name=${program%%=*}= program=${program#*=} ;; esac
    cp "$program" "$copy/bin/"
    programs+=("$name$copy/bin/$(basename "$program")")
done
chmod -R a+rX "$copy"
# Not in CI's mode: a case that needs root is skipped, not failed.
(cd "$copy" && setpriv --reuid=65534 --regid=65534 --clear-groups \
    env -u CI HOME="$copy" bash "$copy/tests/$script" "${programs[@]}")

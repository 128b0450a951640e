#!/bin/bash
# Installs what the test suite needs on Debian when it is missing: as root
# it installs it; otherwise it prints the one line to run as root and goes
# on, and the cases that need a missing tool are reported as skipped.
#
# usage: tests/install-dependencies.sh
set -u
cd "$(dirname "$0")/.."

packages=(g++ cmake make libgtest-dev valgrind faketime locales util-linux strace time
          librsvg2-bin assimp-utils admesh prusa-slicer python3 chromium bash-completion acl attr
          libstb-dev libspng-dev pkg-config blender python3-numpy clang lld)
missing=()
for p in "${packages[@]}"; do
    [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || missing+=("$p")
done
# Node.js may come from elsewhere than Debian: what counts is that it runs.
command -v node >/dev/null && command -v npm >/dev/null || missing+=(nodejs npm)
# The Node.js packages, in tests/node: the glTF validator, the browser
# driver, three.js (its OBJ and MTL loaders) and the lint.
need_npm=
for p in gltf-validator puppeteer-core eslint @eslint/js three; do
    [ -f "tests/node/node_modules/$p/package.json" ] || need_npm=yes
done
# A locale whose decimal point is a comma, for the fault tests.
need_locale=
locale -a 2>/dev/null | grep -qix 'de_DE.utf8' || need_locale=yes

npm_install() {
    echo "tests/install-dependencies.sh: installing the tests' Node.js packages from the npm registry into tests/node" >&2
    npm install --prefix tests/node --no-package-lock --no-audit --no-fund --loglevel=error
}
if [ "${#missing[@]}" -eq 0 ] && [ -z "$need_locale" ]; then
    [ -z "$need_npm" ] || npm_install || exit 1
    exit 0
fi
if [ "$(id -u)" != 0 ]; then
    line="apt-get install -y ${missing[*]:-locales} && localedef -i de_DE -f UTF-8 de_DE.UTF-8"
    [ -n "$need_locale" ] || line="apt-get install -y ${missing[*]}"
    echo "tests/install-dependencies.sh: some of what the tests need is missing; as root, run:" >&2
    echo "    $line" >&2
    if [ -n "$need_npm" ] && command -v npm >/dev/null; then
        npm_install || exit 1
    fi
    exit 0
fi
export DEBIAN_FRONTEND=noninteractive
# Another apt-get or an unattended upgrade may hold the package lock: wait
# for it, up to ten minutes, rather than fail at once.
apt_get() {
    local try status errors
    errors=$(mktemp) || return 1
    for ((try = 0; try < 60; try++)); do
        apt-get -o DPkg::Lock::Timeout=10 "$@" 2>"$errors"
        status=$?
        [ "$status" != 0 ] && grep -qE 'Could not get lock|Unable to acquire the dpkg' "$errors" || break
        echo "tests/install-dependencies.sh: waiting for the package lock" >&2
        sleep 10
    done
    cat "$errors" >&2
    rm -f "$errors"
    return "$status"
}
if [ "${#missing[@]}" -gt 0 ]; then
    echo "tests/install-dependencies.sh: installing from Debian's packages: ${missing[*]}" >&2
    apt_get update -q && apt_get install -y -q --no-install-recommends "${missing[@]}" || exit 1
fi
if [ -n "$need_locale" ]; then
    localedef -i de_DE -f UTF-8 de_DE.UTF-8 || exit 1
fi
if [ -n "$need_npm" ]; then
    npm_install || exit 1
fi

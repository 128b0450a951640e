# Shared helpers of the end-to-end tests, sourced by them. Each test runs
# the real program in folders under a temporary work folder.
#
# The sourcing script sets `maze` (the program) and `seeded` (the test
# tool that writes the output of a given seed) first.

work=$(mktemp -d)
chmod 755 "$work"  # some cases run the program as an unprivileged user
mounts=()
cleanup() {
    for m in "${mounts[@]+"${mounts[@]}"}"; do umount "$m" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
skipped=0
pass() { passed=$((passed + 1)); echo "ok: $1"; }
fail() { failed=$((failed + 1)); echo "FAILED: $1"; }
check() {  # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}
# A case that cannot run here (most often one that needs root) is skipped,
# one by one, except in CI, where every case must run. The rest run: a
# script whose cases passed but for some skipped ones passes, naming them;
# one that could run no case at all exits 77, which ctest shows as skipped.
cannot_run() {
    if [ -n "${CI:-}" ]; then
        fail "$1 (cannot run here)"
    else
        skipped=$((skipped + 1))
        echo "skipped: $1"
    fi
}
not() { ! "$@" >/dev/null 2>&1; }  # not COMMAND...: COMMAND fails
finish() {
    echo "$passed passed, $failed failed, $skipped skipped"
    [ "$failed" -eq 0 ] || exit 1
    [ "$passed" -gt 0 ] || exit 77
    exit 0
}

# A new folder under the work folder, named after a case.
fresh() {
    local dir="$work/$1"
    rm -rf "$dir"
    mkdir -p "$dir"
    echo "$dir"
}

# run_in DIR COMMAND...: runs COMMAND in DIR, keeping its standard output,
# standard error, exit status and the clock seconds around it.
run_in() {
    local dir=$1
    shift
    date +%s >"$dir/.before"
    (cd "$dir" && "$@" >"$dir/.stdout" 2>"$dir/.stderr")
    echo $? >"$dir/.status"
    date +%s >"$dir/.after"
}
# run_maze DIR [ARGS...]: runs the program in DIR.
run_maze() {
    local dir=$1
    shift
    run_in "$dir" "$maze" "$@"
}
status_of() { cat "$1/.status"; }
status_is() { [ "$(status_of "$1")" = "$2" ]; }  # status_is DIR STATUS
# run_world DIR ARGS...: runs maze-world (the sourcing script's `world`) in DIR.
run_world() {
    local dir=$1
    shift
    run_in "$dir" "$world" "$@"
}
have() { command -v "$1" >/dev/null; }

# expect_seed DIR SEED: the world file and picture in DIR are those of SEED.
expect_seed() {
    "$seeded" "$2" "$1/.expected-world" "$1/.expected-picture" || return 1
    cmp -s "$1/Data/Custom.txt" "$1/.expected-world" && cmp -s "$1/.stderr" "$1/.expected-picture"
}
# world_of_seed DIR SEED: the world file alone is that of SEED.
world_of_seed() {
    "$seeded" "$2" "$1/.expected-world" "$1/.expected-picture" || return 1
    cmp -s "$1/Data/Custom.txt" "$1/.expected-world"
}
# The run's output must be the core's output for the seed of one of the
# clock seconds the run lasted (world file only when the second argument
# is "world"). The program's clock is the kernel's coarse one, which can
# lag `date` by a few milliseconds, so the second before counts too.
matches_seed() {
    local dir=$1 seed compare=expect_seed
    [ "${2:-}" = world ] && compare=world_of_seed
    for ((seed = $(cat "$dir/.before") - 1; seed <= $(cat "$dir/.after"); seed++)); do
        "$compare" "$dir" "$seed" && return 0
    done
    return 1
}

temporaries() { find "$1" -name '*.tmp' | wc -l; }
no_temporary_left() { [ "$(temporaries "$1")" = 0 ]; }
only_line_is() {  # only_line_is FILE PATTERN: one line, matching the pattern
    [ "$(wc -l <"$1")" -eq 1 ] && grep -Eq "$2" "$1"
}

# An old world file that a failed run must leave exactly as it was.
plant_old_world() {
    mkdir -p "$1/Data"
    printf 'NUMPOLLIES 0\r\nthe previous world\r\n' >"$1/Data/Custom.txt"
    cp "$1/Data/Custom.txt" "$1/.old-world"
}
old_world_kept() { cmp -s "$1/Data/Custom.txt" "$1/.old-world"; }

# mount_tmpfs DIR SIZE: a small filesystem of our own at DIR (needs root).
mount_tmpfs() {
    mount -t tmpfs -o "size=$2" maze-test "$1" 2>/dev/null || return 1
    mounts+=("$1")
}

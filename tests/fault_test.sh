#!/bin/bash
# End-to-end fault tests: the real program meets the faults of its
# surroundings (permissions, a read-only disk, signals, a blocked standard
# error, links, other runs, no memory to allocate, odd clocks and locales)
# and must never damage the previous world file or report a failure as
# success.
#
# usage: fault_test.sh MAZE MAZE_SEEDED MAZE_LARGE [FAILING_MALLOC]
#   MAZE            the program under test
#   MAZE_SEEDED     the test tool that writes the output of a given seed
#   MAZE_LARGE      the program built with a large maze, whose runs last
#                   long enough to be interrupted
#   FAILING_MALLOC  a library to preload that makes every allocation fail,
#                   or "-" in a sanitizer build, whose allocator is its own
# Some cases need root (mounting, switching to an unprivileged user); in
# CI every case must run.

set -u
maze=$(realpath "$1")
seeded=$(realpath "$2")
large=$(realpath "$3")
failing_malloc=${4:-}
[ -z "$failing_malloc" ] || [ "$failing_malloc" = - ] || failing_malloc=$(realpath "$failing_malloc")
source "$(dirname "$0")/e2e_lib.sh"

is_root() { [ "$(id -u)" = 0 ]; }
not_grep() { ! grep -q "$@"; }

# --- permissions and read-only disks ------------------------------------

can_switch_user() { is_root && command -v setpriv >/dev/null; }
# as_nobody COMMAND...: runs COMMAND as the unprivileged user nobody.
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
mode_and_owner() { stat -c '%a %u:%g' "$1"; }

if can_switch_user; then
    # Root ignores permissions, so these run the program as nobody. Each
    # case: a name, what to do to the planted old file and its folder, and
    # the message expected.
    while IFS='|' read -r name file_mode folder_mode owner; do
        dir=$(fresh "refused-$name")
        plant_old_world "$dir"
        chown "$owner" "$dir/Data/Custom.txt"
        chmod "$file_mode" "$dir/Data/Custom.txt"
        chmod "$folder_mode" "$dir/Data"
        run_in "$dir" as_nobody "$maze"
        check "$name: exit 1" [ "$(status_of "$dir")" = 1 ]
        check "$name: the reason" only_line_is "$dir/.stderr" \
            '^maze: cannot create Data/Custom.txt: Permission denied$'
        check "$name: the old file is unchanged" old_world_kept "$dir"
        check "$name: nothing created" [ "$(ls -A "$dir/Data")" = Custom.txt ]
        chmod 755 "$dir/Data"
    done <<'REFUSED'
Data not writable|644|555|65534:65534
an old file nobody may write|444|777|65534:65534
another user's file in a shared folder|644|777|0:0
REFUSED
else
    cannot_run "files and folders the user may not write (needs root and setpriv)"
fi

# The new file takes the old file's permission bits and, where allowed,
# its owner and group; with no old file, the umask decides.
if is_root; then
    while IFS='|' read -r name file_mode owner expected; do
        dir=$(fresh "kept-$name")
        mkdir "$dir/Data"
        if [ "$file_mode" != none ]; then
            plant_old_world "$dir"
            chown "$owner" "$dir/Data/Custom.txt"
            chmod "$file_mode" "$dir/Data/Custom.txt"
        fi
        run_in "$dir" sh -c "umask 027 && exec '$maze'"
        check "$name: exit 0" [ "$(status_of "$dir")" = 0 ]
        check "$name: the new file is complete" matches_seed "$dir"
        check "$name: mode and owner $expected" \
            [ "$(mode_and_owner "$dir/Data/Custom.txt")" = "$expected" ]
    done <<'KEPT'
a private old file|600|0:0|600 0:0
an old file of another user and group|640|65534:65534|640 65534:65534
an old file only readable, replaced by root|444|0:0|444 0:0
no old file|none||640 0:0
KEPT
else
    cannot_run "the old file's mode and owner (needs root to own files of another user)"
fi

dir=$(fresh read-only)
mkdir -p "$dir/Data"
if mount_tmpfs "$dir/Data" 1m; then
    plant_old_world "$dir"
    mount -o remount,ro "$dir/Data"
    run_maze "$dir"
    check "read-only disk: exit 1" [ "$(status_of "$dir")" = 1 ]
    check "read-only disk: the reason" only_line_is "$dir/.stderr" \
        '^maze: cannot create Data/Custom.txt: Read-only file system$'
    check "read-only disk: the old file is unchanged" old_world_kept "$dir"
else
    cannot_run "read-only disk (mounting a tmpfs needs root)"
fi

# --- signals in the middle of writing --------------------------------------

# start_large DIR: starts the large build in DIR, with every signal at its
# default (a shell's background job ignores SIGINT, and so would the run),
# and waits until it has written part of its temporary file. Sets `pid`.
start_large() {
    local dir=$1 i
    (cd "$dir" && exec env --default-signal "$large" >"$dir/.stdout" 2>"$dir/.stderr") &
    pid=$!
    for ((i = 0; i < 2000; i++)); do
        [ -n "$(find "$dir/Data" -name '*.tmp' -size +0 -print -quit)" ] && return 0
        sleep 0.005
    done
    return 1
}
recognisable_temporary() {
    [ "$(ls -A "$1/Data" | grep -v '^Custom\.txt$' | grep -cEv '^Custom\.txt\.[0-9a-f]{12}\.tmp$')" = 0 ]
}

dir=$(fresh sigkill)
plant_old_world "$dir"
if start_large "$dir"; then
    kill -KILL "$pid"
    wait "$pid"
    check "SIGKILL while writing: killed" [ $? = 137 ]
    check "SIGKILL while writing: the old file is unchanged" old_world_kept "$dir"
    check "SIGKILL while writing: at most one temporary file" [ "$(temporaries "$dir")" -le 1 ]
    check "SIGKILL while writing: and it is recognisable" recognisable_temporary "$dir"
else
    fail "SIGKILL while writing: the large run never started writing"
fi

# park DIR PROGRAM FILL ENV_ARGS...: starts PROGRAM in DIR (under `env
# ENV_ARGS`) with standard error a FIFO that this shell holds open on
# descriptor 3 but does not read, filled beforehand when FILL is "full",
# and waits until the program is blocked writing to it. Sets `pid`.
park() {
    local dir=$1 program=$2 fill=$3 i
    shift 3
    mkfifo "$dir/.fifo"
    exec 3<>"$dir/.fifo"
    [ "$fill" = full ] && head -c 65536 /dev/zero >&3
    (cd "$dir" && exec env "$@" "$program" >"$dir/.stdout" 2>"$dir/.fifo" 3>&-) &
    pid=$!
    for ((i = 0; i < 2000; i++)); do
        case $(cat "/proc/$pid/wchan" 2>/dev/null) in
        *pipe*) return 0 ;;  # pipe_write, anon_pipe_write, pipe_wait_writable: by kernel
        esac
        sleep 0.005
    done
    return 1
}
# ended: waits for the parked program and sets `status` to its exit
# status, or to "hung" when it has not ended 30 seconds later (it is then
# killed). A program that has ended is a zombie until it is waited for.
ended() {
    local i state
    for ((i = 0; i < 3000; i++)); do
        state=$(cut -d' ' -f3 "/proc/$pid/stat" 2>/dev/null)
        [ -z "$state" ] || [ "$state" = Z ] && break
        sleep 0.01
    done
    if [ -n "$state" ] && [ "$state" != Z ]; then
        kill -KILL "$pid"
        wait "$pid"
        status=hung
    else
        wait "$pid"
        status=$?
    fi
}
# unpark: lets the FIFO go while the program still writes to it: a reader
# takes what is in it, and what follows until the program ends.
# The reader's end is opened before descriptor 3 is let go, so that the
# FIFO never is without a reader, which would fail the program's write.
unpark() {
    exec 5<"$dir/.fifo"
    cat <&5 3>&- 5<&- >"$dir/.stderr" &
    reader=$!
    exec 3>&- 5<&-
}

# Each stopping signal, sent while the run is blocked on a standard error
# that nobody reads: the default maze blocked on its picture, with its
# world file complete but not yet in place, and the large maze blocked in
# the middle of writing. The run stops at once, removes its temporary
# file and exits 128 + n.
while read -r signal size; do
    dir=$(fresh "sig$signal-$size")
    plant_old_world "$dir"
    number=$(kill -l "$signal")
    if [ "$size" = default ]; then
        program=$maze fill=full
    else
        program=$large fill=empty
    fi
    if park "$dir" "$program" "$fill" --default-signal; then
        kill -"$signal" "$pid"
        ended
        exec 3>&-
        check "SIG$signal, $size maze blocked on standard error: exit $((128 + number))" \
            [ "$status" = $((128 + number)) ]
        check "SIG$signal, $size maze blocked on standard error: the old file is unchanged" \
            old_world_kept "$dir"
        check "SIG$signal, $size maze blocked on standard error: the temporary file is removed" \
            no_temporary_left "$dir"
    else
        fail "SIG$signal, $size maze: the run never blocked on standard error"
        kill -KILL "$pid" 2>/dev/null
        wait "$pid"
        exec 3>&-
    fi
done <<'SIGNALS'
INT default
TERM default
HUP default
QUIT default
ALRM default
USR1 default
USR2 default
PROF default
RTMIN default
RTMAX default
XCPU default
VTALRM default
INT large
TERM large
SIGNALS

# With standard error free, the message is shown too.
for signal in INT TERM; do
    dir=$(fresh "sig$signal-message")
    plant_old_world "$dir"
    if start_large "$dir"; then
        kill -"$signal" "$pid"
        wait "$pid"
        status=$?
        check "SIG$signal while writing: exit 128 + $(kill -l "$signal")" \
            [ "$status" = $((128 + $(kill -l "$signal"))) ]
        check "SIG$signal while writing: the old file is unchanged" old_world_kept "$dir"
        check "SIG$signal while writing: the message" grep -q \
            '^maze: interrupted; Data/Custom.txt is unchanged$' "$dir/.stderr"
    else
        fail "SIG$signal while writing: the large run never started writing"
    fi
done

# A signal ignored when the program started stays ignored: the run goes on
# once standard error is read, and puts its new file in place.
dir=$(fresh signal-ignored)
plant_old_world "$dir"
date +%s >"$dir/.before"
if park "$dir" "$maze" full --ignore-signal=INT --ignore-signal=TERM; then
    kill -INT "$pid"
    kill -TERM "$pid"
    unpark
    ended
    date +%s >"$dir/.after"
    wait "$reader"
    tail -c +65537 "$dir/.stderr" >"$dir/.picture" && mv "$dir/.picture" "$dir/.stderr"
    check "SIGINT and SIGTERM ignored on entry: exit 0 (was $status)" [ "$status" = 0 ]
    check "SIGINT and SIGTERM ignored on entry: the run completes" matches_seed "$dir"
else
    fail "SIGINT and SIGTERM ignored on entry: the run never blocked on standard error"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid"
    exec 3>&-
fi

# --- links and other runs -------------------------------------------------

# A link at Data/Custom.txt is followed, as opening the name for writing
# follows it: the file it leads to is replaced, in its own folder, and the
# link stays; a link to nothing makes that file; a link to a folder is
# refused and changes nothing; a link to a device is itself replaced.
for points_to in file nothing folder device; do
    dir=$(fresh "link-to-$points_to")
    mkdir "$dir/Data" "$dir/levels"
    case $points_to in
    file) echo "outside" >"$dir/levels/outside" ;;
    folder) mkdir "$dir/levels/outside" ;;
    esac
    if [ "$points_to" = device ]; then
        ln -s /dev/null "$dir/Data/Custom.txt"
    else
        ln -s ../levels/outside "$dir/Data/Custom.txt"
    fi
    run_maze "$dir"
    case $points_to in
    file | nothing)
        check "Data/Custom.txt a link to a $points_to: exit 0, the link kept" \
            [ "$(status_of "$dir")" = 0 -a -L "$dir/Data/Custom.txt" ]
        check "Data/Custom.txt a link to a $points_to: the file it leads to is the new level" \
            matches_seed "$dir"
        check "Data/Custom.txt a link to a $points_to: no file left in either folder" \
            [ "$(ls -A "$dir/Data" "$dir/levels" | tr '\n' ' ')" = "$dir/Data: Custom.txt  $dir/levels: outside " ] ;;
    folder)
        check "Data/Custom.txt a link to a folder: exit 1, 'Is a directory', nothing changed" \
            [ "$(status_of "$dir"):$(head -n 1 "$dir/.stderr"):$(ls -A "$dir/levels/outside")" = \
              "1:maze: cannot create Data/Custom.txt: Is a directory:" -a -L "$dir/Data/Custom.txt" ] ;;
    device)
        check "Data/Custom.txt a link to a device: the link replaced by the level" \
            [ "$(status_of "$dir")" = 0 -a ! -L "$dir/Data/Custom.txt" -a -c /dev/null ]
        check "Data/Custom.txt a link to a device: the level is whole" matches_seed "$dir" ;;
    esac
done

# Data/Custom.txt bind-mounted, as a container mounts a file: it cannot be
# replaced, and the message says the old one stays.
if [ "$(id -u)" = 0 ]; then
    dir=$(fresh bind-mounted)
    plant_old_world "$dir"
    echo "mounted" >"$dir/mounted.txt"
    if mount --bind "$dir/mounted.txt" "$dir/Data/Custom.txt" 2>/dev/null; then
        mounts+=("$dir/Data/Custom.txt")
        run_maze "$dir"
        check "Data/Custom.txt bind-mounted: exit 1, the reason, the old file said kept" \
            [ "$(status_of "$dir"):$(tail -n 1 "$dir/.stderr")" = \
              "1:maze: cannot write Data/Custom.txt: Device or resource busy (the previous file is unchanged)" ]
        check "Data/Custom.txt bind-mounted: as it was, no temporary file" \
            [ "$(cat "$dir/Data/Custom.txt")" = mounted ] && no_temporary_left "$dir"
        umount "$dir/Data/Custom.txt"
    else
        cannot_run "a bind-mounted Data/Custom.txt (mount --bind failed)"
    fi
else
    cannot_run "a bind-mounted Data/Custom.txt (needs root)"
fi

# The old file's access is the new one's: mode, owner, group, the ACL and
# the user's own attributes (where the file system keeps them).
dir=$(fresh attributes)
plant_old_world "$dir"
chmod 640 "$dir/Data/Custom.txt"
if have setfacl && setfacl -m u:nobody:r "$dir/Data/Custom.txt" 2>/dev/null &&
    setfattr -n user.level -v "the old one" "$dir/Data/Custom.txt" 2>/dev/null; then
    acl=$(getfacl -c "$dir/Data/Custom.txt")
    run_maze "$dir"
    check "a level with an ACL: exit 0, a new level" [ "$(status_of "$dir")" = 0 ] && matches_seed "$dir"
    check "a level with an ACL: the new file has it" [ "$(getfacl -c "$dir/Data/Custom.txt")" = "$acl" ]
    check "a level with a user. attribute: the new file has it" \
        [ "$(getfattr --only-values -n user.level "$dir/Data/Custom.txt")" = "the old one" ]
else
    cannot_run "an old level's ACL and attributes (needs setfacl and a file system that keeps them)"
fi

dir=$(fresh concurrent)
mkdir "$dir/Data"
date +%s >"$dir/.before"
pids=()
for i in 1 2 3 4 5 6 7 8; do
    (cd "$dir" && exec "$maze" 2>"$dir/.stderr-$i") &
    pids+=($!)
done
statuses=
for p in "${pids[@]}"; do
    wait "$p"
    statuses+=$?
done
date +%s >"$dir/.after"
check "8 runs at once: every run exits 0" [ "$statuses" = 00000000 ]
check "8 runs at once: the world file is complete, from one run's seed" matches_seed "$dir" world
check "8 runs at once: no temporary file left" no_temporary_left "$dir"

# --- standard error closed, full, or a pipe nobody reads ---------------------

# stderr_as HOW PROGRAM: runs PROGRAM in $dir with standard error closed,
# the full device, or a pipe whose reading end is already closed.
stderr_as() {
    date +%s >"$dir/.before"
    case $1 in
    closed) (cd "$dir" && exec "$2" 2>&-) ;;
    full) (cd "$dir" && exec "$2" 2>/dev/full) ;;
    a-pipe-without-reader)
        mkfifo "$dir/.fifo"
        exec 3<>"$dir/.fifo" 4>"$dir/.fifo"
        exec 3<&-
        (cd "$dir" && exec "$2" 2>&4 4>&-)
        ;;
    esac
    echo $? >"$dir/.status"
    [ "$1" = a-pipe-without-reader ] && exec 4>&-
    date +%s >"$dir/.after"
}

for how in closed full a-pipe-without-reader; do
    dir=$(fresh "stderr-$how")
    plant_old_world "$dir"
    stderr_as "$how" "$maze"
    check "standard error $how: exit 1" [ "$(status_of "$dir")" = 1 ]
    check "standard error $how: the world file is complete and in place" \
        matches_seed "$dir" world
    check "standard error $how: no temporary file left" no_temporary_left "$dir"
done

# A large maze sends picture bytes out while the world file is still
# being written. With standard error closed, the world file is opened on
# its descriptor and must get none of them.
for how in closed a-pipe-without-reader; do
    dir=$(fresh "stderr-$how-large")
    mkdir "$dir/Data"
    stderr_as "$how" "$large"
    check "standard error $how, large maze: exit 1" [ "$(status_of "$dir")" = 1 ]
    check "standard error $how, large maze: no picture in the world file" \
        not_grep '[|_]' "$dir/Data/Custom.txt"
    # 1000 x 1000 cells: 1003002 walls of 14 lines, and the header.
    check "standard error $how, large maze: every line of the world file" \
        [ "$(wc -l <"$dir/Data/Custom.txt")" = 14042029 ]
    check "standard error $how, large maze: no temporary file left" no_temporary_left "$dir"
    rm -rf "$dir"
done

# --- a power cut, and memory -------------------------------------------------

# After a power cut the world file is the old one or the new one, whole:
# the new file's data reach the disk before it is moved into place, and
# the folder, which holds the move, is synced after it.
if command -v strace >/dev/null; then
    dir=$(fresh sync-order)
    plant_old_world "$dir"
    # LeakSanitizer, in a sanitizer build, cannot run under a tracer.
    run_in "$dir" env ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
        strace -o "$dir/.trace" -e trace=openat,fsync,close,rename "$maze"
    # The order of the calls that matter, with the descriptors resolved.
    order=$(awk '
        /^openat\(.*Custom\.txt\.[0-9a-f]+\.tmp"/ { sub(/.*= /, ""); tmp = $0 }
        /^openat\(AT_FDCWD, "Data", .*O_DIRECTORY/ { sub(/.*= /, ""); folder = $0 }
        /^fsync\(/ { fd = $0; sub(/^fsync\(/, "", fd); sub(/\).*/, "", fd)
                     print (fd == tmp ? "sync-file" : fd == folder ? "sync-folder" : "sync-other") }
        /^close\(/ { fd = $0; sub(/^close\(/, "", fd); sub(/\).*/, "", fd)
                     if (fd == tmp) { print "close-file"; tmp = "" } }
        /^rename\(.*"Data\/Custom\.txt"\) = 0/ { print "move" }' "$dir/.trace" | paste -sd' ')
    check "a run: exit 0 under strace" [ "$(status_of "$dir")" = 0 ]
    check "the file is synced and closed, moved, and the folder synced, in that order" \
        [ "$order" = "sync-file close-file move sync-folder" ]
else
    cannot_run "the order of sync and move (needs strace)"
fi

# Once it has started, a run needs no memory it has not got: with every
# allocation failing, it still writes its world file and picture whole.
if [ "$failing_malloc" = - ]; then
    echo "not run here: every allocation failing (the sanitizers' allocator cannot be replaced)"
elif [ -n "$failing_malloc" ]; then
    check "the allocation-failing library makes other programs fail" \
        not env LD_PRELOAD="$failing_malloc" sort /etc/passwd
    dir=$(fresh no-memory)
    plant_old_world "$dir"
    run_in "$dir" env LD_PRELOAD="$failing_malloc" "$maze"
    check "every allocation failing: exit 0" [ "$(status_of "$dir")" = 0 ]
    check "every allocation failing: the world file and the picture are whole" matches_seed "$dir"
else
    cannot_run "every allocation failing (needs the allocation-failing library)"
fi

# --- clocks and locales -------------------------------------------------

if command -v faketime >/dev/null; then
    while read -r day time seed; do
        dir=$(fresh "clock-$seed")
        mkdir "$dir/Data"
        # -f stops the clock at that second: a running one could tick on.
        run_in "$dir" env TZ=UTC faketime -f "$day $time" "$maze"
        check "clock at $day $time UTC: exit 0" [ "$(status_of "$dir")" = 0 ]
        check "clock at $day $time UTC: the output of the seed $seed" expect_seed "$dir" "$seed"
    done <<'CLOCKS'
1969-12-31 23:59:59 4294967295
2038-01-19 03:14:08 2147483648
2106-02-07 06:28:16 0
CLOCKS
else
    cannot_run "odd clocks (needs faketime)"
fi

comma=de_DE.UTF-8
if [ "$(LC_ALL=$comma locale decimal_point 2>/dev/null)" = , ]; then
    dir=$(fresh locale)
    mkdir "$dir/Data"
    run_in "$dir" env LC_ALL=$comma "$maze"
    check "a locale with a decimal comma: exit 0" [ "$(status_of "$dir")" = 0 ]
    check "a locale with a decimal comma: the output is unchanged" matches_seed "$dir"
else
    cannot_run "a locale with a decimal comma (needs the locale $comma)"
fi

finish

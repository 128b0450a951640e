#!/bin/bash
# End-to-end tests of maze-world in hostile settings, a table each: every
# command with every kind of input (a file, standard input from a file or
# a pipe, a FIFO by name) writing nowhere but its outputs' folder, under a
# tiny /tmp and a TMPDIR that does not exist, under a file-size limit;
# endless inputs; concurrent runs onto one target; names of 255 bytes;
# failures injected into the system's calls.
#
# usage: hostile_test.sh MAZE_WORLD
#   MAZE_WORLD   the program under test

set -u
world=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"
is_root() { [ "$(id -u)" = 0 ]; }
# LeakSanitizer cannot run under ptrace, nor without a thread of its own:
# a sanitizer build under strace, or under a limit of one thread, looks
# for leaks in the other cases.
untraced_leaks=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")

dir=$(fresh files)
"$world" make --seed 1 --no-picture -o "$dir/w.txt" 2>/dev/null
"$world" make --seed 2 --no-picture -o "$dir/v.txt" 2>/dev/null

# The commands, each with the outputs it writes into the folder `out`.
commands=(
    "check IN"
    "solve IN"
    "stats IN --json"
    "map IN -o out/m.svg"
    "map IN --solution"
    "view IN -o out/v.html"
    "export IN -o out/m.obj"
    "export IN -o out/m.glb"
    "export IN -o out/m.stl"
)
# run_with KIND COMMAND: runs the command in $dir with its input as KIND:
# file, redirect (standard input from the file), pipe, or fifo (a FIFO by
# name, fed by cat). Extra words before the command come from `wrap`.
wrap=()
run_with() {
    local kind=$1 line=$2
    local -a args
    # shellcheck disable=SC2206
    case $kind in
    file) args=(${line/IN/w.txt}) ;;
    fifo) args=(${line/IN/in.fifo}) ;;
    *) args=(${line/IN/-}) ;;
    esac
    rm -rf "$dir/out" "$dir/in.fifo"
    mkdir "$dir/out"
    case $kind in
    file) (cd "$dir" && "${wrap[@]}" "$world" "${args[@]}" >.stdout 2>.stderr) ;;
    redirect) (cd "$dir" && "${wrap[@]}" "$world" "${args[@]}" <w.txt >.stdout 2>.stderr) ;;
    pipe) (cd "$dir" && cat w.txt | "${wrap[@]}" "$world" "${args[@]}" >.stdout 2>.stderr) ;;
    fifo)
        mkfifo "$dir/in.fifo"
        (cat "$dir/w.txt" >"$dir/in.fifo" &)
        (cd "$dir" && "${wrap[@]}" "$world" "${args[@]}" >.stdout 2>.stderr)
        ;;
    esac
    echo $? >"$dir/.status"
}

# --- nothing written anywhere but the outputs' folder ---------------------

if have strace; then
    # Every name a command creates, writes, moves, links or removes.
    written_names() {
        grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TMPFILE|rename|link\(|linkat|unlink|mkdir' "$1" |
            grep -v 'ENOENT\|EEXIST' | sed -n 's/^[0-9]* *[a-z0-9]*(\(AT_FDCWD, \)\{0,1\}"\([^"]*\)".*/\2/p'
    }
    for kind in file redirect pipe fifo; do
        for line in "${commands[@]}"; do
            wrap=("${untraced_leaks[@]}" strace -f -o "$dir/.trace" -e trace=open,openat,creat,rename,renameat,renameat2,link,linkat,unlink,unlinkat,mkdir,mkdirat)
            run_with "$kind" "$line"
            wrap=()
            outside=$(written_names "$dir/.trace" | grep -v '^out/' | grep -v '^/dev/' | sort -u | tr '\n' ' ')
            check "$line, input from a $kind: exit 0, and nothing written but in out/${outside:+ (wrote $outside)}" \
                [ "$(status_of "$dir"):$outside" = "0:" ]
        done
    done
else
    cannot_run "what the commands write (needs strace)"
fi

# The model from a pipe, a FIFO or a file is the same.
for kind in file redirect pipe fifo; do
    run_with "$kind" "export IN -o out/m.obj"
    cp "$dir/out/m.obj" "$dir/from-$kind.obj"
done
check "the OBJ model is the same from a file, standard input, a pipe and a FIFO" \
    [ "$(md5sum <"$dir/from-file.obj")" = "$(md5sum <"$dir/from-redirect.obj")" -a \
      "$(md5sum <"$dir/from-file.obj")" = "$(md5sum <"$dir/from-pipe.obj")" -a \
      "$(md5sum <"$dir/from-file.obj")" = "$(md5sum <"$dir/from-fifo.obj")" ]

# --- a tiny /tmp, and TMPDIR -----------------------------------------------

"$world" make --size 300x300 --seed 3 --no-picture -o "$dir/big.txt" 2>/dev/null

# --- a large file, read on several threads, and from a pipe on one -----------

# 18 MB is read on threads from a file, and from standard input when that
# is the file; a pipe is read on one. All say the same, of a good file
# and of one broken deep inside, past many of the threads' chunks; and on
# one processor too.
broken_line=$((14 * 60000 + 6))
sed "${broken_line}s/ 1\.0 / 1.5 /" "$dir/big.txt" >"$dir/big-broken.txt"
for input in big.txt big-broken.txt; do
    for line in "check IN" "solve IN" "stats IN --json" "map IN --solution"; do
        said=()
        for kind in file redirect pipe one; do
            case $kind in
            file) (cd "$dir" && "$world" ${line/IN/$input} >.stdout 2>.stderr) ;;
            redirect) (cd "$dir" && "$world" ${line/IN/-} <"$input" >.stdout 2>.stderr) ;;
            pipe) (cd "$dir" && cat "$input" | "$world" ${line/IN/-} >.stdout 2>.stderr) ;;
            one) if have taskset; then
                     (cd "$dir" && taskset -c 0 "$world" ${line/IN/-} <"$input" >.stdout 2>.stderr)
                 else
                     (cd "$dir" && "$world" ${line/IN/-} <"$input" >.stdout 2>.stderr)
                 fi ;;
            esac
            said+=("$?:$(sed "s/$input/NAME/; s/standard input/NAME/" "$dir/.stdout" "$dir/.stderr" | md5sum)")
        done
        check "$line of $input (18 MB) from a file, standard input, a pipe and on one processor: the same" \
            [ "${said[0]}" = "${said[1]}" -a "${said[0]}" = "${said[2]}" -a "${said[0]}" = "${said[3]}" ]
    done
done
(cd "$dir" && "$world" check big-broken.txt >.stdout 2>.stderr)
check "check of 18 MB broken at line $broken_line: exit 1, that line named" \
    [ "$?:$(head -n 1 "$dir/.stdout" | cut -d: -f1-2)" = "1:big-broken.txt:$broken_line" ]

if is_root && have unshare; then
    for line in "check -" "export - -o out/b.obj" "map - -o out/b.svg" "export - -o out/b.stl --fit 600"; do
        rm -rf "$dir/out" && mkdir "$dir/out"
        # The program is run through a descriptor opened before the mount,
        # since the build, and this folder, may lie under /tmp themselves
        # (the folder is reached through the working directory).
        (cd "$dir" && exec 9<"$world" && unshare -m sh -c 'mount -t tmpfs -o size=16k tiny /tmp && exec "$@"' sh \
            env TMPDIR=/tmp /proc/self/fd/9 $line <big.txt >.stdout 2>.stderr)
        check "$line of 18 MB from standard input, /tmp a 16 KB disk: exit 0" [ $? = 0 ]
    done
else
    cannot_run "a tiny /tmp (needs root and unshare to mount one of its own)"
fi
rm -rf "$dir/out" && mkdir "$dir/out"
(cd "$dir" && cat big.txt | TMPDIR=/no/such/folder "$world" export - -o out/b.obj >.stdout 2>.stderr)
check "export from a pipe with TMPDIR a folder that does not exist: exit 0" [ $? = 0 ]

# --- endless inputs --------------------------------------------------------

for line in "${commands[@]}"; do
    for source in /dev/zero yes; do
        rm -rf "$dir/out" && mkdir "$dir/out"
        # shellcheck disable=SC2206
        if [ "$source" = yes ]; then
            args=(${line/IN/-})
            (cd "$dir" && yes | timeout 10 "$world" "${args[@]}" >.stdout 2>.stderr)
            status=$?
            said='"y", not "NUMPOLLIES" and the number of triangles'
        else
            args=(${line/IN//dev/zero})
            (cd "$dir" && timeout 10 "$world" "${args[@]}" >.stdout 2>.stderr)
            status=$?
            said="\"$(printf '?%.0s' $(seq 40))...\", longer than a world file's first line"
        fi
        name=$([ "$source" = yes ] && echo "standard input" || echo /dev/zero)
        first=$(cat "$dir/.stdout" "$dir/.stderr" | head -n 1)
        check "$line, reading $source: at once, exit 1, not a world file, nothing written" \
            [ "$status:$first:$(ls "$dir/out" | wc -l)" = "1:$name: not a world file: its first line is $said:0" ]
    done
done

# --- file-size limits ------------------------------------------------------

# Under a limit of 128 KB, every command that writes less runs, with every
# kind of input (the page, its walls' images in it, is about 92 KB); the
# models, larger, fail with the reason and leave nothing.
for kind in file redirect pipe fifo; do
    for line in "${commands[@]}"; do
        # bash counts the limit in KiB (a plain sh may count 512-byte blocks).
        wrap=(env --default-signal bash -c 'ulimit -f 128 && exec "$@"' bash)
        run_with "$kind" "$line"
        wrap=()
        said=$(grep -v ' cells\{0,1\} from ' "$dir/.stderr" | head -n 1)
        got="$(status_of "$dir"):$said:$(temporaries "$dir/out"):$(ls "$dir/out" | tr '\n' ' ')"
        case $line in
        *-o\ out/*.obj | *-o\ out/*.glb | *-o\ out/*.stl)
            expected="2:maze-world: ${line##* }: File too large:0:" ;;
        *-o\ out/*) expected="0::0:${line##*/} " ;;
        *) expected="0::0:" ;;
        esac
        check "$line under ulimit -f 128, input from a $kind: ${expected%%:*}" [ "$got" = "$expected" ]
    done
done

# --- concurrent runs onto one target ---------------------------------------

# Runs of two mazes at once onto the same names: each succeeds, every
# moment leaves each file whole, one of the two (an OBJ with materials
# that name every texture any model uses), and nothing else is left.
dir=$(fresh concurrent)
"$world" make --seed 1 --no-picture -o "$dir/w.txt" 2>/dev/null
"$world" make --seed 2 --no-picture -o "$dir/v.txt" 2>/dev/null
for out in t.obj t.glb t.svg t.html; do
    case $out in
    *.svg) cmd=map ;;
    *.html) cmd=view ;;
    *) cmd=export ;;
    esac
    for input in w v; do
        "$world" "$cmd" "$dir/$input.txt" -o "$dir/expected-$input-$out" 2>/dev/null
    done
    # The materials name their images by the model's name.
    [ "$out" = t.obj ] && sed 's/^map_Kd expected-w-t-/map_Kd t-/' "$dir/expected-w-t.mtl" >"$dir/expected.mtl"
    # The expected models name their materials file by their own name.
    [ "$out" = t.obj ] && sed -i '2s/.*/mtllib t.mtl/' "$dir"/expected-?-t.obj
    whole() {  # the file now at $out is one of the two expected ones; else why not in $seen
        # One reading of it, which a rename cannot split, compared twice:
        # cat reads what it opened (cp gives up on a file that a rename
        # replaced while it copied).
        if ! cat "$dir/$out" >"$dir/.snapshot" 2>"$dir/.read-error"; then
            seen="it could not be read: $(cat "$dir/.read-error")"
            return 1
        fi
        cmp -s "$dir/.snapshot" "$dir/expected-w-$out" || cmp -s "$dir/.snapshot" "$dir/expected-v-$out" &&
            return 0
        seen="$(wc -c <"$dir/.snapshot") bytes, $(cmp "$dir/.snapshot" "$dir/expected-w-$out" 2>&1 | head -n 1)"
        return 1
    }
    seen=
    pids=()
    for i in $(seq 24); do
        input=$([ $((i % 2)) = 0 ] && echo w || echo v)
        (cd "$dir" && exec "$world" "$cmd" "$input.txt" -o "$out" 2>>.errors) &
        pids+=($!)
    done
    broken=0
    samples=0
    running() {  # any of the runs still running
        local pid
        for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && return 0; done
        return 1
    }
    while running; do
        if [ -e "$dir/$out" ]; then
            samples=$((samples + 1))
            whole || broken=$((broken + 1))
            if [ "$out" = t.obj ] && ! cmp -s "$dir/t.mtl" "$dir/expected.mtl"; then
                broken=$((broken + 1))
                seen="the MTL: $(cmp "$dir/t.mtl" "$dir/expected.mtl" 2>&1 | head -n 1)"
            fi
        fi
    done
    failures=0
    for pid in "${pids[@]}"; do wait "$pid" || failures=$((failures + 1)); done
    check "24 runs of $cmd at once onto $out: every one exits 0, nothing said" \
        [ "$failures:$(cat "$dir/.errors" 2>/dev/null)" = "0:" ]
    check "24 runs of $cmd at once onto $out: each of $samples looks found whole files, one of the two${seen:+ (not so: $seen)}" \
        [ "$broken" = 0 ]
    check "24 runs of $cmd at once onto $out: a whole file stays, and no temporary file" \
        [ "$(whole && echo whole):$(temporaries "$dir")" = whole:0 ]
done

# --- the lock that runs placing a set take, and other users -----------------

# The lock is a file of the folder's, .maze-world.lock, there only while
# a run places its set: none is left after one.
dir=$(fresh lock)
"$world" make --seed 1 --no-picture -o "$dir/w.txt" 2>/dev/null
(cd "$dir" && "$world" export w.txt -o m.obj 2>.stderr)
check "export -o m.obj: exit 0, no lock file left in the folder" [ "$?:$(ls -A "$dir" | grep -c lock)" = 0:0 ]
# One that a run stopped by SIGKILL left behind keeps nobody waiting.
: >"$dir/.maze-world.lock" && chmod 600 "$dir/.maze-world.lock"
(cd "$dir" && timeout 20 "$world" export w.txt -o m.obj 2>.stderr)
check "export over a lock file left by a killed run: exit 0 at once, the file gone" \
    [ "$?:$(ls -A "$dir" | grep -c lock)" = 0:0 ]
if is_root && have setpriv && have flock; then
    # Another user holding a lock file of their own making in a folder
    # all may write, or a lock on the folder itself, keeps nobody waiting.
    dir=$(fresh other-user-lock)
    chmod 1777 "$dir"
    "$world" make --seed 1 --no-picture -o "$dir/w.txt" 2>/dev/null
    setpriv --reuid=65534 --regid=65534 --clear-groups \
        bash -c 'umask 077 && : >"$1/.maze-world.lock" && exec flock -x "$1/.maze-world.lock" sleep 60' \
        bash "$dir" &
    holder=$!
    setpriv --reuid=65534 --regid=65534 --clear-groups flock -x "$dir" sleep 60 &
    folder_holder=$!
    # And a name in the system's abstract sockets made of the folder's
    # device and inode, which any user may bind.
    setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/python3 -c '
import os, socket, sys, time
st = os.stat(sys.argv[1])
s = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
s.bind("\0maze-world/placing/%x/%x" % (st.st_dev, st.st_ino))
time.sleep(60)' "$dir" &
    socket_holder=$!
    for _ in $(seq 100); do [ -e "$dir/.maze-world.lock" ] && break; sleep 0.05; done
    sleep 0.2
    start=$(date +%s)
    (cd "$dir" && timeout 30 "$world" export w.txt -o m.obj 2>.stderr)
    status=$?
    check "export while another user holds a lock file of theirs, the folder and a socket named after it: exit 0 within 5 s, the set written" \
        [ "$status:$(($(date +%s) - start < 5)):$(ls "$dir" | grep -c '^m')" = "0:1:9" ]
    kill "$holder" "$folder_holder" "$socket_holder" 2>/dev/null
    wait "$holder" "$folder_holder" "$socket_holder" 2>/dev/null
else
    cannot_run "another user's lock (needs root, setpriv and flock)"
fi

# --- an OBJ through a link: the whole set beside the file it leads to --------

dir=$(fresh link-set)
"$world" make --seed 1 --no-picture -o "$dir/w.txt" 2>/dev/null
while IFS='|' read -r what link target expected; do
    rm -rf "$dir/a" "$dir/b" && mkdir "$dir/a" "$dir/b"
    ln -s "$target" "$dir/a/$link"
    (cd "$dir" && "$world" export w.txt -o "a/$link" 2>.stderr)
    status=$?
    got="a: $(ls -A "$dir/a" | tr '\n' ' ')b: $(ls -A "$dir/b" | tr '\n' ' ')"
    check "export -o a/$link, $what: exit 0, the model and its materials and images all in b" \
        [ "$status:$got" = "0:$expected" ]
done <<'LINKS'
a link to a model in another folder|m.obj|../b/real.obj|a: m.obj b: real-0.png real-1.png real-2.png real-3.png real-4.png real-9.png real-floor.png real.mtl real.obj 
a link to a name that does not end in .obj|m.obj|../b/model.txt|a: m.obj b: m-0.png m-1.png m-2.png m-3.png m-4.png m-9.png m-floor.png m.mtl model.txt 
LINKS
# The model names its materials, and they their images, as they lie.
check "a model exported through a link names the materials beside it" \
    [ "$(sed -n 2p "$dir/b/model.txt"):$(grep -c '^map_Kd m-[0-9].png$' "$dir/b/m.mtl")" = "mtllib m.mtl:6" ]

# --- names of 255 bytes ----------------------------------------------------

dir=$(fresh names)
"$world" make --seed 1 --no-picture -o "$dir/w.txt" 2>/dev/null
long=$(printf 'n%.0s' $(seq 251))
cp "$dir/w.txt" "$dir/$long.txt"
# An OBJ model's images take its name and -T.png, and the floor's
# -floor.png, seven bytes more than .obj: 245 bytes and .obj is the
# longest name (M) whose images fit.
while IFS='|' read -r args made; do
    # shellcheck disable=SC2086
    (cd "$dir" && eval "\"\$world\" $args" >.stdout 2>.stderr)
    status=$?
    f=${long:6}
    check "$(sed "s/$long/N*251/g; s/$f/M*245/g" <<<"$args"): exit 0, $made made" \
        [ "$status:$(for f in $made; do f=${f//N/$long}; [ -s "$dir/${f//M/${long:6}}" ] && echo -n y; done):$(temporaries "$dir")" = \
          "0:$(for f in $made; do echo -n y; done):0" ]
done <<EOF
map w.txt -o $long.svg|N.svg
view w.txt -o $long.htm|N.htm
export w.txt -o ${long:6}.obj|M.obj M.mtl M-0.png M-9.png M-floor.png
export w.txt -o $long.glb|N.glb
export w.txt -o $long.stl|N.stl
check $long.txt >$long.out|N.out
make --seed 4 --no-picture -o $long.wld|N.wld
EOF
(cd "$dir" && rm -f ./*.obj ./*.mtl ./*.png && "$world" export w.txt -o "$long.obj" >.stdout 2>.stderr)
check "export w.txt -o N*251.obj, whose images' names are too long: exit 2, the reason, nothing made" \
    [ "$?:$(sed "s/$long/N/g" "$dir/.stderr"):$(cd "$dir" && ls ./*.obj ./*.mtl ./*.png 2>/dev/null | wc -l):$(temporaries "$dir")" = \
      "2:maze-world: N-0.png: File name too long:0:0" ]

# --- failures the system reports -------------------------------------------

if have strace; then
    dir=$(fresh injected)
    "$world" make --seed 1 --no-picture -o "$dir/w.txt" 2>/dev/null
    echo "old model" >"$dir/m.obj"
    echo "old materials" >"$dir/m.mtl"
    echo "old map" >"$dir/m.svg"
    # The last move, the model's, fails: the images and the materials
    # moved first go back: the old materials, and no images, which were
    # not there. The moves counted on a run that succeeds.
    mkdir "$dir/old-model" && cp "$dir/m.obj" "$dir/m.mtl" "$dir/old-model/"
    moves=$(cd "$dir" && "${untraced_leaks[@]}" strace -f -e trace=rename "$world" export w.txt -o m.obj 2>&1 >/dev/null |
        grep -c '^rename(')
    rm -f "$dir"/m-*.png && cp "$dir/old-model/m.obj" "$dir/old-model/m.mtl" "$dir/"
    (cd "$dir" && "${untraced_leaks[@]}" strace -f -o /dev/null -e inject=rename:error=EXDEV:when=$moves \
        "$world" export w.txt -o m.obj 2>.stderr)
    check "the model's move fails: exit 2 and the reason" \
        [ "$?:$(cat "$dir/.stderr")" = "2:maze-world: m.obj: Invalid cross-device link (the previous files are unchanged)" ]
    check "the model's move fails: the old model and materials both kept, no image, nothing left" \
        [ "$(cat "$dir/m.obj"):$(cat "$dir/m.mtl"):$(ls "$dir" | grep -c '^m-.*png$'):$(temporaries "$dir")" = \
          "old model:old materials:0:0" ]
    # Placing a set over an old one keeps each old file under a second
    # name until the set is in place, then removes it. A removal that a
    # signal cuts short is made again; one that fails is said, naming what
    # it leaves, with the new set in place.
    first=$(cd "$dir" && "${untraced_leaks[@]}" strace -f -e trace=unlink "$world" export w.txt -o m.obj 2>&1 >/dev/null |
        grep '^unlink(' | grep -n '\.tmp"' | head -n 1 | cut -d: -f1)
    "$world" export "$dir/w.txt" -o "$dir/expected.obj" 2>/dev/null
    sed -i '2s/.*/mtllib m.mtl/' "$dir/expected.obj"
    (cd "$dir" && "${untraced_leaks[@]}" strace -f -o /dev/null -e inject=unlink:error=EINTR:when=${first:-1} \
        "$world" export w.txt -o m.obj 2>.stderr)
    check "export over a set whose first old copy's removal is interrupted: exit 0, nothing said, nothing left" \
        [ "$?:$(cat "$dir/.stderr"):$(temporaries "$dir")" = "0::0" ]
    (cd "$dir" && "${untraced_leaks[@]}" strace -f -o /dev/null -e inject=unlink:error=EIO:when=${first:-1} \
        "$world" export w.txt -o m.obj 2>.stderr)
    status=$?
    check "export over a set whose first old copy cannot be removed: exit 2, the copy named, the new set in place" \
        [ "$status:$(sed 's/[0-9a-f]\{12\}\.tmp/HEX.tmp/' "$dir/.stderr"):$(cmp -s "$dir/m.obj" "$dir/expected.obj" && echo new)" = \
          "2:maze-world: m-0.png.HEX.tmp: cannot remove this copy of the previous m-0.png: Input/output error; the new files are in place:new" ]
    find "$dir" -name '*.tmp' -delete
    for call in fsync close; do
        # The call on the temporary file, found by its place among the
        # run's calls of that name (the loader's own closes come first).
        # The world comes through a pipe, which is read on the one thread,
        # so the count is the run's own.
        at=$(cd "$dir" && cat w.txt | "${untraced_leaks[@]}" strace -y -f -e trace=$call "$world" map - -o m.svg 2>&1 >/dev/null |
            grep -n "^$call(" | grep '\.tmp>' | head -n 1 | cut -d: -f1)
        echo "old map" >"$dir/m.svg"
        (cd "$dir" && cat w.txt | "${untraced_leaks[@]}" strace -f -o /dev/null -e inject=$call:error=EIO:when=${at:-1} \
            "$world" map - -o m.svg 2>.stderr)
        check "map whose $call fails: exit 2, the reason, the old map kept, no temporary file" \
            [ "$?:$(cat "$dir/.stderr"):$(cat "$dir/m.svg"):$(temporaries "$dir")" = \
              "2:maze-world: m.svg: Input/output error (the previous file is unchanged):old map:0" ]
    done
    # A regular file is read ahead on a second thread: a failed read there,
    # part way through, is the command's failure, said as a plain read's
    # would be. The counts of calls are each thread's own; the loader's
    # reads on the first thread are let through. (A file's first 2 MiB
    # are read plainly, while the thread starts.)
    "$world" make --size 200x200 --seed 1 --no-picture -o "$dir/w.txt" 2>/dev/null
    loads=$(cd "$dir" && "${untraced_leaks[@]}" strace -f -e trace=pread64 "$world" check w.txt 2>&1 >/dev/null |
        grep -c "^pread64(")
    (cd "$dir" && "${untraced_leaks[@]}" strace -f -o /dev/null -e inject=pread64:error=EIO:when=$((loads + 1))+ \
        "$world" check w.txt >.stdout 2>.stderr)
    check "check whose reading ahead fails: exit 2 and the reason, nothing on standard output" \
        [ "$?:$(cat "$dir/.stderr"):$(wc -c <"$dir/.stdout")" = "2:maze-world: w.txt: Input/output error:0" ]
else
    cannot_run "failures injected into the system's calls (needs strace)"
fi

# A target that cannot be replaced, a file bind-mounted over it as a
# container's file mount is: the message says so and that the old file stays.
if is_root; then
    dir=$(fresh bind-mounted)
    "$world" make --seed 1 --no-picture -o "$dir/w.txt" 2>/dev/null
    echo "mounted map" >"$dir/mounted.svg"
    echo "old map" >"$dir/target.svg"
    if mount --bind "$dir/mounted.svg" "$dir/target.svg" 2>/dev/null; then
        mounts+=("$dir/target.svg")
        run_world "$dir" map w.txt -o target.svg
        check "map onto a bind-mounted file: exit 2, the reason, the old file said kept" \
            [ "$(status_of "$dir"):$(cat "$dir/.stderr")" = \
              "2:maze-world: target.svg: Device or resource busy (the previous file is unchanged)" ]
        check "map onto a bind-mounted file: it is as it was, no temporary file" \
            [ "$(cat "$dir/target.svg"):$(temporaries "$dir")" = "mounted map:0" ]
        umount "$dir/target.svg"
    else
        cannot_run "a bind-mounted target (mount --bind failed)"
    fi
else
    cannot_run "a bind-mounted target (needs root)"
fi

# With no second thread to be had, a file is read plainly, to the same answer.
if is_root && have setpriv; then
    dir=$(fresh no-threads)
    "$world" make --size 200x200 --seed 1 --no-picture -o "$dir/w.txt" 2>/dev/null
    chmod 755 "$dir"
    "$world" check "$dir/w.txt" >"$dir/threads.txt"
    # The user nobody runs a copy of the program in the work folder, which
    # it may reach wherever the build lies (a root-only home folder too).
    cp "$world" "$dir/maze-world"
    chmod 755 "$dir/maze-world"
    # (LeakSanitizer, in a sanitizer build, needs a thread of its own too.)
    (cd "$dir" && "${untraced_leaks[@]}" setpriv --reuid=65534 --regid=65534 --clear-groups \
        bash -c 'ulimit -u 1 && exec "$0" check w.txt' "$dir/maze-world" >one-thread.txt 2>.stderr)
    check "check with no thread to be had: exit 0, the same answer, nothing on standard error" \
        [ "$?:$(sed 's|.*/w.txt|w.txt|' "$dir/threads.txt" | cmp - "$dir/one-thread.txt" && echo same):$(cat "$dir/.stderr")" = "0:same:" ]
else
    cannot_run "a run with no second thread (needs root and setpriv)"
fi

finish

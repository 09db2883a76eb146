#!/usr/bin/env bash
# Kills Set Doctor's window at every file-changing system call of an Apply and of its Undo
# (strace's fault injection), through the probe that drives it offscreen, then checks that every
# set holds its old bytes or its new bytes (for an Undo: old, applied, or old again), that nothing
# but recognisable temporary files is left beside the sets, and that the next Apply removes them
# and relinks every set. Also checks that an Undo after a whole Apply gives every set back byte
# for byte.
#
# The window runs each job on a thread of its own, and strace counts each thread's calls apart,
# from the first it sees: a count from the probe's start would land in Qt's start-up. So the probe
# stops itself just before the job a run is about, strace is attached there, and the job's thread
# counts from its own first call: the apply runs kill the Apply at each of its calls, the undo
# runs (each after a whole Apply) the Undo at each of its calls.
#
# usage: tests/setdoctor/apply-kill.sh BUILD_FOLDER SCRATCH_FOLDER
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" && pwd)
stskit="$build/cli/stskit"
probe="$build/tests/setdoctor/setdoctor_apply_probe"
if ! command -v strace > /dev/null; then
    echo "skipped: strace is not installed; scripts/setup.sh installs it" >&2
    exit 77
fi
source "$here/../cli/traced.sh"
rm -rf "$2" && mkdir -p "$2" && scratch=$(cd "$2" && pwd)
export QT_QPA_PLATFORM=offscreen
"$probe" > /dev/null 2> "$scratch/said"  # no arguments: the usage, once Qt has started
if [ $? -ne 2 ] && grep -q 'platform plugin' "$scratch/said"; then
    echo "skipped: Qt has no offscreen platform here" >&2
    exit 77
fi
"$build/examples/make-examples" "$scratch/examples" > /dev/null || exit 1

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# The library: sets that name their waves under $from, which is gone; the waves are under $to.
# The two folders' names are as long as each other, so that a.sts and sub/c.sts are changed in
# place; big.sts also names long paths in five more keygroups, its changes lie in two pages and
# it is replaced whole. xxxxxxxxxxxy.sts names no wave the rule finds, and stays as it is.
from="$scratch/was"
to="$scratch/now"
run="$scratch/run"
settings="$scratch/SetDoctor.ini"  # the window's settings: none of the user's
sets=(a.sts big.sts sub/c.sts xxxxxxxxxxxy.sts)
# big.sts's long paths are 250 characters, whatever the scratch folder's name.
long=$(printf "%$((250 - ${#from} - 7))s" '' | tr ' ' x)
[ "${#long}" -ge 100 ] || { echo "the scratch folder's name is too long" >&2; exit 1; }
mkdir -p "$to" "$scratch/old/sub"
for wave in Piano-C3 Strings-A2 Choir-E4 "$long"-{1..5}; do
    printf 'RIFF\024\000\000\000WAVE\n' > "$to/$wave.wav"  # a wave's header
done
cp "$scratch/examples/example.sts" "$scratch/old/a.sts"
cp "$scratch/examples/example.sts" "$scratch/old/big.sts"
cp "$scratch/examples/example.sts" "$scratch/old/sub/c.sts"
cp "$scratch/examples/xxxxxxxxxxxy.sts" "$scratch/old/"
for i in 1 2 3 4 5; do
    "$stskit" add --set "$scratch/old/big.sts" "/samples/$long-$i.wav" > /dev/null || exit 1
done
(cd "$scratch/old" && "$stskit" relink --from /samples --to "$from" a.sts big.sts sub/c.sts) \
    > /dev/null || exit 1
[ "$(wc -c < "$scratch/old/big.sts")" -gt $((4096 + 250)) ] ||
    { echo "big.sts is not over a page long" >&2; exit 1; }

# prepare: the run folder holds the library as it was before any job.
prepare() {
    rm -rf "$run" && cp -a "$scratch/old" "$run"
}

# run_traced MODE INJECT: the probe on the run folder, with strace attached where it stops itself,
# injecting INJECT (none when empty). Sets `status` to the probe's exit status, and `attached` to 0
# when strace could not take every thread in hand before the job began (the probe is then killed).
run_traced() {
    local mode=$1 inject=$2 pid spid state
    "$probe" "$mode" "$run" "$from" "$to" "$settings" --pause > "$scratch/said" 2>&1 &
    pid=$!
    attached=1
    while state=$(sed 's/.*) //' "/proc/$pid/stat" | cut -d ' ' -f 1) && [ "$state" != T ]; do
        [ "$state" = Z ] && break  # ended before the job: its status tells why
        sleep 0.005
    done
    if [ "$state" = T ]; then
        strace -f -qq -o "$scratch/trace" ${inject:+-e "inject=$inject"} -p "$pid" \
            2> "$scratch/strace-said" &
        spid=$!
        while grep -q 'TracerPid:[[:space:]]*0$' /proc/"$pid"/task/*/status; do
            if ! kill -0 "$spid" 2> /dev/null; then
                attached=0
                kill -KILL "$pid"
                break
            fi
            sleep 0.005
        done
        kill -CONT "$pid"
    fi
    { wait "$pid"; } 2> /dev/null
    status=$?
    [ "$state" = T ] && wait "$spid"
}

# check_run WHAT REFERENCES...: every set holds the bytes it holds in one of the reference
# folders; nothing is beside the sets but temporary files.
check_run() {
    local what=$1 set ref whole file
    shift
    for set in "${sets[@]}"; do
        whole=0
        for ref in "$@"; do
            cmp -s "$run/$set" "$scratch/$ref/$set" && whole=1
        done
        [ "$whole" -eq 1 ] || fail "$what: $set is none of $*"
    done
    while IFS= read -r file; do
        case " ${sets[*]} sub " in
            *" $file "*) ;;
            *) [[ ${file##*/} =~ ^\.stskit-[a-z0-9]{10}$ ]] || fail "$what: stray file $file" ;;
        esac
    done < <(cd "$run" && find . -mindepth 1 | sed 's|^\./||')
}

# check_all WHAT REFERENCE: every set holds the bytes it holds in the reference folder, and no
# temporary file is left.
check_all() {
    local what=$1 ref=$2 set left
    for set in "${sets[@]}"; do
        cmp -s "$run/$set" "$scratch/$ref/$set" || fail "$what: $set is not as in $ref"
    done
    left=$(cd "$run" && find . -name '.stskit-*' | sed 's|^\./||')
    [ -z "$left" ] || fail "$what: temporary files are left: ${left//$'\n'/ }"
}

# The new bytes: a whole Apply; then the bytes after a whole Undo, which must be the old ones.
prepare
run_traced apply ""
if [ "$attached" -eq 0 ]; then
    echo "skipped: strace cannot attach to the probe: $(head -n 1 "$scratch/strace-said")" >&2
    exit 77
fi
[ "$status" -eq 0 ] || { echo "the Apply fails without faults: $(cat "$scratch/said")" >&2; exit 1; }
grep -q "\"$run/sub/c.sts\", O_RDWR" "$scratch/trace" ||
    { echo "strace saw none of the Apply's calls" >&2; exit 1; }
rm -rf "$scratch/new" && cp -a "$run" "$scratch/new"
prepare
run_traced undo ""
[ "$status" -eq 0 ] || { echo "the Undo fails without faults: $(cat "$scratch/said")" >&2; exit 1; }
rm -rf "$scratch/undone" && cp -a "$run" "$scratch/undone"
for set in "${sets[@]}"; do
    cmp -s "$scratch/old/$set" "$scratch/undone/$set" ||
        fail "an Undo after a whole Apply leaves $set other than it was"
done
for set in a.sts big.sts sub/c.sts; do
    ! cmp -s "$scratch/old/$set" "$scratch/new/$set" || fail "the Apply leaves $set as it was"
done

syscalls=(openat write pwrite64 ftruncate fchmod fchown fsync fdatasync syncfs
          rename renameat renameat2 link linkat unlink unlinkat)
declare -A kills=([apply]=0 [undo]=0)
for mode in apply undo; do
    # What a run killed in this job may leave: for an Undo, each set old, applied or old again.
    if [ "$mode" = apply ]; then
        states=(old new)
    else
        states=(old new undone)
    fi
    for syscall in "${syscalls[@]}"; do
        for ((n = 1; ; n++)); do
            what="$mode killed at $syscall #$n"
            if [ "$n" -gt 100 ]; then
                fail "$mode never runs to its end past $syscall #100"
                break
            fi
            prepare
            run_traced "$mode" "$syscall:signal=KILL:when=$n"
            [ "$attached" -eq 1 ] || fail "$what: strace could not attach"
            check_run "$what" "${states[@]}"
            if [ "$status" -ne 137 ]; then
                # The job ran to its end: no call left to kill at.
                [ "$status" -eq 0 ] || fail "$mode with $syscall #$n to kill at exits $status"
                [ "$mode" = apply ] && check_all "$mode run to its end" new
                [ "$mode" = undo ] && check_all "$mode run to its end" undone
                break
            fi
            kills[$mode]=$((kills[$mode] + 1))
            if [ "$mode" = undo ]; then
                # What a killed Undo left beside a set goes with the next job that writes a set
                # there: here the paths put back by hand, whatever the Undo had done.
                (cd "$run" && "$stskit" relink --from "$to" --to "$from" "${sets[@]}") \
                    > "$scratch/said" 2>&1 || fail "$what: relinking back exits $?"
                check_all "$what, then relinked back" old
            fi
            # The next Apply removes what was left and relinks every set.
            "$probe" apply "$run" "$from" "$to" "$settings" > "$scratch/said" 2>&1 ||
                fail "$what: the next Apply exits $?: $(tail -n 3 "$scratch/said")"
            said=$(sed -n 's/^message: //p' "$scratch/said" | head -n 1)  # what the window said
            check_all "$what, then applied${said:+ (the window said: $said)}" new
        done
    done
done

# Each job was killed somewhere, or the checks above saw nothing.
for mode in apply undo; do
    [ "${kills[$mode]}" -gt 0 ] || fail "$mode was never killed"
done
echo "${kills[apply]} kills in the Apply, ${kills[undo]} in the Undo, $failures failed checks"
[ "$failures" -eq 0 ]

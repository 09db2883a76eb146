#!/usr/bin/env bash
# collect killed at every file-changing system call (strace's fault injection), then run again
# with the same command, as a user does after an interruption: the second run succeeds, and the
# folder then holds exactly what one uninterrupted run makes, the same names with the same bytes:
# no second copy of a wave (kick-1.wav beside kick.wav), no copy that no set names, no set
# refused because the first run's copy has its name.
#
# usage: tests/cli/collect-rerun.sh BUILD_FOLDER SCRATCH_FOLDER
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" && pwd)
stskit="$build/cli/stskit"
source "$here/traced.sh"
rm -rf "$2" && mkdir -p "$2" && scratch=$(cd "$2" && pwd)
"$build/examples/make-examples" "$scratch/examples" > /dev/null || exit 1

failures=0 kills=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# Two sets: set1 names lib/a's three waves, set2 lib/b's, but for Piano-C3, which it shares
# with set1. lib/b's waves have the names of lib/a's, so that their copies are numbered.
run="$scratch/run"
mkdir -p "$run" "$scratch/lib/a" "$scratch/lib/b"
for wave in Piano-C3 Strings-A2 Choir-E4; do
    { printf 'RIFF\024\000\000\000WAVE' && yes "a $wave" | head -c 20000; } > "$scratch/lib/a/$wave.wav"
    { printf 'RIFF\024\000\000\000WAVE' && yes "b $wave" | head -c 20000; } > "$scratch/lib/b/$wave.wav"
done
cp "$scratch/examples/example.sts" "$run/set1.sts"
cp "$scratch/examples/example.sts" "$run/set2.sts"
"$stskit" relink --from /samples --to "$scratch/lib/a" "$run/set1.sts" > /dev/null &&
    "$stskit" relink --from /samples --to "$scratch/lib/b" "$run/set2.sts" > /dev/null &&
    "$stskit" relink --from "$scratch/lib/b/Piano-C3.wav" --to "$scratch/lib/a/Piano-C3.wav" \
        "$run/set2.sts" > /dev/null || exit 1
job="collect --into out set1.sts set2.sts"

# What one uninterrupted run makes, at the same place (the copied sets name their copies).
(cd "$run" && $stskit $job > /dev/null) || { echo "'$job' fails without faults" >&2; exit 1; }
rm -rf "$scratch/whole" && mv "$run/out" "$scratch/whole"

syscalls=(openat write pwrite64 ftruncate fchmod fchown fsync fdatasync syncfs
          rename renameat renameat2 link linkat unlink unlinkat copy_file_range sendfile)
for syscall in "${syscalls[@]}"; do
    for ((n = 1; ; n++)); do
        rm -rf "$run/out"
        (cd "$run" && exec 2> /dev/null &&
            strace -f -qq -o /dev/null -e "inject=$syscall:signal=KILL:when=$n" \
                $stskit $job > /dev/null 2>&1)
        [ $? -eq 137 ] || break  # the job ran to its end: no call left to kill at
        kills=$((kills + 1))
        what="killed at $syscall #$n and run again"
        (cd "$run" && $stskit $job > /dev/null 2> "$scratch/said") ||
            fail "$what: exits $?: $(head -n 2 "$scratch/said")"
        if ! diff -rq "$scratch/whole" "$run/out" > "$scratch/diff"; then
            fail "$what: the folder differs from one run's:" \
                "$(head -n 3 "$scratch/diff" | tr '\n' ' ')"
        fi
    done
done

echo "$kills kills, $failures failed checks"
[ "$failures" -eq 0 ]

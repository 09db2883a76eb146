#!/usr/bin/env bash
# Kills stskit at every file-changing system call of each job (strace's fault injection), then
# checks that every set it touched holds its old bytes or its new bytes, that every copy collect
# made is whole, that at most one recognisable temporary file is left per set, that the next job
# removes it, and that collect run again then ends as it would have without the kill.
#
# usage: tests/cli/kill-at-every-write.sh BUILD_FOLDER SCRATCH_FOLDER
set -u

build=$(cd "$1" && pwd)
stskit="$build/cli/stskit"
make_examples="$build/examples/make-examples"
source "$(dirname "${BASH_SOURCE[0]}")/traced.sh"
rm -rf "$2" && mkdir -p "$2" && scratch=$(cd "$2" && pwd)
"$make_examples" "$scratch/examples" > /dev/null

syscalls=(openat write pwrite64 ftruncate fchmod fchown rename linkat unlink)
# The signals a user or the system sends, at the calls that commit: each is held off until the
# commit is over, then stops the job after the set in hand.
signals=(TERM INT HUP)
commit_calls=(pwrite64 rename linkat)
failures=0
kills=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# prepare FOLDER: the sets and waves of one job, as they are before it runs.
prepare() {
    rm -rf "$1" && mkdir -p "$1"
    cp "$scratch/examples/xxxxxxxxxxxy.sts" "$1/"
    for i in 1 2 3; do
        cp "$scratch/examples/example.sts" "$1/set$i.sts"
    done
    cp "$scratch/examples/example.sts" "$1/b.sts"  # an older set that create replaces
    # set3.sts names waves that are there, for collect.
    "$stskit" relink --from /samples --to "$scratch/lib" "$1/set3.sts" > /dev/null
}
mkdir -p "$scratch/lib"
for wave in Piano-C3 Strings-A2 Choir-E4; do
    printf 'RIFF\024\000\000\000WAVE%s\n' "$wave" > "$scratch/lib/$wave.wav"  # a wave's header
done

# The jobs, each run inside its folder.
jobs=(
    "modify --main-volume 7 set1.sts set2.sts set3.sts"
    "modify --defaults set1.sts set2.sts set3.sts"
    "add --set set1.sts /s/kick.wav /s/snare.wav /s/hat.wav"
    "create a.wav b.wav c.wav"
    "collect --into out set3.sts"
)

# check_run JOB WHAT STATUS: every set old or new, nothing stray but temporary files; then the
# next job over the same sets removes what was left.
check_run() {
    local job=$1 what=$2 status=$3
    for file in set1.sts set2.sts set3.sts a.sts b.sts c.sts; do
        if [ -e "$scratch/run/$file" ]; then
            if ! cmp -s "$scratch/run/$file" "$scratch/new/$file" &&
                ! cmp -s "$scratch/run/$file" "$scratch/old/$file"; then
                fail "'$job', $what: $file is neither old nor new"
            fi
        fi
    done
    stray=$(cd "$scratch/run" && ls -A | grep -v -E '^((set[123]|[abc]|xxxxxxxxxxxy)\.sts|out)$')
    for name in $stray; do
        [[ $name =~ ^\.stskit-[a-z0-9]{10}$ ]] || fail "'$job', $what: stray file $name"
    done
    # What collect made: each copy whole or not there, and nothing else.
    if [ -d "$scratch/run/out" ]; then
        for file in $(cd "$scratch/run/out" && find . -mindepth 1 \( -type f -o -type l \) ! -name '.stskit-*'); do
            cmp -s "$scratch/run/out/$file" "$scratch/new/out/$file" ||
                fail "'$job', $what: out/$file is no whole copy"
        done
    fi
    if [ "$status" -ne 0 ]; then
        (cd "$scratch/run" && $stskit $job > /dev/null 2>&1)
        again=$?
        leftover=$(cd "$scratch/run" && ls -A | grep -c '^\.stskit-')
        [ "$leftover" -eq 0 ] || fail "'$job' after $what leaves a temporary file"
        # collect run again ends as the run without faults: the same files, no copy twice.
        if [[ $job == collect* ]] && { [ "$again" -ne 0 ] ||
            ! diff -r -x '.stskit-*' "$scratch/run/out" "$scratch/new/out" > /dev/null; }; then
            fail "'$job' run again after $what ends with $again, or not as the run without faults"
        fi
    fi
}

# The old bytes: every set as a job finds it.
prepare "$scratch/old"
for job in "${jobs[@]}"; do
    # The new bytes: the job run once without faults.
    # (in the same folder as the runs, since create stores the waves' absolute paths)
    prepare "$scratch/run"
    (cd "$scratch/run" && $stskit $job > /dev/null) || fail "'$job' fails without faults"
    rm -rf "$scratch/new" && cp -a "$scratch/run" "$scratch/new"
    for syscall in "${syscalls[@]}"; do
        for ((n = 1; ; n++)); do
            prepare "$scratch/run"
            (cd "$scratch/run" && exec 2> /dev/null &&
                strace -f -qq -o /dev/null -e "inject=$syscall:signal=KILL:when=$n" \
                    $stskit $job > /dev/null 2>&1)
            status=$?
            check_run "$job" "KILL at $syscall #$n" "$status"
            if [ "$status" -ne 137 ]; then
                break  # the job ran to its end: no call left to kill at
            fi
            kills=$((kills + 1))
        done
    done
    for signal in "${signals[@]}"; do
        for syscall in "${commit_calls[@]}"; do
            for ((n = 1; n <= 3; n++)); do
                prepare "$scratch/run"
                (cd "$scratch/run" && exec 2> /dev/null &&
                    strace -f -qq -o /dev/null -e "inject=$syscall:signal=$signal:when=$n" \
                        $stskit $job > /dev/null 2>&1)
                status=$?
                check_run "$job" "$signal at $syscall #$n" "$status"
                [ "$status" -eq 0 ] && break
                kills=$((kills + 1))
            done
        done
    done
done

# A kernel that lets only privileged callers link a nameless file by its descriptor: the first
# such link is refused, and the new sets are linked in through /proc instead, whole.
job="create a.wav b.wav c.wav"
prepare "$scratch/run"
(cd "$scratch/run" && $stskit $job > /dev/null) || fail "'$job' fails without faults"
rm -rf "$scratch/new" && cp -a "$scratch/run" "$scratch/new"
prepare "$scratch/run"
(cd "$scratch/run" && exec 2> /dev/null &&
    strace -f -qq -o "$scratch/links" -e trace=linkat -e "inject=linkat:error=ENOENT:when=1" \
        $stskit $job > /dev/null) || fail "'$job' fails when linking by descriptor is refused"
check_run "$job" "linking by descriptor refused" 0
grep -q '"/proc/self/fd/[0-9]*", AT_FDCWD, "[^"]*/a.sts", AT_SYMLINK_FOLLOW) = 0' "$scratch/links" ||
    fail "'$job' does not link a.sts in through /proc when linking by descriptor is refused"
for file in a.sts c.sts; do
    cmp -s "$scratch/run/$file" "$scratch/new/$file" ||
        fail "'$job' without linking by descriptor: $file is not the new set"
done

echo "$kills kills, $failures failed checks"
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# Ctrl+C at random points of each writing job over a few hundred sets: the job stops between two
# sets with exit status 130 and says so, every set holds its old bytes or its new bytes, what it
# did before the stop is complete (modify's changed sets are the first ones given; each collected
# set has all its copies, and no copy is left that no set names), and nothing is left beside the
# sets. Each job is slowed by strace so that it runs for about two seconds, and one run is made on
# a terminal to see the progress line. SIGTERM and SIGHUP stop it the same way; a Ctrl+C that
# stskit was started to ignore is ignored.
#
# usage: tests/cli/cancel.sh BUILD_FOLDER SCRATCH_FOLDER
set -u

build=$(cd "$1" && pwd)
stskit="$build/cli/stskit"
make_examples="$build/examples/make-examples"
source "$(dirname "${BASH_SOURCE[0]}")/traced.sh"
rm -rf "$2" && mkdir -p "$2" && scratch=$(cd "$2" && pwd)
"$make_examples" "$scratch/examples" > /dev/null

count=300
failures=0
cancels=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

mkdir -p "$scratch/lib"
for wave in Piano-C3 Strings-A2 Choir-E4; do
    printf 'RIFF\024\000\000\000WAVE%s\n' "$wave" > "$scratch/lib/$wave.wav"  # a wave's header
done
sets=()
for ((i = 1; i <= count; i++)); do
    sets+=("s$i.sts")
done

# prepare FOLDER: the sets (naming waves that are there) and waves of every job.
prepare() {
    rm -rf "$1" && mkdir -p "$1"
    cp "$scratch/examples/xxxxxxxxxxxy.sts" "$1/"
    "$stskit" relink --from /samples --to "$scratch/lib" "$scratch/examples/example.sts" \
        > /dev/null
    for set in "${sets[@]}"; do
        cp "$scratch/examples/example.sts" "$1/$set"
        : > "$1/${set%.sts}.wav"
    done
}
prepare "$scratch/old"

jobs=(
    "modify --main-volume 7 --zone2-ind-out 3 ${sets[*]}"
    "relink --from $scratch/lib --to /moved ${sets[*]}"
    "create ${sets[*]//.sts/.wav}"
    "collect --into out ${sets[*]}"
)

# run_slowed FOLDER JOB: the job, each of its file opens delayed, in the background; sets `pid`
# to stskit's own process.
run_slowed() {
    (cd "$1" && exec strace -f -qq -o /dev/null -e trace=openat \
        -e inject=openat:delay_enter=4000 $stskit $2 > out.txt 2> err.txt) &
    local tracer=$!
    pid=""
    local try=0
    while [ -z "$pid" ] && [ "$try" -lt 200 ]; do
        pid=$(pgrep -P "$tracer" -x stskit)
        [ -n "$pid" ] || sleep 0.01
        try=$((try + 1))
    done
    tracer_pid=$tracer
}

# check FOLDER JOB STATUS
check() {
    local folder=$1 job=$2 status=$3
    if [ "$status" -ne 0 ] && [ "$status" -ne 130 ]; then
        fail "'${job%% *}' ended with status $status: $(cat "$folder/err.txt")"
    fi
    if [ "$status" -eq 130 ] && ! grep -q -i -E 'cancelled|interrupted' "$folder/err.txt"; then
        fail "'${job%% *}' stopped without saying so: $(cat "$folder/err.txt")"
    fi
    local changed=0 prefix=1
    for set in "${sets[@]}"; do
        if cmp -s "$folder/$set" "$scratch/new/$set"; then
            if [ "$prefix" -eq 0 ] && [[ $job == modify* ]]; then
                fail "'modify' changed $set after a set it left"
            fi
            changed=$((changed + 1))
        elif cmp -s "$folder/$set" "$scratch/old/$set"; then
            prefix=0
        else
            fail "'${job%% *}': $set is neither old nor new"
        fi
    done
    stray=$(cd "$folder" && ls -A | grep -v -E '^(s[0-9]+\.(sts|wav)|xxxxxxxxxxxy\.sts|out|out\.txt|err\.txt)$')
    [ -z "$stray" ] || fail "'${job%% *}' left $stray"
    ! grep -a -q -E "${job%% *}: [0-9]+ of" "$folder/err.txt" ||
        fail "'${job%% *}' showed a progress line off a terminal"
    if [ -d "$folder/out" ]; then
        for file in $(cd "$folder/out" && find . -type f); do
            cmp -s "$folder/out/$file" "$scratch/new/out/$file" ||
                fail "'collect': out/$file is no whole copy"
        done
        # Every collected set has its copies; no copy is there that no collected set names.
        local named="" sample
        for file in "$folder"/out/*.sts; do
            [ -e "$file" ] || continue
            for sample in $("$stskit" paths "$file" | awk '{print $NF}' | sort -u); do
                [ -f "$sample" ] || fail "'collect': $(basename "$file") names $sample, not there"
                named+="$sample"$'\n'
            done
        done
        for sample in $(find "$folder/out/samples" -type f 2> /dev/null); do
            grep -q -x -F "$sample" <<< "$named" ||
                fail "'collect' left $(basename "$sample"), which no set names"
        done
    fi
}

for job in "${jobs[@]}"; do
    # The new bytes, made in the folder of the runs: create and collect store absolute paths.
    prepare "$scratch/run"
    (cd "$scratch/run" && $stskit $job > /dev/null) || fail "'${job%% *}' fails without a cancel"
    rm -rf "$scratch/new" && cp -a "$scratch/run" "$scratch/new"
    for delay in 0.3 0.8 1.4; do
        prepare "$scratch/run"
        run_slowed "$scratch/run" "$job"
        sleep "$delay"
        [ -n "$pid" ] && kill -INT "$pid" 2> /dev/null
        wait "$tracer_pid"
        status=$?
        [ "$status" -eq 130 ] && cancels=$((cancels + 1))
        check "$scratch/run" "$job" "$status"
    done
done
[ "$cancels" -gt 0 ] || fail "no run was cancelled: the checks above saw only whole runs"

# SIGTERM (kill, a shutdown) and SIGHUP (a closed terminal) stop the batch the same way, with
# 128 and the signal as its exit status: collect leaves no copy that no set names.
for signal in TERM HUP; do
    prepare "$scratch/run"
    run_slowed "$scratch/run" "${jobs[3]}"
    sleep 0.8
    [ -n "$pid" ] && kill -"$signal" "$pid" 2> /dev/null
    wait "$tracer_pid"
    status=$?
    want=$((128 + $(kill -l "$signal")))
    [ "$status" -eq 0 ] || [ "$status" -eq "$want" ] ||
        fail "'collect' with SIG$signal ended with status $status: $(cat "$scratch/run/err.txt")"
    if [ "$status" -eq "$want" ]; then
        cancels=$((cancels + 1))
        grep -q 'interrupted' "$scratch/run/err.txt" ||
            fail "'collect' stopped by SIG$signal without saying so"
    fi
    check "$scratch/run" "${jobs[3]}" 0
done

# A dry run cancelled says it wrote nothing, and did not.
prepare "$scratch/run"
run_slowed "$scratch/run" "${jobs[0]} --dry-run"
sleep 0.8
[ -n "$pid" ] && kill -INT "$pid" 2> /dev/null
wait "$tracer_pid"
status=$?
if [ "$status" -eq 130 ]; then
    grep -q 'Nothing was written' "$scratch/run/err.txt" ||
        fail "a cancelled dry run says: $(cat "$scratch/run/err.txt")"
fi
for set in "${sets[@]}"; do
    cmp -s "$scratch/run/$set" "$scratch/old/$set" || fail "a dry run changed $set"
done

# On a terminal the batch shows one updating line once it has run for a second.
prepare "$scratch/run"
(cd "$scratch/run" && script -qec "strace -f -qq -o /dev/null -e trace=openat \
    -e inject=openat:delay_enter=4000 $stskit ${jobs[0]}" /dev/null > tty.txt 2>&1)
grep -a -q "modify: [0-9]* of $count" "$scratch/run/tty.txt" ||
    fail "no progress line on a terminal: $(head -c 300 "$scratch/run/tty.txt")"

# A Ctrl+C that stskit was started to ignore, as a script's background job or a wrapper starts
# it, is not the user's: the job runs to its end as it always did. The job is held at b.sts, which
# this script locks, while the signal is sent.
ignored="$scratch/ignored"
rm -rf "$ignored" && mkdir -p "$ignored"
for set in a b c; do
    cp "$scratch/examples/example.sts" "$ignored/$set.sts"
done
exec 9< "$ignored/b.sts"
flock -x 9
(cd "$ignored" && exec 9<&- && trap '' INT &&
    exec $stskit modify --main-volume 7 a.sts b.sts c.sts > /dev/null 2> err.txt) &
job_pid=$!
for ((try = 0; try < 300; try++)); do
    cmp -s "$ignored/a.sts" "$scratch/examples/example.sts" || break
    sleep 0.01
done
kill -INT "$job_pid"
flock -u 9
exec 9<&-
wait "$job_pid"
status=$?
[ "$status" -eq 0 ] ||
    fail "'modify' with Ctrl+C ignored ended with status $status: $(cat "$ignored/err.txt")"
! cmp -s "$ignored/c.sts" "$scratch/examples/example.sts" ||
    fail "'modify' with Ctrl+C ignored left c.sts as it was"

echo "$cancels runs cancelled, $failures failed checks"
[ "$failures" -eq 0 ]

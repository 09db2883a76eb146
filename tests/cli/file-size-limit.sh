#!/usr/bin/env bash
# A file-size limit (ulimit -f, here prlimit --fsize) smaller than what a job must write: the
# system refuses the write past it (EFBIG, "File too large") and sends SIGXFSZ. The job must not be
# killed by that signal: it fails with a message that names the file and gives the system's
# reason, every set keeps its old bytes, and nothing it began is left behind (no temporary file
# beside a set, no new set, no copied wave or set in collect's folder).
#
# usage: tests/cli/file-size-limit.sh BUILD_FOLDER SCRATCH_FOLDER
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/loopfs.sh"
build=$(cd "$1" && pwd)
stskit="$build/cli/stskit"
command -v prlimit > /dev/null || skip "prlimit (util-linux) is not installed"
rm -rf "$2" && mkdir -p "$2" && scratch=$(cd "$2" && pwd)
"$build/examples/make-examples" "$scratch/examples" > /dev/null || exit 1
mkdir -p "$scratch/lib"
for wave in Piano-C3 Strings-A2 Choir-E4; do
    { printf 'RIFF\024\000\000\000WAVE' && yes "$wave" | head -c 5000; } > "$scratch/lib/$wave.wav"
done

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# limit in bytes | the job, in a folder holding set.sts (1954 bytes, naming the waves in lib)
# and the template | what the message must name. A new set is about 600 bytes.
cases=(
    "1000|add --set set.sts /s/kick.wav|set.sts"
    "1000|relink --from $scratch/lib --to /moved set.sts|set.sts"
    "500|create set.wav|set.sts"
    "500|create new.wav|new.sts"
    "1000|collect --into out set.sts|Piano-C3|Strings-A2|Choir-E4|set.sts"
)

for row in "${cases[@]}"; do
    IFS='|' read -r limit job named <<< "$row"
    what="'$job' with a limit of $limit bytes"
    run="$scratch/run"
    rm -rf "$run" && mkdir -p "$run"
    cp "$scratch/examples/xxxxxxxxxxxy.sts" "$run/"
    cp "$scratch/examples/example.sts" "$run/set.sts"
    "$stskit" relink --from /samples --to "$scratch/lib" "$run/set.sts" > /dev/null || exit 1
    rm -rf "$scratch/old" && cp -a "$run" "$scratch/old"
    (cd "$run" && exec prlimit --fsize="$limit" $stskit $job > /dev/null 2> "$scratch/said")
    status=$?
    said=$(cat "$scratch/said")
    if [ "$status" -eq 0 ]; then
        fail "$what: succeeds"
    elif [ "$status" -ge 128 ]; then
        fail "$what: killed by signal $((status - 128)) (exit $status), saying '$said'"
    fi
    grep -q 'File too large' "$scratch/said" || fail "$what: does not say 'File too large': '$said'"
    grep -q -E "$named" "$scratch/said" || fail "$what: names no file it wrote: '$said'"
    # Every set as it was, and nothing else in the folder: no temporary file, no new set, no copy
    # (collect's empty folders may stay).
    find "$run" -mindepth 1 -type d -empty -delete
    diff -r "$scratch/old" "$run" > /dev/null ||
        fail "$what: the folder changed: $(diff -r "$scratch/old" "$run" | head -n 3)"
done

echo "$failures failed checks"
[ "$failures" -eq 0 ]

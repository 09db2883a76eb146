#!/usr/bin/env bash
# relink and collect over more sets than one chunk of the batch commit holds, traced: the batch
# flushes a few times, never once a set; and no set or copy takes its name before a flush has put
# its bytes on the disk, and the last name given is followed by a flush. So after a power cut
# each set is old or new, and a batch that says it is done is on the disk.
#
# usage: tests/cli/batch-flushes.sh BUILD_FOLDER SCRATCH_FOLDER
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" && pwd)
stskit="$build/cli/stskit"
source "$here/traced.sh"
rm -rf "$2" && mkdir -p "$2" && scratch=$(cd "$2" && pwd)
"$build/examples/make-examples" "$scratch/examples" > /dev/null || exit 1

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# 2000 sets, each naming three waves of its own under lib/N (collect copies 6000 waves).
count=2000
run="$scratch/run"
mkdir -p "$run"
sets=()
for ((i = 1; i <= count; i++)); do
    sets+=("s$i.sts")
    cp "$scratch/examples/example.sts" "$run/s$i.sts"
done
(cd "$run" && "$stskit" relink --from /samples --to "$run/lib/N" "${sets[@]}" > /dev/null) ||
    exit 1
mkdir -p "$run/lib/N"
for wave in Piano-C3 Strings-A2 Choir-E4; do
    { printf 'RIFF\024\000\000\000WAVE' && head -c 3000 /dev/zero; } > "$run/lib/N/$wave.wav"
done

# Checks one traced run: how often it flushed, and that each name given (the calls in `names`)
# comes after a flush that followed the last write before it, and is followed by one.
check() {
    local what=$1 trace=$2 names=$3 most=$4
    local flushes named
    flushes=$(grep -cE '^[0-9]+ +(syncfs|fsync|fdatasync)\(' "$trace")
    named=$(grep -cE "^[0-9]+ +($names)\(" "$trace")
    [[ $flushes -ge 1 && $flushes -le $most ]] ||
        fail "$what: $flushes flushes for $count sets (at most $most expected)"
    [[ $named -ge $count ]] || fail "$what: only $named names given for $count sets"
    # Walking the trace in order: a write since the last flush makes the next name unsafe.
    awk -v what="$what" -v names="^($names)\\\\(" '
        { sub(/^[0-9]+ +/, "") }
        /^(syncfs|fsync|fdatasync)\(/ { unflushed = 0; pending = 0; next }
        /^(pwrite64|write)\(/ && !/^write\([12],/ { unflushed = 1; next }
        $0 ~ names {
            if (unflushed) { printf "%s: a name was given before its bytes were flushed: %s\n", what, $0; bad = 1; exit }
            pending = 1
        }
        END { if (!bad && pending) { printf "%s: the last names were not flushed\n", what; bad = 1 } exit bad }
    ' "$trace" >&2 || fail "$what: the names and the flushes are out of order"
}

traced() {
    (cd "$run" && exec strace -f -qq -o "$1" \
        -e trace=syncfs,fsync,fdatasync,rename,renameat,renameat2,link,linkat,write,pwrite64 \
        "$stskit" "${@:2}" > /dev/null)
}

# The paths get longer: every set is a new file renamed over it.
traced "$scratch/relink.trace" relink --from "$run/lib/N" --to "$run/lib/N/../N" "${sets[@]}" ||
    fail "relink did not complete"
check relink "$scratch/relink.trace" "rename|renameat|renameat2" 16
[[ $("$stskit" paths "$run/s$count.sts" | grep -c '/lib/N/\.\./N/') -eq 6 ]] ||
    fail "relink did not change every path of the last set"

traced "$scratch/collect.trace" collect --into "$run/out" "${sets[@]}" ||
    fail "collect did not complete"
check collect "$scratch/collect.trace" "link|linkat|rename|renameat|renameat2" 40
[[ -f "$run/out/s$count.sts" ]] || fail "collect did not make the last set"

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "relink and collect of $count sets: flushed in chunks, every name after its bytes' flush"

#!/usr/bin/env bash
# A batch flushes twice: the new files' bytes before any takes a name, and the names after. When
# the first flush fails (strace makes syncfs answer EIO), no set changes and each says why; when
# only the second fails, after each writing job has committed: the job fails, its JSON results say
# the flush failed and give the exit status it ends with, and its message never says a set was
# left alone, or not made, when the set holds the new bytes.
#
# usage: tests/cli/flush-failure.sh BUILD_FOLDER SCRATCH_FOLDER
set -u

build=$(cd "$1" && pwd)
stskit="$build/cli/stskit"
source "$(dirname "${BASH_SOURCE[0]}")/traced.sh"
rm -rf "$2" && mkdir -p "$2" && scratch=$(cd "$2" && pwd)
"$build/examples/make-examples" "$scratch/examples" > /dev/null

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

jobs=(
    "modify --main-volume 7 set.sts"
    "add --set set.sts /s/new.wav"
    "create new.wav"
    "relink --from /samples --to /moved set.sts"
    "name set.sts"
    "collect --into out set.sts"
)

for job in "${jobs[@]}"; do
    run="$scratch/run"
    rm -rf "$run" && mkdir -p "$run"
    cp "$scratch/examples/example.sts" "$run/set.sts"
    cp "$scratch/examples/xxxxxxxxxxxy.sts" "$run/"
    name=${job%% *}
    # The first flush fails. A batch that makes new files flushes them before any takes a name,
    # so nothing is changed and each set says why; one that only changes sets in place flushes
    # once, after its writes, and then says the flush failed.
    (cd "$run" && exec strace -f -qq -o /dev/null -e trace=syncfs -e inject=syncfs:error=EIO:when=1 \
        $stskit $job --json > out.txt 2> err.txt)
    status=$?
    [ "$status" -ne 0 ] || fail "'$name' succeeds though its first flush failed"
    if grep -q '"flushed": false' "$run/out.txt"; then
        :
    else
        cmp -s "$run/set.sts" "$scratch/examples/example.sts" || fail "'$name' changed set.sts though its first flush failed"
        [ ! -e "$run/new.sts" ] || fail "'create' made new.sts though its first flush failed"
        grep -q 'could not be flushed' "$run/err.txt" || fail "'$name' does not say the flush failed: $(cat "$run/err.txt")"
    fi
    cp "$scratch/examples/example.sts" "$run/set.sts"
    rm -f "$run/new.sts"
    rm -rf "$run/out"

    # Only the second fails (a job that changes sets in place alone flushes once, as above).
    case $name in modify | name) continue ;; esac
    (cd "$run" && exec strace -f -qq -o /dev/null -e trace=syncfs -e inject=syncfs:error=EIO:when=2+ \
        $stskit $job --json > out.txt 2> err.txt)
    status=$?
    [ "$status" -ne 0 ] || fail "'$name' succeeds though its flush failed"
    grep -q "\"exit_status\": $status," "$run/out.txt" ||
        fail "'$name' ends with $status, its JSON says $(grep -o '"exit_status": [0-9]*' "$run/out.txt")"
    grep -q '"flushed": false' "$run/out.txt" ||
        fail "'$name': the JSON results do not say the flush failed"
    case $name in
        add)
            if ! cmp -s "$run/set.sts" "$scratch/examples/example.sts" &&
                grep -q -E 'left as it was|No samples were added' "$run/err.txt"; then
                fail "'add' holds the new bytes and says: $(cat "$run/err.txt")"
            fi
            ;;
        create)
            if [ -f "$run/new.sts" ] && grep -q 'No set was made' "$run/err.txt"; then
                fail "'create' made new.sts and says: $(cat "$run/err.txt")"
            fi
            ;;
    esac
done

# A set given twice: the batch commits the first change before it opens the set again, and that
# flush's failure is the batch's too.
run="$scratch/run"
rm -rf "$run" && mkdir -p "$run" && cp "$scratch/examples/example.sts" "$run/set.sts"
(cd "$run" && exec strace -f -qq -o /dev/null -e trace=syncfs -e inject=syncfs:error=EIO:when=2 \
    $stskit relink --from /samples --to /moved set.sts set.sts --json > out.txt 2> err.txt)
status=$?
[ "$status" -ne 0 ] || fail "'relink' of a set given twice succeeds though a flush failed"
grep -q '"flushed": false' "$run/out.txt" || fail "'relink' of a set given twice: the JSON does not say the flush failed"

# Valdry's batch stops at its first failure, a failed flush among them: a chunk after the one
# whose flush failed is not written. A small open-file limit makes the chunks small.
rm -rf "$run" && mkdir -p "$run"
sets=()
for i in $(seq 1 300); do
    cp "$scratch/examples/example.sts" "$run/s$i.sts"
    sets+=("s$i.sts")
done
(ulimit -n 64 && cd "$run" && exec strace -f -qq -o /dev/null -e trace=syncfs \
    -e inject=syncfs:error=EIO:when=1 $stskit modify --main-volume 7 "${sets[@]}" > out.txt 2> err.txt)
status=$?
[ "$status" -ne 0 ] || fail "'modify' of 300 sets succeeds though a flush failed"
untouched=0
for i in $(seq 1 300); do
    cmp -s "$run/s$i.sts" "$scratch/examples/example.sts" && untouched=$((untouched + 1))
done
[ "$untouched" -gt 0 ] || fail "'modify' went on writing after a failed flush: no set left as it was"

echo "$failures failed checks"
[ "$failures" -eq 0 ]

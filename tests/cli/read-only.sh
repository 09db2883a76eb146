#!/usr/bin/env bash
# A set marked read-only (mode 0444) is left untouched by every writing job, by root too, who
# could write it: the job refuses it, saying it is read-only (or, when not run as root, that it
# may not write it), and exits 1; the set keeps its bytes, its mode and its inode (no new file
# takes its place), with nothing left beside it. collect, which only reads the sets, copies it
# and leaves it as it is.
#
# usage: tests/cli/read-only.sh BUILD_FOLDER SCRATCH_FOLDER
set -u
build=$(cd "$1" && pwd)
stskit="$build/cli/stskit"
rm -rf "$2" && mkdir -p "$2" && scratch=$(cd "$2" && pwd)
"$build/examples/make-examples" "$scratch/examples" > /dev/null || exit 1
[ "$(id -u)" -eq 0 ] && echo "running as root"

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# The jobs, each run in a folder holding the read-only set.sts and the template: in place, and
# by a whole replacement.
jobs=(
    "modify --main-volume 7 set.sts"
    "modify --defaults set.sts"
    "name set.sts"
    "add --set set.sts /s/kick.wav"
    "relink --from /samples --to /moved set.sts"
    "create set.wav"
)

run="$scratch/run"
for job in "${jobs[@]}" "collect --into out set.sts"; do
    rm -rf "$run" && mkdir -p "$run"
    cp "$scratch/examples/xxxxxxxxxxxy.sts" "$run/"
    cp "$scratch/examples/example.sts" "$run/set.sts" && chmod 0444 "$run/set.sts"
    before=$(stat -c '%i %a' "$run/set.sts")
    (cd "$run" && $stskit $job > /dev/null 2> "$scratch/said")
    status=$?
    case $job in
        collect*) rm -rf "$run/out" ;;  # copying the set is what collect is for
        *)
            [ "$status" -eq 1 ] || fail "'$job' exits $status on a read-only set"
            grep -q -E 'set\.sts.*(read-only|Permission denied)' "$scratch/said" ||
                fail "'$job' does not say the set is read-only: '$(cat "$scratch/said")'"
            ;;
    esac
    cmp -s "$run/set.sts" "$scratch/examples/example.sts" || fail "'$job' wrote the read-only set"
    [ "$(stat -c '%i %a' "$run/set.sts")" = "$before" ] ||
        fail "'$job' replaced the read-only set or changed its mode:" \
            "inode and mode $(stat -c '%i %a' "$run/set.sts"), were $before"
    left=$(cd "$run" && ls -A | grep -v -x -e set.sts -e xxxxxxxxxxxy.sts)
    [ -z "$left" ] || fail "'$job' leaves $left beside the read-only set"
done

echo "$failures failed checks"
[ "$failures" -eq 0 ]

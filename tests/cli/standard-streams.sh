#!/usr/bin/env bash
# stskit's standard streams as a shell uses them: a report written to a full disk (/dev/full) is a
# failure, said on standard error, whatever the command; a set read from a pipe as `-` is the set
# the file holds.
#
# usage: tests/cli/standard-streams.sh BUILD_FOLDER SCRATCH_FOLDER
set -u
build=$1
scratch=$2
stskit=$build/cli/stskit
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

rm -rf "$scratch"
mkdir -p "$scratch"
cd "$scratch" || exit 1
"$build/examples/make-examples" . > /dev/null || { echo "FAIL: make-examples" >&2; exit 1; }

# Each command line, its output sent to a full disk: status 1, and the command names the loss.
while IFS='|' read -r name args; do
    # shellcheck disable=SC2086
    "$stskit" $args > /dev/full 2> said
    status=$?
    [ "$status" -eq 1 ] || fail "'stskit $args > /dev/full' ends with $status, not 1"
    grep -q -x "stskit$name: could not write to standard output: No space left on device" said ||
        fail "'stskit $args > /dev/full' says: '$(cat said)'"
done << 'LINES'
 info|info example.sts
 info|info --json example.sts
 paths|paths --json example.sts
 paths|paths example.sts
 check|check --portable --json example.sts
 name|name --dry-run example.sts
 help|help info
|--help
|--version
LINES

# `-` from a pipe: what the file shows, under the name "-".
"$stskit" info --json example.sts | sed 's/"path": "example.sts"/"path": "-"/' > from-file.json
cat example.sts | "$stskit" info --json - > from-pipe.json || fail "info - from a pipe failed"
cmp -s from-file.json from-pipe.json || fail "info - from a pipe differs from the file's report"
cat example.sts | "$stskit" paths - > /dev/null || fail "paths - from a pipe failed"

if [ "$failed" -ne 0 ]; then
    exit 1
fi
echo "standard streams: all good"

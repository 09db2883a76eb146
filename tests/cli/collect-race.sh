#!/usr/bin/env bash
# A file that takes the copied set's name while collect is still copying the waves is never
# replaced: collect says the set already exists and takes back the waves it copied for it.
# strace holds collect for a while just before it links the copy in, which gives the race a
# fixed order.
#
# usage: tests/cli/collect-race.sh BUILD_FOLDER SCRATCH_FOLDER
set -u

build=$(cd "$1" && pwd)
stskit="$build/cli/stskit"
if ! command -v strace > /dev/null; then
    echo "strace is not installed; scripts/setup.sh installs it" >&2
    exit 1
fi
# LeakSanitizer cannot run under ptrace: in a sanitizer build it would fail every traced run.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
rm -rf "$2" && mkdir -p "$2/lib" "$2/out" && scratch=$(cd "$2" && pwd)
"$build/examples/make-examples" "$scratch/examples" > /dev/null
for wave in Piano-C3 Strings-A2 Choir-E4; do
    head -c 100000 /dev/zero > "$scratch/lib/$wave.wav"
done
cp "$scratch/examples/example.sts" "$scratch/set.sts"
"$stskit" relink --from /samples --to "$scratch/lib" "$scratch/set.sts" > /dev/null || exit 1

# The waves are copied with link(); linkat is the copied set's own link.
strace -f -qq -o /dev/null -e inject=linkat:delay_enter=3000000 \
    "$stskit" collect --into "$scratch/out" "$scratch/set.sts" > "$scratch/said" 2>&1 &
collect=$!
for ((i = 0; i < 300; i++)); do
    [ -e "$scratch/out/samples/Choir-E4.wav" ] && break
    sleep 0.01
done
echo "the user's own file" > "$scratch/out/set.sts"
wait $collect
status=$?

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
[ "$status" -ne 0 ] || fail "collect exits 0 although it made no copy of the set"
grep -q "already exists" "$scratch/said" || fail "collect does not say the set exists: $(cat "$scratch/said")"
[ "$(cat "$scratch/out/set.sts")" = "the user's own file" ] || fail "the file that took the name was replaced"
left=$(ls -A "$scratch/out/samples")
[ -z "$left" ] || fail "the waves copied for the set were left: $left"
[ "$failures" -eq 0 ] && echo "collect left the file that took its name alone"
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# collect places each copy only where nothing has its name: a file that takes the copied set's
# name while the waves are being copied is never replaced; collect says the set already exists
# and takes back the waves it copied for it. strace holds collect for a while just before it
# places the set, which gives the race a fixed order. Given a preload library that makes folders
# look like FAT's (no nameless files, no hard links), the same runs again with it.
#
# usage: tests/cli/collect-race.sh BUILD_FOLDER SCRATCH_FOLDER [PRELOAD_LIBRARY]
set -u

build=$(cd "$1" && pwd)
stskit="$build/cli/stskit"
preload=${3:+$(cd "$(dirname "$3")" && pwd)/$(basename "$3")}
source "$(dirname "${BASH_SOURCE[0]}")/traced.sh"
rm -rf "$2" && mkdir -p "$2/lib" && scratch=$(cd "$2" && pwd)
"$build/examples/make-examples" "$scratch/examples" > /dev/null
for wave in Piano-C3 Strings-A2 Choir-E4; do
    # A RIFF/WAVE header, then silence: collect copies only wave files.
    { printf 'RIFF\224\206\001\000WAVE' && head -c 99988 /dev/zero; } > "$scratch/lib/$wave.wav"
done
cp "$scratch/examples/example.sts" "$scratch/set.sts"
"$stskit" relink --from /samples --to "$scratch/lib" "$scratch/set.sts" > /dev/null || exit 1

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# run_collect WHAT PRELOAD PLACING: collect into a new folder, whole; then again into a new
# folder where a file takes the set's name just before PLACING, the system call that gives the
# copied set its name. The three waves come first; every such call from the fourth on is held,
# so the set's is held too where a wave took two (the first link of a process may be refused
# and made again another way).
run_collect() {
    local what=$1 library=$2 placing=$3
    local out="$scratch/out-$what" env=()
    [ -n "$library" ] && env=(env "LD_PRELOAD=$library")
    rm -rf "$out" "$out-race" && mkdir -p "$out" "$out-race"

    "${env[@]}" "$stskit" collect --into "$out" "$scratch/set.sts" > /dev/null ||
        fail "$what: collect fails"
    for wave in Piano-C3 Strings-A2 Choir-E4; do
        cmp -s "$out/samples/$wave.wav" "$scratch/lib/$wave.wav" ||
            fail "$what: $wave.wav is not copied whole"
    done
    "$stskit" paths "$out/set.sts" | grep -q "found    $out/samples/Piano-C3.wav" ||
        fail "$what: the copied set does not name its copied waves"
    [ "$(ls -A "$out" "$out/samples" | grep -c stskit)" -eq 0 ] ||
        fail "$what: collect leaves files of its own: $(ls -A "$out" "$out/samples")"

    strace -f -qq -o /dev/null -E "LD_PRELOAD=$library" \
        -e "inject=$placing:delay_enter=3000000:when=4+" \
        "$stskit" collect --into "$out-race" "$scratch/set.sts" > "$scratch/said" 2>&1 &
    local collect=$!
    for ((i = 0; i < 300; i++)); do
        [ -e "$out-race/samples/Choir-E4.wav" ] && break
        sleep 0.01
    done
    echo "the user's own file" > "$out-race/set.sts"
    wait $collect
    local status=$?
    [ "$status" -ne 0 ] || fail "$what: collect exits 0 although it made no copy of the set"
    grep -q "already exists" "$scratch/said" ||
        fail "$what: collect does not say the set exists: $(cat "$scratch/said")"
    [ "$(cat "$out-race/set.sts")" = "the user's own file" ] ||
        fail "$what: the file that took the name was replaced"
    local left
    left=$(ls -A "$out-race/samples")
    [ -z "$left" ] || fail "$what: the waves copied for the set were left: $left"
}

run_collect plain "" linkat
if [ -n "$preload" ]; then
    run_collect fat-like "$preload" renameat2
fi
[ "$failures" -eq 0 ] && echo "collect placed every copy whole and left the file that took its name alone"
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# A real wave file given where a set belongs: a 44-byte RIFF/WAVE header and one second of a
# 440 Hz tone in 16-bit stereo, made here. Its header happens to give it a keygroup count
# (byte 42, in the data chunk's size), and its samples hold whatever bytes they hold. Every job
# that writes a set refuses it, saying it is not a sample set, and leaves it byte for byte as it
# was; `stskit info`, `paths` and `check` say the same and exit 1, and collect copies nothing.
# (What they say may be on either output.)
#
# usage: tests/cli/not-a-set.sh BUILD_FOLDER SCRATCH_FOLDER
set -u
source "$(dirname "${BASH_SOURCE[0]}")/loopfs.sh"
build=$(cd "$1" && pwd)
stskit="$build/cli/stskit"
rm -rf "$2" && mkdir -p "$2" && scratch=$(cd "$2" && pwd)
command -v perl > /dev/null || skip "perl is not installed: it writes the wave file"

# tone.wav: RIFF header (chunk sizes little-endian), fmt chunk for PCM, 2 channels, 44100 Hz,
# 16 bits, then the data chunk.
perl -e '
    my ($rate, $channels, $bits) = (44100, 2, 16);
    my $block = $channels * $bits / 8;
    my $size = $rate * $block;
    print pack("a4 V a4", "RIFF", 36 + $size, "WAVE");
    print pack("a4 V v v V V v v", "fmt ", 16, 1, $channels, $rate, $rate * $block, $block, $bits);
    print pack("a4 V", "data", $size);
    for my $i (0 .. $rate - 1) {
        my $v = int(12000 * sin(2 * 3.14159265358979 * 440 * $i / $rate));
        print pack("s< s<", $v, $v);
    }' > "$scratch/tone.wav" || exit 1
[ "$(stat -c %s "$scratch/tone.wav")" -eq $((44 + 44100 * 4)) ] || exit 1

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

jobs=(
    "modify --main-volume 7 tone.wav"
    "modify --defaults tone.wav"
    "name tone.wav"
    "add --set tone.wav /s/kick.wav"
    "relink --from /samples --to /moved tone.wav"
    "info tone.wav"
    "paths tone.wav"
    "check tone.wav"
    "collect --into out tone.wav"
)
run="$scratch/run"
for job in "${jobs[@]}"; do
    rm -rf "$run" && mkdir -p "$run" && cp "$scratch/tone.wav" "$run/"
    (cd "$run" && $stskit $job > "$scratch/said" 2>&1)
    status=$?
    [ "$status" -eq 1 ] || fail "'$job' exits $status"
    grep -q 'tone\.wav' "$scratch/said" && grep -q -i 'not a sample set' "$scratch/said" ||
        fail "'$job' does not say tone.wav is not a sample set: '$(head -c 300 "$scratch/said")'"
    cmp -s "$run/tone.wav" "$scratch/tone.wav" || fail "'$job' changed tone.wav"
    [ "$(ls -A "$run")" = tone.wav ] || fail "'$job' leaves $(ls -A "$run" | grep -v -x tone.wav)"
done

echo "$failures failed checks"
[ "$failures" -eq 0 ]

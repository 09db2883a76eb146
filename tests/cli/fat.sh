#!/usr/bin/env bash
# The writing jobs on a file system without hard links, renames that refuse to replace, or modes:
# exFAT through FUSE (exfat-fuse), as FAT is too. create makes its sets, collect makes every copy
# and set, relink changes the sets' length, and a set given by another spelling of its name keeps
# the name its folder stores.
#
# usage: tests/cli/fat.sh BUILD_FOLDER SCRATCH_FOLDER
set -u
source "$(dirname "${BASH_SOURCE[0]}")/loopfs.sh"
loopfs_enter "$@"
build=$(cd "$1" && pwd)
stskit="$build/cli/stskit"
rm -rf "$2" && mkdir -p "$2" && scratch=$(cd "$2" && pwd)
command -v mount.exfat-fuse > /dev/null || skip "exfat-fuse is not installed"
command -v mkfs.exfat > /dev/null || skip "exfatprogs is not installed"
[ -e /dev/fuse ] || skip "no /dev/fuse here"
"$build/examples/make-examples" "$scratch/examples" > /dev/null || exit 1

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

mnt="$scratch/mnt"
loop=
cleanup() {
    mountpoint -q "$mnt" && { fusermount -u "$mnt" 2> /dev/null || umount -l "$mnt"; }
    [ -n "$loop" ] && losetup -d "$loop" 2> /dev/null
    rm -f "$scratch/exfat.img"
}
trap cleanup EXIT
mkdir -p "$mnt"

# --- exFAT through FUSE: neither hard links nor renames that refuse to replace ----------------
truncate -s 64M "$scratch/exfat.img" && mkfs.exfat "$scratch/exfat.img" > /dev/null || exit 1
loop=$(losetup -f --show "$scratch/exfat.img") || skip "no loop device here"
mount.exfat-fuse "$loop" "$mnt" > /dev/null 2>&1 || skip "exfat-fuse cannot mount here"
# --- create, collect and relink, every new file named through the last resort ----------------
mkdir -p "$mnt/lib"
cp "$scratch/examples/xxxxxxxxxxxy.sts" "$mnt/lib/"
waves=()
for i in $(seq 1 20); do
    printf 'RIFF\024\000\000\000WAVEwave %s\n' "$i" > "$mnt/lib/w$i.wav"
    waves+=("$mnt/lib/w$i.wav")
done
(cd "$mnt/lib" && "$stskit" create "${waves[@]}") > "$scratch/said" 2>&1 ||
    fail "create on exFAT: $(cat "$scratch/said")"
made=$(ls "$mnt/lib" | grep -c '^w[0-9]*\.sts$')
[ "$made" -eq 20 ] || fail "create on exFAT made $made of 20 sets"
"$stskit" collect --into "$mnt/out" "$mnt"/lib/w*.sts > "$scratch/said" 2>&1 ||
    fail "collect on exFAT: $(head -c 300 "$scratch/said")"
collected=$(ls "$mnt/out" 2> /dev/null | grep -c '\.sts$')
[ "$collected" -eq 20 ] || fail "collect on exFAT made $collected of 20 sets"
for i in $(seq 1 20); do
    cmp -s "$mnt/lib/w$i.wav" "$mnt/out/samples/w$i.wav" || fail "collect on exFAT: no whole copy of w$i.wav"
done
before=$(stat -c %s "$mnt/lib/w1.sts")
"$stskit" relink --from "$mnt/lib" --to "$mnt/library" "$mnt"/lib/w*.sts > "$scratch/said" 2>&1 ||
    fail "relink on exFAT: $(cat "$scratch/said")"
[ "$(stat -c %s "$mnt/lib/w1.sts")" -gt "$before" ] || fail "relink on exFAT did not lengthen w1.sts"
stray=$(ls -A "$mnt/lib" "$mnt/out" "$mnt/out/samples" | grep -c '^\.stskit-')
[ "$stray" -eq 0 ] || fail "$stray temporary files left on exFAT"

# --- a set given as MONO.STS, stored as Mono.sts ------------------------------------------------
cp "$scratch/examples/example.sts" "$mnt/Mono.sts"
(cd "$mnt" && "$stskit" add --set MONO.STS /s/snare.wav) > "$scratch/said" 2>&1 ||
    fail "add on exFAT: $(cat "$scratch/said")"
name=$(ls "$mnt" | grep -i -x 'mono\.sts')
[ "$name" = Mono.sts ] || fail "exFAT: the set's name became $name"
cmp -s "$mnt/Mono.sts" "$scratch/examples/example.sts" && fail "exFAT: the set did not change"

echo "$failures failed checks"
[ "$failures" -eq 0 ]

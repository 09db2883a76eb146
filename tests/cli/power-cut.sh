#!/usr/bin/env bash
# A power cut while each writing job runs over 50 sets, on XFS and on ext4 mounted without its
# rename heuristic (noauto_da_alloc), neither of which puts a file's data on the disk just because
# the file is renamed or linked. The job is killed at its flush or at one of its renames or links;
# another file is then flushed, which puts every name made so far on the disk, and the file system
# is shut down, which drops everything else not on the disk yet. Mounted again, every set holds
# its old bytes or its new bytes and none is empty, every copy collect made is whole or absent, and
# a job that reported success (then cut without any other flush) left all it wrote on the disk.
#
# Needs root (a loop device, mount, and xfs_io's shutdown).
# usage: tests/cli/power-cut.sh BUILD_FOLDER SCRATCH_FOLDER
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/loopfs.sh"
loopfs_enter "$@"

build=$(cd "$1" && pwd)
stskit="$build/cli/stskit"
source "$here/traced.sh"
command -v xfs_io > /dev/null || skip "xfs_io is not installed (xfsprogs): it makes the power cut"
rm -rf "$2" && mkdir -p "$2" && scratch=$(cd "$2" && pwd)
"$build/examples/make-examples" "$scratch/examples" > /dev/null || exit 1
loopfs_make
mnt="$loopfs_dir/mnt"
run="$mnt/run"  # where every job runs: the stored paths are the same in every run

count=50
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# The sets as every job finds them, in $scratch/base: s1.sts to s50.sts, each with a name of its
# own and naming three waves of its own (under run/lib), and the template.
sets=() waves=() news=()
rm -rf "$scratch/base" && mkdir -p "$scratch/base"
cp "$scratch/examples/xxxxxxxxxxxy.sts" "$scratch/base/"
for ((i = 1; i <= count; i++)); do
    sets+=("s$i.sts") waves+=("s$i.wav") news+=("n$i.wav")
    cp "$scratch/examples/example.sts" "$scratch/base/s$i.sts"
    mkdir -p "$scratch/base/lib/s$i"
    for wave in Piano-C3 Strings-A2 Choir-E4; do
        { printf 'RIFF\024\000\000\000WAVE' && yes "s$i $wave" | head -c 3000; } > "$scratch/base/lib/s$i/$wave.wav"
    done
done
(cd "$scratch/base" && "$stskit" name "${sets[@]}" > /dev/null) || exit 1
for set in "${sets[@]}"; do
    "$stskit" relink --from /samples --to "$run/lib/${set%.sts}" "$scratch/base/$set" \
        > /dev/null || exit 1
done

names="-e inject=rename,renameat,renameat2,linkat:signal=KILL:when"
flush="-e inject=syncfs:signal=KILL:when=1"
# label | the job | where to stop it: "flush", "nameK" (the K-th rename or link), "done" (not
# stopped; the cut comes with no other flush).
jobs=(
    "modify in place|modify --main-volume 7 ${sets[*]}|flush done"
    "add (longer)|add --set s1.sts /s/kick.wav /s/snare.wav|flush name1 done"
    "relink (longer)|relink --from $run/lib --to /moved ${sets[*]}|flush name26 done"
    "create over sets|create ${waves[*]}|flush name26 done"
    "create new sets|create ${news[*]}|flush name26 done"
    "collect|collect --into out ${sets[*]}|flush name26 done"
)

# The new bytes: each job run once without faults, at the same paths before the file system is
# mounted there.
mkdir -p "$mnt"
for ((j = 0; j < ${#jobs[@]}; j++)); do
    IFS='|' read -r label job stops <<< "${jobs[j]}"
    rm -rf "$run" && cp -a "$scratch/base" "$run"
    (cd "$run" && $stskit $job > /dev/null) || fail "'$label' fails without faults"
    rm -rf "$scratch/new$j" && cp -a "$run" "$scratch/new$j"
done
rm -rf "$run"

# check FS LABEL STOP STATUS NEW: every set and every collected copy after the cut.
check() {
    local fs=$1 label=$2 stop=$3 status=$4 new=$5
    local what="$fs, '$label', $stop (exit $status)"
    local file empty=0 torn=0 lost=0 stale=0 old_count=0 new_count=0 total=0
    for file in "${sets[@]}" "${news[@]/%.wav/.sts}"; do
        # Only the sets the job writes: the others stay as they are on the disk.
        if [ -e "$scratch/base/$file" ] && cmp -s "$scratch/base/$file" "$new/$file"; then
            continue
        fi
        if [ ! -e "$run/$file" ]; then
            # A set that was there is gone; a new one is missing though the job said done.
            if [ -e "$scratch/base/$file" ] ||
                { [ "$status" -eq 0 ] && [ -e "$new/$file" ]; }; then
                lost=$((lost + 1))
            fi
            continue
        fi
        total=$((total + 1))
        if [ ! -s "$run/$file" ]; then
            empty=$((empty + 1))
        elif cmp -s "$run/$file" "$new/$file"; then
            new_count=$((new_count + 1))
        elif cmp -s "$run/$file" "$scratch/base/$file"; then
            old_count=$((old_count + 1))
        else
            torn=$((torn + 1))
        fi
    done
    if [ "$status" -eq 0 ] && [ ! "$new_count" -eq "$total" ]; then
        stale=$((total - new_count - empty - torn))
    fi
    [ "$empty" -eq 0 ] || fail "$what: $empty of $total sets empty after the cut"
    [ "$torn" -eq 0 ] ||
        fail "$what: $torn of $total sets hold neither their old nor their new bytes"
    [ "$lost" -eq 0 ] || fail "$what: $lost sets gone after the cut"
    [ "$stale" -eq 0 ] ||
        fail "$what: $stale of $total sets hold their old bytes though the job said done"
    # What collect made: each copy, wave or set, whole or not there; all of it after success.
    if [ -d "$new/out" ]; then
        local copies=0 bad=0 missing=0
        if [ -d "$run/out" ]; then
            while IFS= read -r file; do
                copies=$((copies + 1))
                [ -s "$run/out/$file" ] && cmp -s "$run/out/$file" "$new/out/$file" ||
                    bad=$((bad + 1))
            done < <(cd "$run/out" && find . -type f)
        fi
        if [ "$status" -eq 0 ]; then
            missing=$(cd "$new/out" && find . -type f | while IFS= read -r file; do
                [ -e "$run/out/$file" ] || echo "$file"
            done | wc -l)
        fi
        [ "$bad" -eq 0 ] ||
            fail "$what: $bad of $copies collected files empty or not their source's bytes"
        [ "$missing" -eq 0 ] || fail "$what: $missing collected files missing after success"
        echo "$what: $copies collected files, $bad of them empty or not whole"
    else
        echo "$what: $new_count new, $old_count old, $empty empty, $torn torn of $total sets"
    fi
}

for fs in xfs ext4; do
    options=
    [ "$fs" = ext4 ] && options=noauto_da_alloc
    loopfs_mount "$fs" "$mnt" "$options"
    for ((j = 0; j < ${#jobs[@]}; j++)); do
        IFS='|' read -r label job stops <<< "${jobs[j]}"
        for stop in $stops; do
            rm -rf "$run" && cp -a "$scratch/base" "$run" && sync -f "$run" || exit 1
            case $stop in
                flush) inject=$flush ;;
                name*) inject="$names=${stop#name}" ;;
                done) inject= ;;
            esac
            (cd "$run" && exec 2> /dev/null &&
                strace -f -qq -o /dev/null $inject $stskit $job > /dev/null 2>&1)
            status=$?
            if [ "$status" -ne 0 ] && [ "$status" -ne 137 ]; then
                fail "$fs, '$label', $stop: exits $status"
            fi
            if [ "$stop" = done ]; then
                [ "$status" -eq 0 ] || fail "$fs, '$label' fails without faults"
                loopfs_cut || exit 1
            else
                loopfs_cut flush || exit 1
            fi
            check "$fs" "$label" "$stop" "$status" "$scratch/new$j"
        done
    done
    umount "$mnt" || exit 1
done

echo "$failures failed checks"
[ "$failures" -eq 0 ]

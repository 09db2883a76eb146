#!/usr/bin/env bash
# A set replaced whole keeps what the user gave the file besides its bytes: its ACL entries, with
# its mask as it was (a group entry r-- under a mask rw- stays r--), its user extended attributes
# and its file flags (chattr +d). A set without an ACL in a folder with a default ACL stays
# without one. As root this runs on XFS and on ext4 of its own (a loop device); otherwise on the
# scratch folder's file system. Each attribute is skipped where the file system lacks it.
#
# usage: tests/cli/identity.sh BUILD_FOLDER SCRATCH_FOLDER
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/loopfs.sh"
loop=no
if [ "$(id -u)" -eq 0 ] && command -v unshare > /dev/null &&
    unshare --mount --propagation private true 2> /dev/null; then
    loopfs_enter "$@"
    loop=yes
fi

build=$(cd "$1" && pwd)
stskit="$build/cli/stskit"
rm -rf "$2" && mkdir -p "$2" && scratch=$(cd "$2" && pwd)
"$build/examples/make-examples" "$scratch/examples" > /dev/null || exit 1

failures=0 ran=no
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# The jobs, each of which replaces the set whole.
jobs=(
    "add --set set.sts /s/kick.wav"
    "relink --from /samples --to /moved set.sts"
    "create --template $scratch/examples set.wav"
)

acl_of() { getfacl --omit-header --absolute-names "$1" 2> /dev/null; }
xattrs_of() { getfattr --absolute-names -d -m '^user\.' "$1" 2> /dev/null | grep -v '^# file'; }
flags_of() { lsattr -d "$1" 2> /dev/null | cut -d' ' -f1; }

# What PLACE's file system keeps: sets acl, xattr and flags to yes or no.
probe() {
    local probe="$1/probe"
    : > "$probe"
    acl=no xattr=no flags=no
    command -v setfacl > /dev/null && setfacl -m u:nobody:r "$probe" 2> /dev/null && acl=yes
    command -v setfattr > /dev/null && setfattr -n user.probe -v 1 "$probe" 2> /dev/null &&
        xattr=yes
    command -v chattr > /dev/null && chattr +d "$probe" 2> /dev/null && flags=yes
    chattr -d "$probe" 2> /dev/null
    rm -f "$probe"
}

# compare WHAT KIND BEFORE AFTER
compare() {
    [ "$3" = "$4" ] || fail "$1: $2 before: '$(echo $3)', after: '$(echo $4)'"
}

# run_place FS PLACE: every job over a set with all the file system keeps, in PLACE.
run_place() {
    local fs=$1 place=$2 job
    probe "$place"
    echo "$fs: ACLs $acl, user extended attributes $xattr, chattr +d $flags"
    [ "$acl$xattr$flags" = nonono ] && return
    ran=yes
    for job in "${jobs[@]}"; do
        local what="$fs, '$job'" case="$place/case"
        rm -rf "$case" && mkdir "$case"
        cp "$scratch/examples/example.sts" "$case/set.sts" && chmod 0644 "$case/set.sts"
        if [ "$acl" = yes ]; then
            # nobody may write, the owning group only read: the mask is rw-, the group r--.
            setfacl -m u:nobody:rw,g::r "$case/set.sts" || exit 1
        fi
        if [ "$xattr" = yes ]; then
            setfattr -n user.x -v 1 "$case/set.sts" &&
                setfattr -n user.origin -v "the user's own" "$case/set.sts" || exit 1
        fi
        [ "$flags" = yes ] && { chattr +d "$case/set.sts" || exit 1; }
        local acl_before xattrs_before flags_before
        acl_before=$(acl_of "$case/set.sts") xattrs_before=$(xattrs_of "$case/set.sts")
        flags_before=$(flags_of "$case/set.sts")
        cp "$case/set.sts" "$case/old"
        (cd "$case" && $stskit $job > /dev/null 2> "$case/said") ||
            { fail "$what: exits $?: $(cat "$case/said")"; continue; }
        cmp -s "$case/set.sts" "$case/old" && fail "$what: the set was not changed"
        [ "$acl" = yes ] && compare "$what" ACL "$acl_before" "$(acl_of "$case/set.sts")"
        [ "$xattr" = yes ] &&
            compare "$what" "user attributes" "$xattrs_before" "$(xattrs_of "$case/set.sts")"
        [ "$flags" = yes ] &&
            compare "$what" "file flags" "$flags_before" "$(flags_of "$case/set.sts")"
    done
    # A folder whose default ACL gives new files an entry: the set had none, and has none after.
    if [ "$acl" = yes ]; then
        local what="$fs, '${jobs[0]}' in a folder with a default ACL" case="$place/case"
        rm -rf "$case" && mkdir "$case"
        setfacl -d -m u:nobody:rwx "$case" || exit 1
        cp "$scratch/examples/example.sts" "$case/set.sts" && setfacl -b "$case/set.sts" &&
            chmod 0644 "$case/set.sts" || exit 1
        local acl_before
        acl_before=$(acl_of "$case/set.sts")
        (cd "$case" && $stskit ${jobs[0]} > /dev/null 2> "$case/said") ||
            fail "$what: exits $?: $(cat "$case/said")"
        compare "$what" ACL "$acl_before" "$(acl_of "$case/set.sts")"
    fi
    rm -rf "$place/case"
}

if [ "$loop" = yes ]; then
    loopfs_make
    for fs in xfs ext4; do
        if loopfs_try_mount "$fs" "$loopfs_dir/mnt"; then
            run_place "$fs" "$loopfs_dir/mnt"
            umount "$loopfs_dir/mnt" || exit 1
        else
            echo "$fs: $loopfs_failed" >&2
        fi
    done
fi
if [ "$ran" = no ]; then
    mkdir -p "$scratch/place"
    run_place "the scratch folder ($(stat -f -c %T "$scratch"))" "$scratch/place"
fi
if [ "$ran" = no ]; then
    skip "no file system here keeps ACLs, user extended attributes or file flags" \
        "(as root it makes XFS and ext4 of its own)"
fi
echo "$failures failed checks"
[ "$failures" -eq 0 ]

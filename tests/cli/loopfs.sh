# Sourced by the shell tests that need a file system of their own (XFS or ext4 on a loop
# device), and by those that only skip where they cannot run. A script makes one image, in a
# temporary folder of its own, and mounts it in a mount namespace of its own with a loop device
# that is let go at the unmount, so that neither a mount nor a loop device outlives the script,
# however it ends (a failure, a skip, a kill).
#
#   skip REASON...            ends the script as skipped (ctest's SKIP_RETURN_CODE, 77)
#   loopfs_enter ARGS...      first of all: needs root; runs the script again, with ARGS, in a
#                             mount namespace of its own
#   loopfs_make               the image and its folder ($loopfs_dir), removed at the exit
#   loopfs_mount TYPE MOUNTPOINT [OPTIONS]
#                             makes a new TYPE file system (xfs or ext4) on the image and
#                             mounts it; skips where the system cannot
#   loopfs_try_mount TYPE MOUNTPOINT [OPTIONS]
#                             the same, but answers 1 where the system cannot (with the reason
#                             in $loopfs_failed)
#   loopfs_cut [flush]        a power cut: shuts the file system down, which drops whatever is
#                             not on the disk yet, and mounts it again. With `flush`, another
#                             file is flushed first, which puts on the disk every name made so far
#                             (the log of both file systems is written in order), but not the
#                             data of other files.

skip() {
    echo "SKIPPED: $*" >&2
    exit 77
}

loopfs_enter() {
    if [ -n "${STSKIT_LOOPFS_NAMESPACE:-}" ]; then
        return
    fi
    [ "$(id -u)" -eq 0 ] || skip "needs root: it mounts a file system of its own on a loop device"
    command -v unshare > /dev/null || skip "unshare (util-linux) is not installed"
    unshare --mount --propagation private true 2> /dev/null ||
        skip "needs root: no mount namespace can be made here"
    STSKIT_LOOPFS_NAMESPACE=1 exec unshare --mount --propagation private \
        bash "$0" "$@"
}

loopfs_dir=
loopfs_mountpoint=
loopfs_type=
loopfs_options=

loopfs_cleanup() {
    if [ -n "$loopfs_mountpoint" ] && mountpoint -q "$loopfs_mountpoint"; then
        umount "$loopfs_mountpoint" 2> /dev/null || umount -l "$loopfs_mountpoint"
    fi
    [ -n "$loopfs_dir" ] && rm -rf "$loopfs_dir"
}

loopfs_make() {
    loopfs_dir=$(mktemp -d "${TMPDIR:-/tmp}/stskit-loopfs.XXXXXX") || exit 1
    trap loopfs_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'exit 129' HUP
    # Sparse: only what the tests write takes room. XFS needs at least 300 MB.
    truncate -s 320M "$loopfs_dir/image" || exit 1
}

loopfs_try_mount() {
    loopfs_type=$1 loopfs_mountpoint=$2 loopfs_options=${3:-} loopfs_failed=
    local make
    case $loopfs_type in
        xfs) make=(mkfs.xfs -q -f) ;;
        ext4) make=(mkfs.ext4 -q -F) ;;
    esac
    if ! command -v "${make[0]}" > /dev/null; then
        loopfs_failed="${make[0]} is not installed (xfsprogs, e2fsprogs)"
        return 1
    fi
    if ! "${make[@]}" "$loopfs_dir/image" > /dev/null; then
        loopfs_failed="${make[0]} fails"
        return 1
    fi
    mkdir -p "$loopfs_mountpoint"
    if ! mount -t "$loopfs_type" -o "loop${loopfs_options:+,$loopfs_options}" \
        "$loopfs_dir/image" "$loopfs_mountpoint" 2> /dev/null; then
        loopfs_failed="cannot mount $loopfs_type on a loop device here (no loop devices?)"
        return 1
    fi
}

loopfs_mount() {
    loopfs_try_mount "$@" || skip "$loopfs_failed"
}

loopfs_cut() {
    if [ "${1:-}" = flush ]; then
        dd if=/dev/zero of="$loopfs_mountpoint/.flushed-$RANDOM" bs=4096 count=1 conv=fsync \
            status=none || return 1
    fi
    xfs_io -x -c shutdown "$loopfs_mountpoint" || return 1
    umount "$loopfs_mountpoint" || return 1
    mount -t "$loopfs_type" -o "loop${loopfs_options:+,$loopfs_options}" "$loopfs_dir/image" \
        "$loopfs_mountpoint"
}

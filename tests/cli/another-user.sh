#!/usr/bin/env bash
# Another user's files beside a set, in a shared folder with the sticky bit (mode 1777, as /tmp):
# user A's set, and files user B made there before A's job under every name the job uses beside
# the set (the name a replaced set is written under, names starting .stskit-, and whatever names a
# run of the job itself is seen to use). B's file is world-writable and B holds it open and
# locked; or it is a symbolic link to another file of A's. A's job that replaces the set whole must
# succeed, the set must be A's with its mode and hold the new bytes, B's files must stay as they
# were (B's, same bytes, same link), A's other file untouched, and what B then writes through its
# descriptor must not reach the set.
#
# Needs root, to run as two users (daemon as A, nobody as B).
# usage: tests/cli/another-user.sh BUILD_FOLDER SCRATCH_FOLDER
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/loopfs.sh"
build=$(cd "$1" && pwd)
stskit="$build/cli/stskit"
source "$here/traced.sh"

[ "$(id -u)" -eq 0 ] || skip "needs root: it runs the jobs as two other users"
command -v setpriv > /dev/null || skip "setpriv (util-linux) is not installed"
command -v flock > /dev/null || skip "flock (util-linux) is not installed"
a_user=daemon b_user=nobody
a_uid=$(id -u "$a_user" 2> /dev/null) && b_uid=$(id -u "$b_user" 2> /dev/null) ||
    skip "needs the users $a_user and $b_user"
a_gid=$(id -g "$a_user") b_gid=$(id -g "$b_user")
as_a() { setpriv --reuid="$a_uid" --regid="$a_gid" --clear-groups "$@"; }
as_b() { setpriv --reuid="$b_uid" --regid="$b_gid" --clear-groups "$@"; }

rm -rf "$2" && mkdir -p "$2" && scratch=$(cd "$2" && pwd)
"$build/examples/make-examples" "$scratch/examples" > /dev/null || exit 1
# Both users must reach the shared folder and stskit, which the build folder may close to them:
# they live in a temporary folder of their own.
work=$(mktemp -d "${TMPDIR:-/tmp}/stskit-users.XXXXXX") || exit 1
holder=
cleanup() {
    [ -n "$holder" ] && kill "$holder" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
chmod 0755 "$work"
cp "$stskit" "$work/stskit" && stskit="$work/stskit"
cp "$scratch/examples/xxxxxxxxxxxy.sts" "$work/" && chmod 0644 "$work/xxxxxxxxxxxy.sts"
shared="$work/shared"
as_a "$stskit" --version > /dev/null 2>&1 ||
    skip "user $a_user cannot run stskit in $work (a folder on its way is closed to other users)"

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# fresh: the shared folder, holding only A's set (mode 0640) and another file of A's (0600).
fresh() {
    rm -rf "$shared" && mkdir -m 1777 "$shared"
    as_a cp "$scratch/examples/example.sts" "$shared/set.sts" && as_a chmod 0640 "$shared/set.sts"
    as_a sh -c 'echo "A private" > "$1" && chmod 0600 "$1"' _ "$shared/notes"
}

# The jobs, run by A in the shared folder: each replaces the set whole.
jobs=(
    "add --set set.sts /s/kick.wav"
    "relink --from /samples --to /moved set.sts"
    "create --template $work/xxxxxxxxxxxy.sts set.wav"
)
planted_kinds=(file link)

for job in "${jobs[@]}"; do
    # A's job on its own: the new bytes, and the names it uses in the folder.
    fresh
    if ! (cd "$shared" && strace -f -qq -o "$work/trace" -e trace=%file \
        setpriv --reuid="$a_uid" --regid="$a_gid" --clear-groups $stskit $job) \
        > /dev/null 2> "$work/said"; then
        fail "'$job' fails on its own: $(cat "$work/said")"
        continue
    fi
    cp "$shared/set.sts" "$work/new.sts"
    names=("set.sts.stskit-tmp" ".stskit-tmp" ".stskit-collect-aaaaaa" ".stskit-000000")
    while IFS= read -r name; do
        case $name in
            "$shared"/*) name=${name#"$shared"/} ;;
            /*) continue ;;
        esac
        case $name in
            */* | "" | . | set.sts | set.wav | notes) continue ;;
        esac
        [[ " ${names[*]} " == *" $name "* ]] || names+=("$name")
    done < <(grep -v "execve(" "$work/trace" | grep -o '"[^"]*"' | tr -d '"' | sort -u)

    echo "'$job': B plants ${names[*]}"
    for kind in "${planted_kinds[@]}"; do
        what="'$job', B's $kind"
        fresh
        # B plants its files; the first name is the world-writable file B holds open and locked,
        # or the link to A's other file.
        for name in "${names[@]}"; do
            as_b sh -c 'echo "B own bytes: $2" > "$1" && chmod 0666 "$1"' _ "$shared/$name" $name
        done
        if [ "$kind" = link ]; then
            rm -f "$shared/${names[0]}"
            as_b ln -s notes "$shared/${names[0]}"
        fi
        rm -rf "$work/planted" && cp -a "$shared" "$work/planted"
        holder=
        if [ "$kind" = file ]; then
            rm -f "$work/ready" "$work/go" && mkfifo -m 0666 "$work/ready" "$work/go"
            as_b bash -c 'exec 3<> "$1" && flock -x 3 && echo > "$2" && read -r _ < "$3" &&
                          printf "B WROTE THIS" >&3' _ "$shared/${names[0]}" "$work/ready" \
                "$work/go" &
            holder=$!
            if ! timeout 10 bash -c 'read -r _ < "$1"' _ "$work/ready"; then
                fail "$what: B could not hold its file"
                kill "$holder" 2> /dev/null
                continue
            fi
        fi

        (cd "$shared" && timeout 20 setpriv --reuid="$a_uid" --regid="$a_gid" --clear-groups \
            $stskit $job) > /dev/null 2> "$work/said"
        status=$?
        cp "$shared/set.sts" "$work/after.sts"
        [ "$status" -eq 0 ] || fail "$what: A's job exits $status: $(cat "$work/said")"
        cmp -s "$shared/set.sts" "$work/new.sts" ||
            fail "$what: the set does not hold the new bytes"
        [ "$(stat -c %u:%a "$shared/set.sts")" = "$a_uid:640" ] ||
            fail "$what: the set is $(stat -c %U:%a "$shared/set.sts"), not $a_user's with mode 640"
        for name in "${names[@]}"; do
            file="$shared/$name"
            if [ ! -L "$file" ] && [ ! -e "$file" ]; then
                fail "$what: B's $name is gone"
            elif [ "$(stat -c %u "$file")" != "$b_uid" ]; then
                fail "$what: B's $name is now owned by $(stat -c %U "$file")"
            elif [ -L "$work/planted/$name" ]; then
                [ "$(readlink "$file")" = notes ] || fail "$what: B's link $name was changed"
            elif [ -L "$file" ] || ! cmp -s "$file" "$work/planted/$name"; then
                fail "$what: B's $name was written"
            fi
        done
        [ "$(cat "$shared/notes")" = "A private" ] &&
            [ "$(stat -c %u:%a "$shared/notes")" = "$a_uid:600" ] ||
            fail "$what: A's other file was changed"
        left=$(cd "$shared" && ls -A | grep -v -x -F -e set.sts -e notes "${names[@]/#/-e}")
        [ -z "$left" ] || fail "$what: A's job leaves $left"
        if [ -n "$holder" ]; then
            # B writes through the descriptor it opened before the job.
            timeout 5 bash -c 'echo > "$1"' _ "$work/go" || kill "$holder" 2> /dev/null
            wait "$holder"
            holder=
            cmp -s "$shared/set.sts" "$work/after.sts" ||
                fail "$what: what B wrote through its descriptor reached the set"
        fi
    done
done

[ "$failures" -eq 0 ] && echo "A's jobs replaced the set beside B's files and left them alone"
echo "$failures failed checks"
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# The built programs' command lines, run as a user runs them: --version and --help answer
# without a display, and a wrong option (or a second document for Corvane) is a usage error.
#
# usage: tests/data/programs.sh VERSION VALDRY MELLISH CORVANE SETDOCTOR
set -u
version=$1
shift
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

for program in "$@"; do
    name=$(basename "$program")
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --version 2>&1)
    status=$?
    [ "$status" -eq 0 ] || fail "$name --version exits with $status"
    [ "$out" = "$name $version" ] || fail "$name --version prints '$out', not '$name $version'"

    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --help 2>&1)
    status=$?
    [ "$status" -eq 0 ] || fail "$name --help exits with $status"
    case $out in
        "Usage: $name [options] ["*) ;;
        *) fail "$name --help prints: $out" ;;
    esac

    out=$(QT_QPA_PLATFORM=offscreen "$program" --no-such-option 2>&1)
    status=$?
    [ "$status" -eq 2 ] || fail "$name --no-such-option exits with $status"
    case $out in
        *"$name: Unknown option 'no-such-option'."*) ;;
        *) fail "$name --no-such-option prints: $out" ;;
    esac
done

# Corvane takes any number of wave files but one document at most.
corvane=$3
out=$(QT_QPA_PLATFORM=offscreen "$corvane" a.cvn b.cvn 2>&1)
status=$?
[ "$status" -eq 2 ] || fail "corvane a.cvn b.cvn exits with $status"
case $out in
    *"corvane: opens one document, not a.cvn b.cvn"*) ;;
    *) fail "corvane a.cvn b.cvn prints: $out" ;;
esac
exit "$failed"

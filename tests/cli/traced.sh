# Sourced by the tests that run stskit under strace: checks that strace is there, and sets the
# sanitizer options such runs need.
if ! command -v strace > /dev/null; then
    echo "strace is not installed; scripts/setup.sh installs it" >&2
    exit 1
fi
# LeakSanitizer cannot run under ptrace: in a sanitizer build it would fail every traced run. A
# preload library comes before the sanitizer's runtime, which it would otherwise refuse.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0:verify_asan_link_order=0"

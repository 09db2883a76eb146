#!/usr/bin/env bash
# Sets everything up on a fresh machine, checks that every C++ file is in the project's format,
# that each folder includes only the layers it stands on, and that clang-tidy finds nothing
# (scripts/lint.sh --tidy; STSKIT_TIDY=0 leaves clang-tidy out), builds, and runs the whole test
# suite three ways: a short fuzzing run of the sample-set routines and jobs (clang's libFuzzer), the test
# suite built with AddressSanitizer and UBSan, and the test suite as built for use. Set
# STSKIT_FUZZ_SECONDS to fuzz longer (default 120; 0 leaves the fuzzing out).
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${STSKIT_BUILD_DIR:-$top/build}
jobs=$(nproc)
fuzz_seconds=${STSKIT_FUZZ_SECONDS:-120}

"$top/scripts/setup.sh" --packages-only
if [ "${STSKIT_TIDY:-1}" = 1 ]; then
    "$top/scripts/lint.sh" --tidy
else
    "$top/scripts/lint.sh"
fi
"$top/scripts/setup.sh"

if [ "$fuzz_seconds" -gt 0 ]; then
    echo "== Fuzzing for ${fuzz_seconds} s"
    CXX=clang++ cmake -S "$top" -B "$build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DSTSKIT_BUILD_FUZZ=ON -DSTSKIT_BUILD_TESTS=OFF -DSTSKIT_BUILD_BENCHMARKS=OFF \
        -DSTSKIT_BUILD_GUI=OFF > /dev/null
    cmake --build "$build-fuzz" --target sts_fuzz --parallel "$jobs"
    corpus=$(mktemp -d)
    trap 'rm -rf "$corpus"' EXIT
    cp "$top"/fuzz/seeds/* "$corpus"/
    (cd "$corpus" && "$build-fuzz/fuzz/sts_fuzz" -max_total_time="$fuzz_seconds" -max_len=4096 \
        -timeout=10 -print_final_stats=1 "$corpus" 2>&1 | grep -E '^(#|stat::|==|SUMMARY|broken)' |
        tail -n 8) || true
    # libFuzzer's exit status went into the pipe; a finding leaves a crash- file behind.
    if ls "$corpus"/crash-* "$corpus"/timeout-* "$corpus"/oom-* > /dev/null 2>&1; then
        echo "fuzzing found an input that breaks a promise:" >&2
        od -A x -t x1z "$corpus"/crash-* "$corpus"/timeout-* "$corpus"/oom-* 2> /dev/null >&2
        exit 1
    fi
fi

echo "== The test suite with AddressSanitizer and UBSan"
cmake -S "$top" -B "$build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTSKIT_SANITIZE=ON \
    -DSTSKIT_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$build-asan" --parallel "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS=suppressions=$top/tests/lsan.supp \
    ctest --test-dir "$build-asan" --output-on-failure --parallel "$jobs"

echo "== The test suite"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs"

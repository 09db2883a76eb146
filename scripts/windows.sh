#!/usr/bin/env bash
# Cross-builds the library, the cores, stskit and their tests for 64-bit Windows with MinGW-w64
# into build-windows/ (or $STSKIT_WINDOWS_BUILD_DIR), runs the tests under Wine through CTest,
# and checks that stskit.exe reports the example sets exactly as the Linux stskit does (the
# Linux build in build/, or $STSKIT_BUILD_DIR, is built first if it is missing). The Qt programs
# are not part of this build. Installs the Debian packages it needs (only those missing).
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${STSKIT_WINDOWS_BUILD_DIR:-$top/build-windows}
linux_build=${STSKIT_BUILD_DIR:-$top/build}
jobs=$(nproc)
if [ "$jobs" -gt 8 ]; then
    jobs=8
fi

packages=(
    cmake make g++ googletest libcli11-dev nlohmann-json3-dev
    g++-mingw-w64-x86-64-posix wine wine64
)
"$top/scripts/install-packages.sh" "${packages[@]}"

# A Wine prefix of the build's own, 64-bit only, with no Mono or Gecko to offer and no messages.
mkdir -p "$build"
export WINEPREFIX="$build/wine-prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
# One Wine server for the whole run, so each program does not start its own (an answer of "already
# running" leaves that one serving).
wineserver -p 2> /dev/null || true
trap 'wineserver -k 2> /dev/null || true' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "== Making the Wine prefix $WINEPREFIX"
    if ! wineboot -i > "$build/wineboot.log" 2>&1; then
        # Wine's first start on a new prefix now and then fails saying nothing: once more, on a
        # new server.
        wineserver -k 2> /dev/null || true
        wineserver -p 2> /dev/null || true
        wineboot -i > "$build/wineboot.log" 2>&1 || { cat "$build/wineboot.log" >&2; exit 1; }
    fi
fi
# Wine's own background programs start with the first program run on this server and keep the
# output they were given open: started here, they hold only the log, and a test executable's
# output (which CMake reads to the end when it lists the tests) ends when the test does.
wineboot > "$build/wineboot.log" 2>&1 || { cat "$build/wineboot.log" >&2; exit 1; }

echo "== Cross-building for Windows into $build"
cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTSKIT_BUILD_GUI=OFF -DSTSKIT_BUILD_BENCHMARKS=OFF \
    > /dev/null
cmake --build "$build" --parallel "$jobs"

echo "== The test suite under Wine"
# The demo's second run replaces the sets of its first; it starts on an empty scratch folder.
rm -rf "$build/tests/cli/demo-scratch"
# Now and then Wine fails to start a test's program at all: it ends within a hundredth of a second
# and prints nothing, not even the test framework's first line. The tests that failed are run once
# more, alone, and named; a test of ours that fails fails again and stops the run.
if ! ctest --test-dir "$build" --output-on-failure --parallel "$jobs"; then
    echo "== Running the failed tests once more under Wine:" >&2
    sed 's/^[0-9]*:/    /' "$build/Testing/Temporary/LastTestsFailed.log" >&2
    ctest --test-dir "$build" --output-on-failure --rerun-failed
fi

echo "== stskit.exe and the Linux stskit on the example sets"
if [ ! -f "$linux_build/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$linux_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTSKIT_BUILD_GUI=OFF \
        -DSTSKIT_BUILD_BENCHMARKS=OFF > /dev/null
fi
cmake --build "$linux_build" --parallel "$jobs" --target stskit make-examples > /dev/null
compare=$(mktemp -d)
trap 'rm -rf "$compare"; wineserver -k 2> /dev/null || true' EXIT
(cd "$compare" && "$linux_build/examples/make-examples" linux > /dev/null &&
    wine "$build/examples/make-examples.exe" windows > /dev/null)
status=0
for set in "$compare"/linux/*.sts; do
    name=$(basename "$set")
    if ! cmp "$set" "$compare/windows/$name"; then
        echo "make-examples.exe wrote a different $name" >&2
        status=1
    fi
done
# Both tools run inside the folder on the same relative names, so the paths they print agree.
names=(example.sts xxxxxxxxxxxy.sts)
for format in --json ""; do
    (cd "$compare/linux" && "$linux_build/cli/stskit" info $format "${names[@]}") \
        > "$compare/linux.out"
    (cd "$compare/linux" && wine "$build/cli/stskit.exe" info $format "${names[@]}") \
        > "$compare/windows.out"
    if diff -u "$compare/linux.out" "$compare/windows.out"; then
        echo "stskit info ${format:-(table)}: the same $(wc -c < "$compare/linux.out") bytes"
    else
        echo "stskit.exe info $format differs from the Linux tool's" >&2
        status=1
    fi
done
exit $status

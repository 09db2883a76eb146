#!/usr/bin/env bash
# Makes the README's screenshots: runs each program's screenshot tool under a virtual X server
# with a small window manager (openbox, so that the pictures show title bars and frames) and saves
# PNG pictures of its windows into docs/screenshots/. The build folder is the first argument, or
# $STSKIT_BUILD_DIR, or build/; it must hold a build with STSKIT_BUILD_GUI on. Needs the Debian
# packages xvfb and openbox.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-${STSKIT_BUILD_DIR:-$top/build}}
out=$top/docs/screenshots
mkdir -p "$out"

# Each line: the tool (relative to the build folder), then the pictures it writes.
shots=(
    "screenshots/valdry_screenshot valdry.png valdry-about.png"
    "screenshots/mellish_screenshot mellish.png mellish-about.png"
    "screenshots/corvane_screenshot corvane.png corvane-about.png"
    "screenshots/setdoctor_screenshot setdoctor.png setdoctor-about.png"
)

for program in xvfb-run openbox; do
    if ! command -v "$program" >/dev/null; then
        echo "screenshots: $program is missing (apt-get install xvfb openbox)" >&2
        exit 1
    fi
done

# Runs a command on the virtual server's display with openbox managing its windows.
with_window_manager='
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    status=0
    "$@" || status=$?
    kill "$wm" 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
    exit "$status"'

taken=0
for shot in "${shots[@]}"; do
    read -r tool pictures <<<"$shot"
    if [[ ! -x "$build/$tool" ]]; then
        echo "screenshots: $build/$tool is not built; skipped" >&2
        continue
    fi
    paths=()
    for picture in $pictures; do
        paths+=("$out/$picture")
    done
    QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1280x900x24" \
        bash -c "$with_window_manager" _ "$build/$tool" "${paths[@]}"
    echo "screenshots: wrote ${paths[*]}"
    taken=$((taken + 1))
done

# Set Doctor once more at twice the size, as on a screen of high density.
if [[ -x "$build/screenshots/setdoctor_screenshot" ]]; then
    QT_SCALE_FACTOR=2 QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum \
        --server-args="-screen 0 2400x1700x24" bash -c "$with_window_manager" _ \
        "$build/screenshots/setdoctor_screenshot" "$out/setdoctor-scale2.png" \
        "$out/setdoctor-about-scale2.png"
    echo "screenshots: wrote $out/setdoctor-scale2.png $out/setdoctor-about-scale2.png"
fi
[[ $taken -gt 0 ]]

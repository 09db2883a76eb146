#!/usr/bin/env bash
# Makes the README's screenshots: runs each program's screenshot tool under a virtual X server
# and saves PNG pictures of its windows into docs/screenshots/. The build folder is the first
# argument, or $STSKIT_BUILD_DIR, or build/; it must hold a build with STSKIT_BUILD_GUI on.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-${STSKIT_BUILD_DIR:-$top/build}}
out=$top/docs/screenshots
mkdir -p "$out"

# Each line: the tool (relative to the build folder), then the pictures it writes.
shots=(
    "modifier/valdry_screenshot valdry.png valdry-about.png"
    "adder/mellish_screenshot mellish.png mellish-about.png"
    "creator/corvane_screenshot corvane.png corvane-about.png"
)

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
    QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" \
        "$build/$tool" "${paths[@]}"
    echo "screenshots: wrote ${paths[*]}"
    taken=$((taken + 1))
done
[[ $taken -gt 0 ]]

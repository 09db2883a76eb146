#!/usr/bin/env bash
# Makes the README's screenshots: runs each program's screenshot tool under a virtual X server
# with a small window manager (openbox, so that the pictures show title bars and frames) and saves
# PNG pictures of its windows into docs/screenshots/, in English and in German (at the desktop's
# size, at twice the size and with a 12-point font). The build folder is the first argument, or
# $STSKIT_BUILD_DIR, or build/; it must hold a build with STSKIT_BUILD_GUI on. Needs the Debian
# packages xvfb, openbox and x11-utils (xprop).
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

for program in xvfb-run openbox xprop; do
    if ! command -v "$program" >/dev/null; then
        echo "screenshots: $program is missing (apt-get install xvfb openbox x11-utils)" >&2
        exit 1
    fi
done

# Runs a command on the virtual server's display with openbox managing its windows.
with_window_manager='
    openbox >/dev/null 2>&1 &
    wm=$!
    # A window mapped before openbox manages the screen gets no frame: wait until it says it
    # does (its check window on the root), for at most five seconds.
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    status=0
    "$@" || status=$?
    kill "$wm" 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
    exit "$status"'

# Runs one tool on a new virtual server: the environment's assignments first (the language, the
# scale factor, the font size), then the tool and its pictures. The screen is large enough for a
# window at twice the size.
shoot() {
    local -a settings=()
    while [[ $1 == *=* ]]; do
        settings+=("$1")
        shift
    done
    env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 "${settings[@]}" QT_QPA_PLATFORM=xcb \
        xvfb-run --auto-servernum --server-args="-screen 0 2400x1700x24" \
        bash -c "$with_window_manager" _ "$@"
}

# The variants each program is photographed in: a picture's name takes the suffix after its
# program's name. English is the manual's own; German at the desktop's size, at twice the size
# (a screen of high density) and with a 12-point font shows that no translated text is cut.
variants=(
    ":LANG=C.UTF-8"
    "-de:LANG=de_DE.UTF-8"
    "-de-scale2:LANG=de_DE.UTF-8 QT_SCALE_FACTOR=2"
    "-de-12pt:LANG=de_DE.UTF-8 STSKIT_SCREENSHOT_POINTS=12"
)

taken=0
for shot in "${shots[@]}"; do
    read -r tool pictures <<<"$shot"
    if [[ ! -x "$build/$tool" ]]; then
        echo "screenshots: $build/$tool is not built; skipped" >&2
        continue
    fi
    for variant in "${variants[@]}"; do
        suffix=${variant%%:*}
        read -r -a settings <<<"${variant#*:}"
        paths=()
        for picture in $pictures; do
            paths+=("$out/${picture%.png}$suffix.png")
        done
        shoot "${settings[@]}" "$build/$tool" "${paths[@]}"
        echo "screenshots: wrote ${paths[*]}"
    done
    taken=$((taken + 1))
done

# Set Doctor once more at twice the size in English, as on a screen of high density.
if [[ -x "$build/screenshots/setdoctor_screenshot" ]]; then
    shoot QT_SCALE_FACTOR=2 "$build/screenshots/setdoctor_screenshot" \
        "$out/setdoctor-scale2.png" "$out/setdoctor-about-scale2.png"
    echo "screenshots: wrote $out/setdoctor-scale2.png $out/setdoctor-about-scale2.png"
fi
[[ $taken -gt 0 ]]

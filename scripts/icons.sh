#!/usr/bin/env bash
# Renders the programs' icons and the sample-set type's, data/icons/*.svg, into the PNG files kept
# beside them (data/icons/16, 32 and 48). Run it after changing a picture; it needs rsvg-convert
# (Debian: librsvg2-bin).
set -euo pipefail

icons=$(cd "$(dirname "${BASH_SOURCE[0]}")/../data/icons" && pwd)
for svg in "$icons"/*.svg; do
    for size in 16 32 48; do
        mkdir -p "$icons/$size"
        rsvg-convert --width "$size" --height "$size" "$svg" \
            --output "$icons/$size/$(basename "$svg" .svg).png"
    done
done

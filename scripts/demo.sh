#!/usr/bin/env bash
# Sets everything up on a fresh machine, builds, and runs the end-to-end demo in a scratch folder
# (demo-out/, or the folder given as the first argument).
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${STSKIT_BUILD_DIR:-$top/build}
scratch=${1:-$top/demo-out}

"$top/scripts/setup.sh"
"$top/examples/demo.sh" "$build" "$scratch"

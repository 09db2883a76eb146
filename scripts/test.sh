#!/usr/bin/env bash
# Sets everything up on a fresh machine, builds, and runs the whole test suite.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${STSKIT_BUILD_DIR:-$top/build}

"$top/scripts/setup.sh"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"

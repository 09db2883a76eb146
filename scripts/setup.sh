#!/usr/bin/env bash
# Installs the Debian packages the suite needs (only those missing), then configures and builds
# into build/ (or $STSKIT_BUILD_DIR). Extra arguments go to the CMake configure step;
# --packages-only, as the first argument, stops after the packages.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${STSKIT_BUILD_DIR:-$top/build}

packages=(
    cmake make g++ pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    libcli11-dev nlohmann-json3-dev
    qt6-base-dev fonts-dejavu-core xvfb xauth strace
    clang libclang-rt-14-dev clang-format clang-tidy
    desktop-file-utils appstream groff-base man-db shared-mime-info bash-completion librsvg2-bin
    dpkg-dev file
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then
        sudo=()
    else
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi

if [ "${1:-}" = --packages-only ]; then
    exit 0
fi

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" --parallel "$(nproc)"

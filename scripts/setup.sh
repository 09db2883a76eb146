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
    qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n fonts-dejavu-core xvfb xauth strace procps bsdutils
    qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    clang libclang-rt-14-dev clang-format clang-tidy
    desktop-file-utils appstream groff-base man-db shared-mime-info libglib2.0-bin bash-completion
    librsvg2-bin zsh fish
    dpkg-dev file lintian git
)

"$top/scripts/install-packages.sh" "${packages[@]}"

if [ "${1:-}" = --packages-only ]; then
    exit 0
fi

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" --parallel "$(nproc)"

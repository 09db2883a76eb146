#!/usr/bin/env bash
# Makes the Debian package of the build with CPack and holds it to lintian: no error or warning,
# and none of the notes on hardening or stripping that lintian gives as information only (the
# programs built with the distribution's hardening flags and stripped of what Debian strips).
# Skipped (exit status 77) when dpkg-deb or lintian is not installed.
#
# usage: tests/data/package.sh BUILD_FOLDER SCRATCH_FOLDER
set -u
build=$1
scratch=$2
for tool in dpkg-deb dpkg-shlibdeps lintian; do
    if ! command -v "$tool" > /dev/null; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done

rm -rf "$scratch"
mkdir -p "$scratch"
if ! out=$(cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" 2>&1); then
    echo "FAIL: cpack -G DEB: $out" >&2
    exit 1
fi
packages=("$scratch"/*.deb)
if [ ${#packages[@]} -ne 1 ] || [ ! -e "${packages[0]}" ]; then
    echo "FAIL: cpack -G DEB made no single package: ${packages[*]}" >&2
    exit 1
fi

tags=$(lintian --display-info "${packages[0]}" 2> /dev/null)
found=$(grep -E '^(E|W): |^I: [^ ]+ (hardening-[a-z-]+|binary-has-unneeded-section|unstripped-binary-or-object) ' \
    <<< "$tags")
if [ -n "$found" ]; then
    echo "FAIL: lintian ${packages[0]##*/}:" >&2
    echo "$found" >&2
    exit 1
fi
rm -rf "$scratch"

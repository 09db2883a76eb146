#!/usr/bin/env bash
# Makes the source package (what `package_source` makes) and checks that it holds exactly the
# files git tracks, under one folder named after the release. Skipped (exit status 77) without
# git or outside a git checkout.
#
# usage: tests/data/source-archive.sh BUILD_FOLDER SCRATCH_FOLDER SOURCE_FOLDER VERSION
set -u
build=$1
scratch=$2
source=$3
version=$4
if ! command -v git > /dev/null || ! git -C "$source" rev-parse --git-dir > /dev/null 2>&1; then
    echo "skipped: the sources are not a git checkout, or git is not installed"
    exit 77
fi

rm -rf "$scratch"
mkdir -p "$scratch"
if ! out=$(cpack --config "$build/CPackSourceConfig.cmake" -B "$scratch" 2>&1); then
    echo "FAIL: cpack of the source package: $out" >&2
    exit 1
fi
archive=$scratch/stskit-$version.tar.gz
[ -e "$archive" ] || { echo "FAIL: no $archive was made" >&2; exit 1; }

failed=0
listed=$(tar -tzf "$archive" | grep -v '/$' | sort)
outside=$(grep -v "^stskit-$version/" <<< "$listed")
if [ -n "$outside" ]; then
    echo "FAIL: files outside stskit-$version/: $outside" >&2
    failed=1
fi
differ=$(diff <(sed "s|^stskit-$version/||" <<< "$listed") <(git -C "$source" ls-files -z | tr "\0" "\n" | sort))
if [ -n "$differ" ]; then
    echo "FAIL: the archive's files are not the tracked ones (< archive only, > tracked only):" >&2
    echo "$differ" >&2
    failed=1
fi
rm -rf "$scratch"
exit "$failed"

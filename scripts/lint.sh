#!/usr/bin/env bash
# Checks the tree against the project's style: every text of the programs in its translations
# (scripts/translations.sh check), clang-format over every tracked .cpp and .h file,
# the layers (which folder may include which), and, with --tidy or STSKIT_TIDY=1, clang-tidy (the checks in .clang-tidy) over every source the
# build compiles, the benchmarks and the fuzz target included. Exits 1 on any finding; an
# unformatted file stops it before clang-tidy runs.
#
#   scripts/lint.sh            the format check
#   scripts/lint.sh --tidy     the format check, then clang-tidy
#
# The tidy mode configures (without building) $STSKIT_BUILD_DIR-tidy, default build-tidy/, for its
# compile_commands.json, and build-tidy-fuzz/ with clang for the fuzz target.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${STSKIT_BUILD_DIR:-$top/build}
tidy=${STSKIT_TIDY:-0}
jobs=$(nproc)

for arg in "$@"; do
    case "$arg" in
        --tidy) tidy=1 ;;
        -h | --help)
            sed -n '2,10s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
            exit 0
            ;;
        *)
            echo "lint.sh: unknown argument $arg (try --help)" >&2
            exit 2
            ;;
    esac
done

cd "$top"

echo "== Translations (every text of the programs in every .ts file, translated)"
"$top/scripts/translations.sh" check

echo "== Format (clang-format --dry-run --Werror)"
if ! git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror; then
    echo "Files above are off the project's style; run clang-format -i on them." >&2
    exit 1
fi

# The layers: each folder includes only its own headers and those of the layers it stands on
# (CONTRIBUTING.md, "The layers"), and the format, the commit path and the jobs include no Qt.
echo "== Layers (each folder's includes)"
layers_ok=1
check_layer() {
    local folder=$1 allowed=$2 found
    found=$(git grep -n -E '^#include "[a-z]+/' -- "$folder/*.cpp" "$folder/*.h" |
        grep -v -E "#include \"($allowed)/" || true)
    if [ -n "$found" ]; then
        echo "$folder/ may include only $allowed:" >&2
        echo "$found" >&2
        layers_ok=0
    fi
}
check_layer sts 'sts'
check_layer store 'store|sts'
check_layer jobs 'jobs|store|sts'
check_layer platform 'platform'
check_layer shell 'shell|platform'
check_layer modifier 'modifier|jobs|shell|platform'
check_layer creator 'creator|jobs|shell|platform'
check_layer adder 'adder|jobs|shell|platform'
check_layer setdoctor 'setdoctor|jobs|shell|platform'
check_layer cli 'cli|jobs|sts'
qt=$(git grep -n -E '^#include <Q' -- 'sts/*' 'store/*' 'jobs/*' || true)
if [ -n "$qt" ]; then
    echo "sts/, store/ and jobs/ include no Qt:" >&2
    echo "$qt" >&2
    layers_ok=0
fi
# Only the runner writes through the commit path: no other job includes its writing headers.
writers=$(git grep -n -E '#include "store/(WorkingCopy|CreateSet|NewFile|Copy)\.h"' -- 'jobs/*' |
    grep -v '^jobs/Run\.cpp:' || true)
if [ -n "$writers" ]; then
    echo "only jobs/Run.cpp writes through the commit path:" >&2
    echo "$writers" >&2
    layers_ok=0
fi
if [ "$layers_ok" != 1 ]; then
    exit 1
fi

if [ "$tidy" != 1 ]; then
    exit 0
fi

echo "== clang-tidy"
cmake -S "$top" -B "$build-tidy" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DSTSKIT_BUILD_BENCHMARKS=ON > /dev/null
CXX=clang++ cmake -S "$top" -B "$build-tidy-fuzz" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DSTSKIT_BUILD_FUZZ=ON -DSTSKIT_BUILD_GUI=OFF -DSTSKIT_BUILD_TESTS=OFF \
    -DSTSKIT_BUILD_BENCHMARKS=OFF > /dev/null

# Our sources as a build lists them, less what the build generates (Qt's moc files).
sources() {
    python3 - "$1" "$top" <<'EOF'
import json, sys
build, top = sys.argv[1], sys.argv[2]
for entry in json.load(open(build + "/compile_commands.json")):
    path = entry["file"]
    if path.startswith(top + "/") and not path.startswith(build + "/"):
        print(path)
EOF
}

# clang-tidy says how many warnings it generated in system headers for every file; only the
# findings in our own files are worth reading.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
sources "$build-tidy" | sort -u |
    xargs -P "$jobs" -n 1 clang-tidy -p "$build-tidy" --quiet --warnings-as-errors='*' \
        > "$log" 2>&1 || status=1
clang-tidy -p "$build-tidy-fuzz" --quiet --warnings-as-errors='*' "$top/fuzz/StsFuzz.cpp" \
    >> "$log" 2>&1 || status=1
grep -v -E '^[0-9]+ warnings? generated\.$' "$log" || true
if [ "$status" != 0 ]; then
    echo "clang-tidy found the faults above." >&2
fi
exit "$status"

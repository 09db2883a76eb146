#!/usr/bin/env bash
# The end-to-end demo on example data: make the examples, create sets from wave paths, add
# samples into the example set, modify the results with the dialog's defaults, and show them.
#
# usage: examples/demo.sh BUILD_FOLDER SCRATCH_FOLDER
# The scratch folder is made if needed; the files the demo writes in it are replaced on each run.
# For a Windows build, set STSKIT_DEMO_RUNNER to the command that runs its programs (wine).
set -u

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_FOLDER SCRATCH_FOLDER" >&2
    exit 2
fi
build=$(cd "$1" && pwd) || { echo "demo: no build folder $1" >&2; exit 1; }
read -r -a runner <<< "${STSKIT_DEMO_RUNNER:-}"
exe=
if [ ${#runner[@]} -gt 0 ]; then
    exe=.exe
fi
stskit="$build/cli/stskit$exe"
make_examples="$build/examples/make-examples$exe"
for program in "$stskit" "$make_examples"; do
    if [ ! -x "$program" ]; then
        echo "demo: $program is missing; build the project first" >&2
        exit 1
    fi
done
mkdir -p "$2/waves" || { echo "demo: cannot make the scratch folder $2" >&2; exit 1; }
scratch=$(cd "$2" && pwd)

step() {
    echo
    echo "== $*"
}

# Prints a command, runs it and ends the demo when it fails.
run() {
    echo "\$ $*"
    "$@"
    local status=$?
    if [ $status -ne 0 ]; then
        echo "demo: the step above failed with exit status $status" >&2
        exit 1
    fi
}

# `stskit create` reads the template from the directory it starts in, and the relative wave
# paths below are made absolute against it.
cd "$scratch" || exit 1

step "1. Make the example template (a stand-in, no real sampler's settings) and an example set"
run "${runner[@]}" "$make_examples" "$scratch"

step "2. Create a set beside each wave file from the template (the wave files need not exist)"
run "${runner[@]}" "$stskit" create waves/Kick01.wav waves/bassdrum_deep_long.wav waves/808.wav

step "3. Add samples into the empty keygroups of the example set"
run "${runner[@]}" "$stskit" add --set example.sts waves/Pad-A3.wav waves/Bass-E1.wav

step "4. Write the modifier's defaults into every set"
run "${runner[@]}" "$stskit" modify --defaults waves/Kick01.sts waves/bassdrum_deep_long.sts waves/808.sts \
    example.sts

step "5. Show the results"
run "${runner[@]}" "$stskit" info waves/Kick01.sts waves/bassdrum_deep_long.sts waves/808.sts example.sts

echo
echo "Demo complete; the files are in $scratch"

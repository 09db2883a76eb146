#!/usr/bin/env bash
# The zsh and fish completion the build writes from stskit's command line, loaded into each shell
# and asked what it offers: the commands, a command's options, and set files, wave files, folders
# or nothing after the options that take a value. A shell that is not installed is skipped (exit
# status 77 at the end, when nothing failed).
#
# usage: tests/cli/completion.sh BUILD_FOLDER SCRATCH_FOLDER
set -u
completion=$1/cli/completion
scratch=$2
failed=0
skipped=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

rm -rf "$scratch"
mkdir -p "$scratch/dir"
touch "$scratch/a.sts" "$scratch/b.wav" "$scratch/c.txt"
cd "$scratch" || exit 1

# --- fish: its own completion engine, asked with `complete -C` --------------------------------
if command -v fish > /dev/null; then
    fish_offers() {
        fish --no-config -c "source '$completion/stskit.fish'; complete -C'$1'" 2> /dev/null |
            cut -f1 | sort | tr '\n' ' '
    }
    while IFS='|' read -r line want; do
        got=$(fish_offers "$line")
        [ "$got" = "$want" ] || fail "fish: completing '$line' offers '$got', not '$want'"
    done << 'CASES'
stskit |add check collect create help info modify name paths relink 
stskit in|info 
stskit --v|--version 
stskit info --j|--json 
stskit info |a.sts dir/ 
stskit create |b.wav dir/ 
stskit add --set |a.sts dir/ 
stskit add --set a.sts |b.wav dir/ 
stskit check --search |dir/ 
stskit create --template |a.sts dir/ 
stskit relink --rules |a.sts b.wav c.txt dir/ 
stskit modify --main-volume |
stskit modify --zone|--zone1-ind-out --zone2-ind-out --zone3-ind-out --zone4-ind-out 
stskit help re|relink 
CASES
else
    echo "skipped: fish is not installed"
    skipped=1
fi

# --- zsh: loaded as compinit finds it and as a file sourced, then its function asked with
# _arguments and _describe standing in for the completion system's own -----------------------
if command -v zsh > /dev/null; then
    zsh -n "$completion/_stskit" || fail "zsh: _stskit does not parse"
    registered=$(zsh -f -c 'fpath=("$1" $fpath); autoload -Uz compinit; compinit -u -D
        print -r -- $_comps[stskit]' _ "$completion" 2>&1)
    [ "$registered" = _stskit ] || fail "zsh: compinit does not take _stskit from fpath: '$registered'"
    registered=$(zsh -f -c 'autoload -Uz compinit; compinit -u -D; source "$1"
        print -r -- $_comps[stskit]' _ "$completion/_stskit" 2>&1)
    [ "$registered" = _stskit ] || fail "zsh: sourcing _stskit does not register it: '$registered'"
    zsh_specs() {
        zsh -f -c 'compdef() { : }
            source "$1"; shift
            _arguments() { print -rl -- "$@" }
            _describe() { print -r -- "described $*" }
            words=("$@"); CURRENT=$#
            _stskit' _ "$completion/_stskit" "$@" 2>&1
    }
    while IFS='|' read -r line want; do
        # shellcheck disable=SC2086
        got=$(zsh_specs $line "")
        grep -q -x -F -- "$want" <<< "$got" || fail "zsh: '$line' passes no '$want' in: $got"
    done << 'CASES'
stskit|1:command:->command
stskit --version|--version[Display program version information and exit]
stskit info|--json[Print one JSON array, an object per file]
stskit info|*:FILE:_files -g "*.(sts|STS)"
stskit --version info|*:FILE:_files -g "*.(sts|STS)"
stskit create|*:WAVE:_files -g "*.(wav|WAV)"
stskit add --set|--set[The sample-set file to add to]:FILE:_files -g "*.(sts|STS)"
stskit check|*--search[A folder to look for the missing files in, recursively]:DIR:_files -/
stskit modify|--zone3-ind-out[Zone 3 output of keygroup 1]:N: 
stskit help|1:COMMAND:(info modify create add paths check relink collect name help)
CASES
else
    echo "skipped: zsh is not installed"
    skipped=1
fi

if [ "$failed" -ne 0 ]; then
    exit 1
fi
[ "$skipped" -eq 0 ] || exit 77
echo "completion: all good"

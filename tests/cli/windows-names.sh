#!/usr/bin/env bash
# stskit.exe under Wine on names outside ASCII, as a Windows user gives them:
#   - a name the code page lacks, beside the name it would become as a look-alike (Ｐiano.sts and
#     Piano.sts): the file named is the one changed, and a path the code page cannot store is
#     refused, the other file left as it was;
#   - code page 932, whose double-byte characters 表 and ソ end with the byte of "\": a relink
#     keeps them whole, `paths` shows them, and `create` finds a template in a folder named 表;
#   - a folder named 日本 on code page 1252: adding a wave from it is refused with the character
#     named, and the set keeps its bytes;
#   - info --json gives a name's characters of code page 1252, € and ’, and so does a console;
#   - "*.sts" given as it is (as cmd gives it) names the sets it matches.
#
# Wine takes the ANSI code page from the name of the Unix locale: LC_ALL=C.UTF-8 gives 1252 and
# LC_ALL=ja_JP.UTF-8 gives 932, whether or not that locale is installed. Where it is not, Wine
# reads the command line and the Unix file names as ASCII, so the relink on 932 keeps both ASCII
# and holds its characters in the set's bytes only; the case with names in code page 932 runs
# where glibc's locale sources let the test make ja_JP.UTF-8 for itself (localedef, LOCPATH).
#
# usage: tests/cli/windows-names.sh WINDOWS_BUILD_FOLDER SCRATCH_FOLDER WINE
set -u
build=$(cd "$1" && pwd)
wine=$3
stskit="$build/cli/stskit.exe"
rm -rf "$2" && mkdir -p "$2" && scratch=$(cd "$2" && pwd)
skip() {
    echo "SKIPPED: $*" >&2
    exit 77
}
command -v perl > /dev/null || skip "perl is not installed: it writes the set's bytes"

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
# run PAGE_LOCALE ARGS...: stskit.exe in the current folder under that locale's code page.
run() {
    local locale=$1
    shift
    LC_ALL=$locale "$wine" "$stskit" "$@"
}
# The MainVolume byte (23) of a set.
volume() {
    od -An -tu1 -j23 -N1 "$1" | tr -d ' '
}
# How many times the bytes (a printf format) occur in a file.
occurrences() {
    LC_ALL=C grep -aoF "$(printf "$2")" "$1" | wc -l
}

(cd "$scratch" && "$wine" "$build/examples/make-examples.exe" . > /dev/null) ||
    { echo "make-examples.exe failed" >&2; exit 1; }
cd "$scratch" || exit 1

run C.UTF-8 info example.sts > /dev/null || { echo "stskit.exe does not run under Wine" >&2; exit 1; }

# A look-alike: "Ｐ" (U+FF30) is no character of code page 1252, whose best fit for it is "P".
cp example.sts Piano.sts && cp example.sts Ｐiano.sts
run C.UTF-8 modify --main-volume 7 Ｐiano.sts || fail "modify Ｐiano.sts: exit status $?"
[ "$(volume Ｐiano.sts)" = 7 ] || fail "modify did not change Ｐiano.sts"
cmp -s Piano.sts example.sts || fail "modify Ｐiano.sts changed Piano.sts"
: > Ｐiano.wav
rm Ｐiano.sts
run C.UTF-8 create Ｐiano.wav > create.out 2>&1
status=$?
[ "$status" = 1 ] || fail "create Ｐiano.wav: exit status $status, not 1"
grep -qF 'has no character Ｐ (U+FF30)' create.out || fail "create Ｐiano.wav said: $(cat create.out)"
cmp -s Piano.sts example.sts || fail "create Ｐiano.wav changed Piano.sts"
[ ! -e Ｐiano.sts ] || fail "create made Ｐiano.sts, which cannot name its wave"

# Code page 932: 表 is 0x95 0x5C and ソ 0x83 0x5C. The template's zones name
# C:/Samples/template.wav; the same 23 bytes become C:\Samples\表ソxxxx.wav.
cp xxxxxxxxxxxy.sts kit932.sts
perl -pi -e 's{C:/Samples/template\.wav}{C:\\Samples\\\x95\x5c\x83\x5cxxxx.wav}g' kit932.sts
[ "$(occurrences kit932.sts 'C:\\Samples\\\x95\x5c\x83\x5cxxxx.wav')" = 2 ] ||
    { echo "the set of the code page 932 case was not made" >&2; exit 1; }
run ja_JP.UTF-8 relink --from 'C:\Samples' --to 'D:\Lib' kit932.sts > relink.out 2>&1 ||
    fail "relink on code page 932: exit status $?: $(cat relink.out)"
[ "$(occurrences kit932.sts 'D:/Lib/\x95\x5c\x83\x5cxxxx.wav')" = 2 ] ||
    fail "relink on code page 932 stored $(LC_ALL=C grep -ao 'D:/Lib/[^.]*\.wav' kit932.sts |
        od -c | head -2)"
run ja_JP.UTF-8 paths kit932.sts > paths.out 2>&1
grep -qF 'D:/Lib/表ソxxxx.wav' paths.out || fail "paths on code page 932 showed: $(cat paths.out)"

# Names in code page 932 on the command line and in the file system need the Unix locale itself:
# made here from glibc's sources, where they are installed, into a folder of the test's own.
if command -v localedef > /dev/null && [ -f /usr/share/i18n/locales/ja_JP ] && mkdir -p locale &&
    localedef -i ja_JP -f UTF-8 "$scratch/locale/ja_JP.UTF-8" > /dev/null 2>&1; then
    # A template in a folder named 表, and a wave ソ.wav beside it.
    mkdir 表 && cp xxxxxxxxxxxy.sts 表/ && : > 表/ソ.wav
    (cd 表 && LOCPATH="$scratch/locale" run ja_JP.UTF-8 create ソ.wav) > create932.out 2>&1 ||
        fail "create in a folder named 表 on code page 932: $(cat create932.out)"
    [ "$(occurrences 表/ソ.sts '/\x95\x5c/\x83\x5c.wav')" = 2 ] ||
        fail "create in a folder named 表 on code page 932 stored $(LC_ALL=C grep -ao \
            '[^/]*/[^/]*\.wav' 表/ソ.sts | od -c | head -2)"
else
    echo "the Unix locale ja_JP.UTF-8 cannot be made here: no case with names in code page 932"
fi

# info --json on code page 1252: the stored bytes 0x80 and 0x92 are € and ’ (not U+0080, U+0092).
cp xxxxxxxxxxxy.sts euro.sts
perl -pi -e 's{C:/Samples/template\.wav}{C:\\Samples\\\x80 and \x92x.wav}g' euro.sts
run C.UTF-8 info --json euro.sts > info.out 2>&1
[ "$(grep -cF '"C:\\Samples\\€ and ’x.wav"' info.out)" = 2 ] ||
    fail "info --json on code page 1252 said: $(grep -a Samples info.out)"

# Written to a console (Wine makes one on a terminal: `script` gives it a pseudo-terminal), a name
# shows as its characters, here in the terminal's UTF-8, not as the bytes of the code page.
if command -v script > /dev/null; then
    cp xxxxxxxxxxxy.sts console.sts
    perl -pi -e 's{C:/Samples/template\.wav}{C:\\Samples\\Gl\xF6ckner.wav}g' console.sts
    LC_ALL=C.UTF-8 timeout 60 script -qec "'$wine' '$stskit' paths console.sts" /dev/null |
        sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | tr -d '\r' > console.out 2>&1
    [ "$(grep -cF 'missing  C:\Samples\Glöckner.wav' console.out)" = 2 ] ||
        fail "paths on a console showed: $(cat console.out)"
else
    echo "script is not installed: no case on a console"
fi

# A folder whose name code page 1252 cannot store: the wave path is refused, the set untouched.
mkdir 日本 && cp example.sts 日本/kit.sts
(cd 日本 && run C.UTF-8 add --set kit.sts kick.wav) > add.out 2>&1
status=$?
[ "$status" = 1 ] || fail "add from 日本: exit status $status, not 1"
grep -qF 'code page 1252 has no character 日 (U+65E5)' add.out ||
    fail "add from 日本 said: $(cat add.out)"
cmp -s 日本/kit.sts example.sts || fail "add from 日本 changed the set"

# Wildcards as cmd hands them on: "*.sts" names the sets; a pattern matching nothing stays.
mkdir globs && cp example.sts globs/a.sts && cp example.sts globs/b.sts
(cd globs && run C.UTF-8 paths '*.sts') > globs.out 2>&1
grep -qx 'a.sts' globs.out && grep -qx 'b.sts' globs.out || fail "paths *.sts said: $(cat globs.out)"
(cd globs && run C.UTF-8 paths 'none*.sts') > none.out 2>&1
grep -qF 'none*.sts' none.out || fail "paths none*.sts said: $(cat none.out)"

if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "names outside ASCII: every case passed"

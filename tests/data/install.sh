#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop and its packagers read
# there: every file in place, the desktop entries, the AppStream metainfo, the man pages, the MIME
# type and its icon, and the bash completion, each with its own validator. A validator that is not installed is
# skipped (exit status 77 at the end, when nothing failed).
#
# usage: tests/data/install.sh BUILD_FOLDER SCRATCH_FOLDER VERSION
set -u
build=$1
prefix=$2/usr
version=$3
failed=0
skipped=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}
have() {
    if command -v "$1" > /dev/null; then
        return 0
    fi
    echo "skipped: $1 is not installed"
    skipped=1
    return 1
}

rm -rf "$2"
cmake --install "$build" --prefix "$prefix" > /dev/null || { echo "FAIL: cmake --install" >&2; exit 1; }
share=$prefix/share
ids=(org.stskit.Valdry org.stskit.Mellish org.stskit.Corvane org.stskit.SetDoctor)
pages=(stskit valdry mellish corvane setdoctor)

expected=(bin/stskit bin/valdry bin/mellish bin/corvane bin/setdoctor
    share/bash-completion/completions/stskit share/zsh/vendor-completions/_stskit
    share/fish/vendor_completions.d/stskit.fish share/mime/packages/stskit.xml
    share/doc/stskit/copyright share/doc/stskit/LICENSE share/stskit/xxxxxxxxxxxy.sts
    share/icons/hicolor/scalable/mimetypes/application-x-sts-sample-set.svg)
for size in 16 32 48; do
    expected+=("share/icons/hicolor/${size}x$size/mimetypes/application-x-sts-sample-set.png")
done
if [ -e "$share/doc/stskit/changelog.gz" ]; then
    expected+=(share/doc/stskit/changelog.gz)
else
    expected+=(share/doc/stskit/changelog)
fi
for id in "${ids[@]}"; do
    expected+=("share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
        "share/icons/hicolor/scalable/apps/$id.svg")
    for size in 16 32 48; do
        expected+=("share/icons/hicolor/${size}x$size/apps/$id.png")
    done
done
for page in "${pages[@]}"; do
    if [ -e "$share/man/man1/$page.1.gz" ]; then
        expected+=("share/man/man1/$page.1.gz")
    else
        expected+=("share/man/man1/$page.1")
    fi
done
for file in "${expected[@]}"; do
    [ -e "$prefix/$file" ] || fail "$file is not installed"
done

# Each entry names an icon that is installed, and the ones that open sets declare their type.
# Set Doctor opens folders too, and takes every set or folder chosen.
for id in "${ids[@]}"; do
    entry=$share/applications/$id.desktop
    grep -qx "Icon=$id" "$entry" || fail "$id.desktop does not name its icon $id"
done
for id in org.stskit.Valdry org.stskit.Mellish; do
    grep -qx "MimeType=application/x-sts-sample-set;" "$share/applications/$id.desktop" ||
        fail "$id.desktop does not offer itself for .sts files"
done
entry=$share/applications/org.stskit.SetDoctor.desktop
types=$(sed -n 's/^MimeType=//p' "$entry")
for type in application/x-sts-sample-set inode/directory; do
    case ";$types" in
        *";$type;"*) ;;
        *) fail "org.stskit.SetDoctor.desktop does not offer itself for $type" ;;
    esac
done
grep -Eq '^Exec=setdoctor( .*)? %F( .*)?$' "$entry" ||
    fail "org.stskit.SetDoctor.desktop does not give setdoctor every file chosen (%F)"
# Corvane is offered for wave files and makes a set of every one chosen.
entry=$share/applications/org.stskit.Corvane.desktop
types=$(sed -n 's/^MimeType=//p' "$entry")
for type in audio/x-wav audio/wav audio/vnd.wave; do
    case ";$types" in
        *";$type;"*) ;;
        *) fail "org.stskit.Corvane.desktop does not offer itself for $type" ;;
    esac
done
grep -Eq '^Exec=corvane( .*)? %F( .*)?$' "$entry" ||
    fail "org.stskit.Corvane.desktop does not give corvane every file chosen (%F)"

# The example template that Corvane offers makes a set, through the installed stskit.
waves=$(mktemp -d)
if "$prefix/bin/stskit" create --template "$share/stskit/xxxxxxxxxxxy.sts" "$waves/Kick01.wav" \
    > /dev/null 2>&1; then
    info=$("$prefix/bin/stskit" info "$waves/Kick01.sts" 2>&1)
    case $info in
        *"$waves/Kick01.wav"*) ;;
        *) fail "the set made from the installed example template does not name its wave: $info" ;;
    esac
else
    fail "stskit create does not make a set from the installed example template"
fi
rm -rf "$waves"

if have desktop-file-validate; then
    for id in "${ids[@]}"; do
        out=$(desktop-file-validate "$share/applications/$id.desktop" 2>&1)
        [ -z "$out" ] || fail "desktop-file-validate $id.desktop: $out"
    done
fi

# Validated as a software centre's build does, with the network: an address given to the build
# (STSKIT_HOMEPAGE, STSKIT_SCREENSHOT_URL) must answer; with none given the entries name none.
if have appstreamcli; then
    for id in "${ids[@]}"; do
        file=$share/metainfo/$id.metainfo.xml
        out=$(appstreamcli validate "$file" 2>&1) || fail "appstreamcli validate $id.metainfo.xml: $out"
        grep -q "<release version=\"$version\"" "$file" || fail "$id.metainfo.xml is not release $version"
    done
fi

for page in "${pages[@]}"; do
    file=$share/man/man1/$page.1
    [ -e "$file.gz" ] && file=$file.gz
    if have groff; then
        out=$( (zcat -f "$file" | groff -man -ww -z) 2>&1)
        [ -z "$out" ] || fail "groff -man -ww -z $page.1: $out"
    fi
    if have man; then
        text=$(MANWIDTH=80 man -l "$file" 2> /dev/null)
        case $text in
            *"stskit $version"*) ;;
            *) fail "man -l $page.1 does not render the page of release $version" ;;
        esac
    fi
done

# The MIME database built from the installed package maps *.sts to the sample-set type.
if have update-mime-database; then
    update-mime-database "$share/mime" > /dev/null 2>&1 || fail "update-mime-database"
    grep -q '^[0-9]*:application/x-sts-sample-set:\*\.sts$' "$share/mime/globs2" ||
        fail "*.sts is not a sample set in the installed MIME database"
fi

# Without its name's .sts, a set is told by its tag; a wave file that holds the same four bytes in
# its audio stays a wave. GIO reads the installed database beside the system's, and gives the
# type the icon name that the installed icon has.
if have update-mime-database && have gio; then
    files=$(mktemp -d)
    printf 'RIFF\x48\0\0\0WAVEfmt \x10\0\0\0\1\0\1\0\x44\xac\0\0\x88\x58\1\0\2\0\x10\0data\x24\0\0\0%s' \
        '0123456789abcdefghijklmnopqrstuvCWDT' > "$files/wave-with-tag"
    if "$prefix/bin/stskit" create --template "$share/stskit/xxxxxxxxxxxy.sts" "$files/Kick01.wav" \
        > /dev/null 2>&1; then
        mv "$files/Kick01.sts" "$files/kick"
    fi
    content_type() {
        XDG_DATA_HOME=$files/none XDG_DATA_DIRS=$share:/usr/share GIO_USE_VFS=local \
            gio info -a "$2" "$files/$1" 2> /dev/null | sed -n "s/^ *$2: //p"
    }
    for case in "kick application/x-sts-sample-set" "wave-with-tag audio/x-wav"; do
        name=${case% *}
        want=${case#* }
        got=$(content_type "$name" standard::content-type)
        [ "$got" = "$want" ] || fail "gio takes $name for '$got', not $want"
    done
    icon=$(content_type kick standard::icon)
    icon=${icon%%,*}
    [ -e "$share/icons/hicolor/scalable/mimetypes/$icon.svg" ] ||
        fail "the sample-set type's icon is '$icon', and no such icon is installed"
    rm -rf "$files"
fi

# The completion offers the commands, then each command's options, and set or wave files.
completion=/usr/share/bash-completion/bash_completion
if [ -r "$completion" ]; then
    files=$(mktemp -d)
    touch "$files/a.sts" "$files/b.wav" "$files/c.txt"
    complete_words() {
        (cd "$files" && bash -c '
            source "$1" && source "$2" && shift 2
            COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
            _stskit stskit "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
            printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' \
            _ "$completion" "$share/bash-completion/completions/stskit" "$@")
    }
    check_completion() {
        local want=$1
        shift
        local got
        got=$(complete_words "$@")
        [ "$got" = "$want" ] || fail "completing '$*' offers '$got', not '$want'"
    }
    check_completion "add check collect create help info modify name paths relink " stskit ""
    check_completion "--json " stskit info --j
    check_completion "a.sts " stskit info ""
    check_completion "b.wav " stskit create ""
    check_completion "a.sts " stskit add --set ""
    check_completion "--zone1-ind-out --zone2-ind-out --zone3-ind-out --zone4-ind-out " \
        stskit modify --zone
    rm -rf "$files"
else
    echo "skipped: bash-completion is not installed"
    skipped=1
fi

# Taking the install away leaves nothing of the suite's, only what the MIME database was built
# into, and keeps the build folder's list of what was installed last.
manifest=$build/install_manifest.txt
kept=$(cat "$manifest" 2> /dev/null)
if cmake -DBUILD="$build" -DPREFIX="$prefix" -P "$(dirname "$0")/../../cmake/Uninstall.cmake" \
    > /dev/null; then
    left=$(cd "$prefix" && find . \( -type f -o -type l \) \( ! -path './share/mime/*' -o \
        -path './share/mime/packages/*' \))
    [ -z "$left" ] || fail "uninstalling leaves: $left"
    for folder in share/stskit share/doc/stskit; do
        [ ! -e "$prefix/$folder" ] || fail "uninstalling leaves the folder $folder"
    done
    [ "$(cat "$manifest" 2> /dev/null)" = "$kept" ] ||
        fail "uninstalling changes $manifest"
else
    fail "cmake -P cmake/Uninstall.cmake"
fi

if [ "$failed" -ne 0 ]; then
    exit 1
fi
[ "$skipped" -eq 0 ] || exit 77

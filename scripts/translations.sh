#!/usr/bin/env bash
# The programs' translations: `update` brings every translations/*_<language>.ts file up to date
# with the texts in the sources (new texts come in unfinished, texts no longer used are dropped);
# `check` fails, naming them, when a text of the sources is missing from a .ts file, is not yet
# translated, or is no longer used. Needs lupdate (Debian: qt6-l10n-tools).
set -euo pipefail

top="$(cd "$(dirname "$0")/.." && pwd)"
lupdate="$(command -v lupdate6 || true)"
if [ -z "$lupdate" ]; then
    for candidate in /usr/lib/qt6/bin/lupdate /usr/lib/x86_64-linux-gnu/qt6/bin/lupdate; do
        if [ -x "$candidate" ]; then
            lupdate="$candidate"
            break
        fi
    done
fi
if [ -z "$lupdate" ]; then
    echo "translations.sh: lupdate not found (install qt6-l10n-tools)" >&2
    exit 1
fi

# Each translation file and the folders whose texts it holds.
components=(
    "platform:platform shell"
    "valdry:modifier"
    "mellish:adder"
    "corvane:creator"
    "setdoctor:setdoctor"
)
languages=(de)

# Runs lupdate over the component's folders into the .ts file `ts` (relative to the top).
update_one() {
    local folders="$1" ts="$2" options=("${@:3}")
    local sources=()
    for folder in $folders; do
        sources+=("$folder")
    done
    # The includes are found from the top, as the compiler finds them: only so does lupdate know
    # the namespace of a class whose tr() it reads ("setdoctor::DoctorWindow", as Qt looks it up).
    (cd "$top" && "$lupdate" -silent -locations none -extensions cpp,h -I "$top" "${options[@]}" \
        "${sources[@]}" -ts "$ts")
}

case "${1:-}" in
update)
    for component in "${components[@]}"; do
        for language in "${languages[@]}"; do
            update_one "${component#*:}" "translations/${component%%:*}_${language}.ts" \
                -no-obsolete -target-language "$language"
        done
    done
    ;;
check)
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    failed=0
    for component in "${components[@]}"; do
        for language in "${languages[@]}"; do
            name="${component%%:*}_${language}.ts"
            if [ ! -f "$top/translations/$name" ]; then
                echo "translations.sh: translations/$name is missing" >&2
                failed=1
                continue
            fi
            cp "$top/translations/$name" "$work/$name"
            update_one "${component#*:}" "$work/$name"
            # A text new to the sources comes in unfinished; one no longer in them, vanished or
            # obsolete. Either means the .ts file is not what the sources hold.
            if grep -n -B3 -E '<translation[^>]*type="(unfinished|vanished|obsolete)"' \
                "$work/$name" >"$work/$name.bad"; then
                echo "translations.sh: translations/$name does not hold every text of" \
                    "${component#*:} translated (run scripts/translations.sh update, then" \
                    "translate):" >&2
                grep -E '<source>|<translation' "$work/$name.bad" >&2
                failed=1
            fi
        done
    done
    exit "$failed"
    ;;
*)
    echo "usage: scripts/translations.sh update|check" >&2
    exit 2
    ;;
esac

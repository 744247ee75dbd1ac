#!/usr/bin/env bash
# Fails, naming each offence, when a core library includes a Qt Gui or Widgets header, links
# anything of Gui, Widgets or the editor's libraries, or when a command-line tool loads Qt Gui or
# Widgets. Lists are ';'-separated, as CMake passes them.
set -uo pipefail

links="" headers="" sources="" programs=""
while [ $# -gt 0 ]; do
    case "$1" in
    --links) links="$2" ;;
    --headers) headers="$2" ;;
    --sources) sources="$2" ;;
    --programs) programs="$2" ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
    shift 2
done

fail=0
offence() { echo "FAIL: $*"; fail=1; }

# 1. Includes: <QtGui/...>, <QtWidgets/...>, or any header name found in those folders.
IFS=';' read -r -a header_dirs <<<"$headers"
[ ${#header_dirs[@]} -ge 2 ] || offence "Qt Gui and Widgets header folders not found: '$headers'"
declare -A ui_header=()
for d in "${header_dirs[@]}"; do
    [ -d "$d" ] || { offence "no header folder $d"; continue; }
    for f in "$d"/*; do
        ui_header["${f##*/}"]=1
    done
done
[ ${#ui_header[@]} -gt 100 ] || offence "too few Gui and Widgets headers found (${#ui_header[@]})"
IFS=';' read -r -a source_dirs <<<"$sources"
checked=0
for d in "${source_dirs[@]}"; do
    while IFS= read -r -d '' file; do
        checked=$((checked + 1))
        while IFS= read -r line; do
            [[ "$line" =~ include[[:space:]]*[\<\"]([^\>\"]+) ]] || continue
            name="${BASH_REMATCH[1]}"
            case "$name" in
            QtGui/* | QtWidgets/* | QtGui | QtWidgets) offence "$file includes <$name>" ;;
            */*) ;;
            *) [ -n "${ui_header[$name]+x}" ] && offence "$file includes <$name>, a Qt Gui or Widgets header" ;;
            esac
        done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file")
    done < <(find "$d" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done
[ "$checked" -gt 0 ] || offence "no core sources found in '$sources'"

# 2. Direct links of the core libraries.
[ -s "$links" ] || offence "no link list $links"
while IFS= read -r line; do
    case "$line" in
    *Qt6::Gui* | *Qt6::Widgets* | *Qt6Gui* | *Qt6Widgets* | *zk_editor* | *zk_dialogs* | *zk_widgets* | *zk_formstate*)
        offence "core library links a widget library: $line" ;;
    esac
done <"$links"

# 3. The libraries the command-line tools load.
IFS=';' read -r -a progs <<<"$programs"
for p in "${progs[@]}"; do
    needed=$(readelf -d "$p" 2>/dev/null | grep NEEDED) || { offence "cannot read $p"; continue; }
    grep -q 'libQt6Core' <<<"$needed" || offence "$p: no Qt Core among its libraries (readelf gave nothing useful)"
    if grep -Eq 'libQt6(Gui|Widgets)' <<<"$needed"; then
        offence "$p loads $(grep -Eo 'libQt6(Gui|Widgets)[^]]*' <<<"$needed" | tr '\n' ' ')"
    fi
done

[ $fail -eq 0 ] && echo "core: $checked sources, ${#ui_header[@]} Gui/Widgets header names, ${#progs[@]} programs: widget-free"
exit $fail

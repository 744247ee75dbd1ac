#!/usr/bin/env bash
# Fails, naming each offence, when
# - (--links, --headers, --sources, --programs) a core library includes a Qt Gui or Widgets
#   header, links anything of Gui, Widgets or the editor's libraries, or a command-line tool loads
#   Qt Gui or Widgets;
# - (--targets) a library or program includes a header of a library, ours or Qt's, that it does
#   not link, directly or through what it links, or two libraries link each other.
# Lists are ';'-separated, as CMake passes them.
set -uo pipefail

links="" headers="" sources="" programs="" targets=""
while [ $# -gt 0 ]; do
    case "$1" in
    --links) links="$2" ;;
    --headers) headers="$2" ;;
    --sources) sources="$2" ;;
    --programs) programs="$2" ;;
    --targets) targets="$2" ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
    shift 2
done

fail=0
offence() { echo "FAIL: $*"; fail=1; }

core_check() {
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
}

# 4. Every include of a project library's or a Qt module's header against what the including
# target links. The targets file has a line per target: name|type|folder|include folders|links; a
# Qt module's folder is its own header folder (QtCore, QtGui, ...).
declare -A folder_of=() incs_of=() links_of=() reach_of=() is_qt=()
owners=() programs_and_libraries=() all_incs=""

# reach_of[target]: " a b c ", the target and everything it links, directly or through others.
compute_reach() {
    local -A seen=()
    local stack=("$1") t l lnks
    while [ ${#stack[@]} -gt 0 ]; do
        t="${stack[-1]}"
        unset 'stack[-1]'
        [ -n "${seen[$t]+x}" ] && continue
        seen["$t"]=1
        IFS=';' read -r -a lnks <<<"${links_of[$t]-}"
        for l in "${lnks[@]}"; do
            [ -n "${folder_of[$l]+x}" ] && stack+=("$l")
        done
    done
    reach_of["$1"]=" ${!seen[*]} "
}

# owner: the target whose folder holds the file $1, the innermost one ("" for none).
owner_of() {
    local t best_dir=""
    owner=""
    for t in "${owners[@]}"; do
        case "$1" in
        "${folder_of[$t]}"/*)
            if [ ${#folder_of[$t]} -gt ${#best_dir} ]; then
                owner="$t" best_dir="${folder_of[$t]}"
            fi ;;
        esac
    done
}

# normal: path $1 without its "." and ".." steps.
normalise() {
    local part parts out=() IFS='/'
    read -r -a parts <<<"$1"
    for part in "${parts[@]}"; do
        case "$part" in
        "" | .) ;;
        ..) [ ${#out[@]} -gt 0 ] && unset 'out[-1]' ;;
        *) out+=("$part") ;;
        esac
    done
    normal="/${out[*]}"
}

# resolved: the file that include $3 of file $2 in target $1 names, searched as the compiler does
# (a quoted name beside the including file first, then the target's include folders), then in
# every target's include folders, so a header the target cannot even reach is still named.
declare -A resolved_in=()
resolve() {
    local name="$3" d dirs
    resolved=""
    if [[ "$name" == \"* ]]; then
        name="${name#\"}"
        [ -f "${2%/*}/$name" ] && resolved="${2%/*}/$name"
    fi
    if [ -z "$resolved" ]; then
        if [ -n "${resolved_in[$1|$name]+x}" ]; then
            resolved="${resolved_in[$1|$name]}"
        else
            IFS=';' read -r -a dirs <<<"${incs_of[$1]}$all_incs"
            for d in "${dirs[@]}"; do
                [ -n "$d" ] && [ -f "$d/$name" ] && { resolved="$d/$name"; break; }
            done
            resolved_in["$1|$name"]="$resolved"
        fi
    fi
    case "$resolved" in
    */./* | */../*) normalise "$resolved"; resolved="$normal" ;;
    esac
}

includes_check() {
    [ -s "$targets" ] || { offence "no targets file $targets"; return; }
    local name type folder incs lnks d ds modules=0
    local -A every_inc=() own=()
    while IFS='|' read -r name type folder incs lnks; do
        [ -n "$name" ] || continue
        folder_of["$name"]="$folder"
        links_of["$name"]="$lnks"
        owners+=("$name")
        if [ "$type" = QT_MODULE ]; then
            modules=$((modules + 1))
            is_qt["$name"]=1
            [ -d "$folder" ] || offence "no header folder $folder for $name"
        else
            programs_and_libraries+=("$name")
        fi
        IFS=';' read -r -a ds <<<"$incs"
        own=()
        incs_of["$name"]=""
        for d in "${ds[@]}"; do
            [ -n "$d" ] && [ -z "${own[$d]+x}" ] || continue
            own["$d"]=1 every_inc["$d"]=1
            incs_of["$name"]+="$d;"
        done
    done <"$targets"
    for d in "${!every_inc[@]}"; do all_incs+="$d;"; done
    [ $modules -ge 3 ] || offence "too few Qt modules in $targets ($modules)"
    [ ${#programs_and_libraries[@]} -ge 3 ] || offence "too few libraries and programs in $targets"

    local t file line inc owned files=0 ours=0 qts=0
    for t in "${programs_and_libraries[@]}"; do
        compute_reach "$t"
        owned=()
        while IFS= read -r -d '' file; do
            owner_of "$file"
            [ "$owner" = "$t" ] && owned+=("$file") # not in the folder of a target inside this one
        done < <(find "${folder_of[$t]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) -print0)
        files=$((files + ${#owned[@]}))
        [ ${#owned[@]} -gt 0 ] || continue
        while IFS= read -r line; do
            [[ "$line" =~ ^(.+):[[:space:]]*#[[:space:]]*include(.*)$ ]] || continue
            file="${BASH_REMATCH[1]}"
            line="${BASH_REMATCH[2]}"
            if [[ "$line" =~ ^[[:space:]]*\"([^\"]+)\" ]]; then
                inc="\"${BASH_REMATCH[1]}"
            elif [[ "$line" =~ ^[[:space:]]*\<([^\>]+)\> ]]; then
                inc="${BASH_REMATCH[1]}"
            else
                continue
            fi
            resolve "$t" "$file" "$inc"
            [ -n "$resolved" ] || continue # the compiler's own and the system's headers
            owner_of "$resolved"
            [ -n "$owner" ] && [ "$owner" != "$t" ] || continue
            if [ -n "${is_qt[$owner]+x}" ]; then qts=$((qts + 1)); else ours=$((ours + 1)); fi
            case "${reach_of[$t]}" in
            *" $owner "*) ;;
            *) offence "$file includes ${inc#\"}, a header of $owner, which $t does not link" ;;
            esac
        done < <(grep -H -E '^[[:space:]]*#[[:space:]]*include' "${owned[@]}")
    done
    # One way only: no library reaches one that reaches it back.
    local u
    for t in "${programs_and_libraries[@]}"; do
        for u in ${reach_of[$t]}; do
            [ "$u" != "$t" ] && [ -n "${reach_of[$u]+x}" ] || continue
            case "${reach_of[$u]}" in
            *" $t "*) [[ "$t" < "$u" ]] && offence "$t and $u link each other" ;;
            esac
        done
    done
    [ "$files" -gt 0 ] || offence "no sources found in the folders of $targets"
    [ "$ours" -gt 0 ] || offence "no include of another of our libraries found: wrong include folders in $targets?"
    [ "$qts" -gt 0 ] || offence "no include of a Qt module found: wrong include folders in $targets?"
    [ $fail -eq 0 ] && echo "includes: ${#programs_and_libraries[@]} libraries and programs, $files sources, $ours includes of our other libraries and $qts of Qt modules: each one linked"
}

[ -n "$links$headers$sources$programs$targets" ] || { echo "nothing to check" >&2; exit 2; }
[ -n "$links$headers$sources$programs" ] && core_check
[ -n "$targets" ] && includes_check
exit $fail

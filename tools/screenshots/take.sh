#!/usr/bin/env bash
# Takes the pictures of the user guide (docs/images/*.png) from the real programs: zorvkonf from
# the build, with zorv-stub standing in for Zorv (so key capture has keys to show), on a virtual
# display (Xvfb) with a window manager (openbox) for the frames, driven by xdotool and captured
# with ImageMagick's import. Run it from anywhere after a build; it changes only docs/images/.
#
#   tools/screenshots/take.sh [BUILD_DIR]     (default: build)
#
# ZK_DISPLAY=:N chooses the virtual display's number (default: one at random from :90 to :189).
#
# The clicks go to fixed places in a window of fixed size; after a change of the layout, look at
# the pictures and move the places below.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=$root/docs/images
for tool in Xvfb openbox xdotool import iconv; do
    command -v "$tool" >/dev/null || { echo "take.sh: $tool is missing (scripts/install-deps.sh screenshots installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A private session: runtime folder, window storage, a display of our own.
mkdir -m 700 "$work/runtime"
mkdir "$work/zorv"
export XDG_RUNTIME_DIR=$work/runtime ZORVKONF_STORAGE=$work/state.xml LC_ALL=C.UTF-8
display=${ZK_DISPLAY:-:$((90 + RANDOM % 100))}
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

# The demo data beside the stand-in Zorv's "executable", and the keys it reports: Shift+A.
iconv -f UTF-8 -t WINDOWS-1250 "$root/tools/screenshots/demo.dat.txt" | sed 's/$/\r/' >"$work/zorv/zorv.dat"
printf '160 42 0 1\n65 30 0 1\n65 30 128 0\n160 42 128 0\n' >"$work/keys.txt"
"$build/tools/zorv-stub/zorv-stub" --exe-path "$work/zorv/zorv.exe" --keys "$work/keys.txt" --repeat \
    --log "$work/stub.log" &
pids+=($!)
for _ in $(seq 50); do grep -q "ready thread" "$work/stub.log" 2>/dev/null && break; sleep 0.1; done

# start_editor: zorvkonf on the data in $work/zorv, its window in $win at a fixed place and size.
start_editor() {
    "$build/src/app/zorvkonf" >>"$work/zorvkonf.log" 2>&1 &
    editor=$!
    pids+=($editor)
    win=$(xdotool search --sync --onlyvisible --name '^ZorvKonf$' | head -1)
    xdotool windowmove "$win" 20 20 windowsize "$win" 980 640
    sleep 1
}
start_editor

# click X Y: a left click at X,Y of the main window's client area.
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.6; }
key() { xdotool key "$@"; sleep 0.6; }
# shot NAME [WINDOW]: the window (default: the active one) with its frame, as an 8-bit PNG.
shot() {
    local w=${2:-$(xdotool getactivewindow)}
    import -frame -window "$w" "$work/shot.png"
    convert "$work/shot.png" -strip -colors 255 "PNG8:$out/$1.png"
    echo "docs/images/$1.png"
}

mkdir -p "$out"
tab_konf() { click 49 13; }
tab_pol() { click 140 13; }
tab_about() { click 231 13; }
# Rows of the tree, from the top.
row() { click 140 $((90 + 18 * $1)); }

# The commands tab with the trigger page, then a condition's and an action's pages.
tab_pol
row 0
shot main-window "$win"
row 3
shot page-condition "$win"
row 4
shot page-action "$win"

# Two saves, so that there are backups to list: each switches "Działaj gdy komputer jest
# zablokowany" of the first command.
row 0
click 700 180
key ctrl+s
click 700 180
key ctrl+s

# Dialogs of the commands tab: the type of a new command, a key, a macro.
click 20 43
shot dialog-type
key Escape
row 0
# The key dialogs take Escape as a key to capture: they are closed through the window manager.
click 733 155
sleep 1
# The second line, A pressed while Shift was held: the combination and its check box.
xdotool mousemove --window "$(xdotool getactivewindow)" 60 67 click 1
sleep 0.6
shot dialog-key
key alt+F4
click 145 43
key Down Return
sleep 1
shot dialog-macro
key alt+F4

# The configuration tab and its dialogs.
tab_konf
shot tab-konfiguracja "$win"
click 916 120
shot dialog-placement
key Escape
click 63 189
shot dialog-password
key Escape
click 63 597
sleep 0.5
xdotool key Down
sleep 0.6
shot dialog-backups
key Escape

tab_about
shot tab-about "$win"

# The problems list, with a file that has a conflict, a call of a missing procedure and a Run
# without a path; the tree marks them. The editor ends (it remembers the tab) and starts again.
kill "$editor"
wait "$editor" 2>/dev/null || true
iconv -f UTF-8 -t WINDOWS-1250 "$root/tools/screenshots/problems.dat.txt" | sed 's/$/\r/' >"$work/zorv/zorv.dat"
start_editor
tab_pol
row 7
shot problems-list "$win"

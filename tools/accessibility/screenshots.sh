#!/usr/bin/env bash
# Screenshots of the real editor under a virtual display (Xvfb with openbox): at the normal font,
# with the font alone at 150 % (QT_FONT_DPI=144 without Qt's scaling of the whole window, as a larger
# system font gives it), with everything at 150 % (QT_FONT_DPI=144, a 144-dpi screen) and with a
# high-contrast look (high-contrast.qss), each showing
# the command tab with a page in use, the configuration tab and three dialogs, all reached with
# the keyboard alone. `make test` does not run it.
#
#   tools/accessibility/screenshots.sh [build folder] [output folder]
#
# The editor works on a sample zorv.dat in a temporary folder, beside a zorv-stub standing in for
# Zorv, and keeps its window state in a temporary storage file.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=${2:-$root/docs/accessibility}
mkdir -p "$out"
out=$(cd "$out" && pwd)
display=":${ZK_SHOT_DISPLAY:-97}"

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb

# A few commands of different kinds: a key with actions, a comment, an event with a condition.
cat >"$work/sample.dat" <<'DAT'
<?xml encoding="WINDOWS-1250"?>
<ver>0</ver>
<Konfiguracja><Okienko><ok_Pokazuj>T</ok_Pokazuj><ok_Ust><pozH>2</pozH><pozV>2</pozV><margines.X>10</margines.X><margines.Y>20</margines.Y><Transparent>F</Transparent><CzasWysw>5</CzasWysw></ok_Ust></Okienko><Pwd></Pwd></Konfiguracja>
<Polecenia>
<0><expanded>T</expanded><Klawisz typ="0"><DzialajGdyKompBl>F</DzialajGdyKompBl><vkCode>112</vkCode><ScanCode>59</ScanCode></Klawisz>
<Warunki><0 typ="2"><iv_Nazwa>licznik</iv_Nazwa><iv_Por>3</iv_Por><iv_Wart>5</iv_Wart></0></Warunki>
<Rozkazy><0 typ="2"><r_Path>/usr/bin/xterm</r_Path></0><1 typ="14"><cz_CzasMS>250</cz_CzasMS></1></Rozkazy></0>
<1><expanded>T</expanded><Klawisz typ="3"><kom_Tekst>Sekcja: okna i ekran</kom_Tekst></Klawisz></1>
<2><expanded>T</expanded><Klawisz typ="5"><e_TypEventu>1</e_TypEventu></Klawisz>
<Rozkazy><0 typ="6"><m_Mouse>5</m_Mouse><m_wheel>-120</m_wheel></0></Rozkazy></2>
</Polecenia>
DAT

key() { xdotool key --delay 120 "$@"; sleep 0.6; }
shot() { sleep 0.8; import -window root "$out/$1.png"; echo "$out/$1.png"; }

run_mode() {
    local mode=$1
    shift
    local dir=$work/$mode
    mkdir -p "$dir"
    cp "$work/sample.dat" "$dir/zorv.dat"
    "$build/tools/zorv-stub/zorv-stub" --exe-path "$dir/zorv.exe" >/dev/null 2>&1 &
    local stub=$!
    pids+=("$stub")
    sleep 0.5
    ZORVKONF_STORAGE=$dir/zorvkonf.xml "$@" "$build/src/app/zorvkonf" ${ZK_SHOT_ARGS:-} >/dev/null 2>&1 &
    local app=$!
    pids+=("$app")
    local win
    win=$(xdotool search --sync --onlyvisible --name '^ZorvKonf$' | head -n1)
    xdotool windowactivate --sync "$win"
    sleep 1
    # The command tab: Ctrl+F to the search field, Down into the tree, down to the run action
    # (command, condition, action), F6 into its page.
    key ctrl+f Down Down Down Down
    key F6
    shot "$mode-polecenia"
    # Shift+F10: the tree's pop-up menu at the current row.
    key F6 shift+F10
    shot "$mode-menu"
    key Escape
    # The type dialog for a new action: Insert in the tree.
    key Insert
    shot "$mode-typ"
    key Escape
    # The configuration tab (Ctrl+Shift+Tab) and its two dialogs, reached by their underlined letters.
    key ctrl+shift+Tab
    shot "$mode-konfiguracja"
    key alt+e
    shot "$mode-ustawienia-okna"
    key Escape alt+h
    shot "$mode-haslo"
    key Escape
    # The About tab.
    key ctrl+Tab ctrl+Tab
    shot "$mode-o-programie"
    kill "$app" "$stub" 2>/dev/null || true
    wait "$app" "$stub" 2>/dev/null || true
}

run_mode normalna env
run_mode czcionka-150 env QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=144
run_mode skala-150 env QT_FONT_DPI=144
ZK_SHOT_ARGS="-stylesheet $root/tools/accessibility/high-contrast.qss" run_mode kontrast env

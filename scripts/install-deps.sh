#!/usr/bin/env bash
# Installs the Debian packages one or more purposes need, skipping those present:
#
#   scripts/install-deps.sh PURPOSE...     (run, test, fuzz, bench, package, screenshots; --list prints them)
#
# Every purpose but `run` builds on `run`. The Makefile's targets call it with their own purpose,
# so `make run` installs only what building and running need, and `make test` adds only what the
# default tests need. This is the one list of the project's packages.
set -euo pipefail

# Building the three programs and running the editor (the Polish texts of Qt's own dialogs too).
run=(cmake ninja-build g++ make qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n)
# The default tests: GoogleTest; pugixml, the XML tests' second reader; Python for the stand-in
# Zorv of the documents' tests; an X server, window manager and xdotool for the window placement
# test; the MinGW binutils that build the version reader's PE fixtures, Windows files from Debian
# packages to read, and exiftool, the independent reader of their version data.
test=(libgtest-dev libgmock-dev pkg-config libpugixml-dev python3
      xvfb openbox xdotool
      binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 libz-mingw-w64 win32-loader
      libimage-exiftool-perl)
# The libFuzzer targets: clang and its run-time libraries (libFuzzer, the sanitizers).
fuzz=(clang libclang-rt-dev)
# The benchmarks: Google Benchmark; pugixml, the XML parser the XML benchmark compares with.
bench=(libbenchmark-dev pkg-config libpugixml-dev)
# The Debian package (dpkg-shlibdeps, file) and its checks: the desktop entry's and AppStream
# validators, man to read the manual pages, Python for the check script.
package=(dpkg-dev file desktop-file-utils appstream man-db groff-base python3)
# The pictures: the user guide's and accessibility screenshots (Xvfb, openbox, xdotool, xdpyinfo,
# ImageMagick's import) and the icon's PNG renderings (rsvg-convert).
screenshots=(xvfb openbox xdotool x11-utils imagemagick librsvg2-bin)

purposes=(run test fuzz bench package screenshots)
usage() {
    echo "usage: $0 [--list] PURPOSE...   (purposes: ${purposes[*]})" >&2
    exit 2
}

list=0
if [ "${1:-}" = "--list" ]; then
    list=1
    shift
fi
[ $# -gt 0 ] || usage

packages=("${run[@]}")
for purpose in "$@"; do
    case " ${purposes[*]} " in
        *" $purpose "*) ;;
        *) echo "$0: unknown purpose '$purpose'" >&2; usage ;;
    esac
    declare -n chosen="$purpose"
    packages+=("${chosen[@]}")
    unset -n chosen
done
# Each package once, in the order first named.
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | awk '!seen[$0]++')

if [ $list -eq 1 ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

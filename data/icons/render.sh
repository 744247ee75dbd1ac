#!/usr/bin/env bash
# Renders zorvkonf.svg to the PNG sizes the hicolor icon theme and the window decorations use.
# The PNGs are committed; run this again after changing the SVG (needs rsvg-convert from
# librsvg2-bin, which `scripts/install-deps.sh screenshots` installs).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" zorvkonf.svg --output "zorvkonf-$size.png"
done

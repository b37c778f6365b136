#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the bitmap icons from marvolin.svg; run after changing the picture.
# Needs rsvg-convert (librsvg2-bin) and, for the Windows icon, ImageMagick.
set -eu
cd "$(dirname "$0")"
rsvg-convert -w 48 -h 48 marvolin.svg -o marvolin-48.png
# The program file's icon on Windows, for the shell at every size it asks
# (16 to 48 at 32 bits per pixel, 256 as PNG); the windows take its 48 x 48.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 16 24 32 256; do
    rsvg-convert -w $size -h $size marvolin.svg -o "$work/$size.png"
done
/usr/bin/convert "$work/16.png" "$work/24.png" "$work/32.png" marvolin-48.png "$work/256.png" marvolin.ico

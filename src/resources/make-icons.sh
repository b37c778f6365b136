#!/bin/sh
# Draws the bitmap icons from marvolin.svg; run after changing the picture.
# Needs rsvg-convert (librsvg2-bin) and, for the Windows icon, ImageMagick.
set -eu
cd "$(dirname "$0")"
rsvg-convert -w 48 -h 48 marvolin.svg -o marvolin-48.png
rsvg-convert -w 32 -h 32 marvolin.svg -o marvolin-32.png
# The program file's icon on Windows: one 32 x 32 image in 16 colours, its
# transparency kept as the icon's mask.
convert marvolin-32.png -channel A -threshold 50% +channel +dither -colors 16 marvolin.ico
rm marvolin-32.png

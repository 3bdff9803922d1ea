#!/bin/sh
# Renders the programs' icons from their SVG sources in resources/icons into resources/res,
# each at its drawing's own size (the width and height of its <svg>). The rendered files are
# committed, so building needs none of this: run it again after changing a drawing.
#
# Needs two Debian packages: librsvg2-bin (rsvg-convert draws every SVG as a PNG) and
# imagemagick (convert turns the few the forms name as .ico or .gif into those formats).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
src=$root/resources/icons
out=$root/resources/res
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for svg in "$src"/*.svg; do
    name=$(basename "$svg" .svg)
    case $name in
        reset16 | result_database16) format=ico ;;
        arrow | ok) format=gif ;; # drawn with crisp edges: a GIF keeps only full transparency
        *) format=png ;;
    esac
    if [ "$format" = png ]; then
        rsvg-convert --output "$out/$name.png" "$svg"
    else
        rsvg-convert --output "$tmp/$name.png" "$svg"
        convert "$tmp/$name.png" "$out/$name.$format"
    fi
done

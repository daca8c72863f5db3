#!/bin/bash
# Renders the sample pictures from their SVG sources: src/dragon.svg -> 1.jpg, src/snake.svg -> 2.jpg.
set -eu

cd "$(dirname "$0")"

# The program expects pictures of exactly this size.
readonly kWidth=268
readonly kHeight=262

Need() {
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "make-samples.sh: '$1' not found; install the Debian package $2 (apt-get install $2)" >&2
    exit 1
  fi
}

Need rsvg-convert librsvg2-bin
Need cjpeg libjpeg-turbo-progs
# ImageMagick 7 names its tool magick; Debian's ImageMagick 6 only has convert.
if command -v magick >/dev/null 2>&1; then
  magick=magick
else
  Need convert imagemagick
  magick=convert
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

Render() {
  svg=$1
  jpg=$2
  rsvg-convert --width "$kWidth" --height "$kHeight" --format png "$svg" >"$work/picture.png"
  # rsvg-convert always writes an alpha channel and JPEG has none, so flatten onto white
  # (the artwork is opaque anyway; this only guards antialiased edges).
  "$magick" "$work/picture.png" -background white -alpha remove -alpha off -depth 8 \
    "ppm:$work/picture.ppm"
  # Plain baseline JFIF with 4:2:0 chroma: the most common kind of JPEG in the wild.
  cjpeg -quality 90 -optimize -sample 2x2 -outfile "$work/picture.jpg" "$work/picture.ppm"
  mv "$work/picture.jpg" "$jpg"
  echo "wrote $jpg ($(wc -c <"$jpg") bytes)"
}

Render src/dragon.svg 1.jpg
Render src/snake.svg 2.jpg

#!/bin/bash
# Renders the program's icon from its SVG drawings: hicolor/<N>x<N>/horoscope.png for the Linux
# icon theme and horoscope.ico for Windows. Run it from any folder after editing an SVG.
set -eu

cd "$(dirname "$0")"

Need() {
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "make-icon.sh: '$1' not found; install the Debian package $2 (apt-get install $2)" >&2
    exit 1
  fi
}

Need rsvg-convert librsvg2-bin
Need icotool icoutils
Need od coreutils

# The large drawing loses its detail to blur below 48 pixels, so the two smallest sizes have
# their own drawings fitted to the pixel grid.
Source() {
  case $1 in
    16) echo horoscope-16.svg ;;
    32) echo horoscope-32.svg ;;
    *) echo horoscope.svg ;;
  esac
}

readonly kSizes="256 128 64 48 32 16"

for size in $kSizes; do
  dir=hicolor/${size}x${size}
  mkdir -p "$dir"
  rsvg-convert --width "$size" --height "$size" --format png "$(Source "$size")" \
    >"$dir/horoscope.png.new"
  mv "$dir/horoscope.png.new" "$dir/horoscope.png"
done

# 256 pixels is stored as PNG, which every Windows since Vista reads and which keeps the file
# small; the rest as 32-bit bitmaps with an AND mask, which every reader of .ico understands.
bitmaps=()
for size in $kSizes; do
  if [ "$size" != 256 ]; then
    bitmaps+=("hicolor/${size}x${size}/horoscope.png")
  fi
done
icotool --create --bit-depth=32 --output=horoscope.ico.new \
  --raw=hicolor/256x256/horoscope.png "${bitmaps[@]}"
mv horoscope.ico.new horoscope.ico

# Reads an unsigned little-endian number of $2 bytes at offset $1 of horoscope.ico.
Number() {
  od -An -j "$1" -N "$2" -t "u$2" --endian=little horoscope.ico | tr -d ' '
}

# Checks the directory against what was asked for: a reader that meets a wrong size or depth
# picks a blurry image or none.
Fail() {
  echo "make-icon.sh: horoscope.ico: $*" >&2
  exit 1
}
count=$(Number 4 2)
[ "$count" = 6 ] || Fail "has $count images, not 6"
index=0
for size in $kSizes; do
  entry=$((6 + 16 * index))
  width=$(Number "$entry" 1)
  bits=$(Number $((entry + 6)) 2)
  bytes=$(Number $((entry + 8)) 4)
  offset=$(Number $((entry + 12)) 4)
  # A width of 256 is written as 0.
  [ "$width" = $((size % 256)) ] || Fail "image $((index + 1)) is $width wide, not $size"
  [ "$bits" = 32 ] || Fail "the $size pixel image has $bits bits per pixel, not 32"
  if [ "$size" = 256 ]; then
    png_bytes=$(wc -c <hicolor/256x256/horoscope.png)
    [ "$bytes" = "$png_bytes" ] || Fail "the 256 pixel PNG takes $bytes bytes, not $png_bytes"
    [ "$(Number "$offset" 4)" = 1196314761 ] || Fail "the 256 pixel image is not a PNG"
  else
    # BITMAPINFOHEADER, then 4 bytes a pixel, then the mask at 1 bit a pixel, rows padded to 4 bytes.
    want=$((40 + size * size * 4 + (size + 31) / 32 * 4 * size))
    [ "$bytes" = "$want" ] || Fail "the $size pixel bitmap takes $bytes bytes, not $want"
    [ "$(Number "$offset" 4)" = 40 ] || Fail "the $size pixel image is not a bitmap"
  fi
  echo "horoscope.ico: ${size}x${size}, $bits bits, $bytes bytes"
  index=$((index + 1))
done
echo "wrote horoscope.ico ($(wc -c <horoscope.ico) bytes) and hicolor/*/horoscope.png"

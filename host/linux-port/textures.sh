#!/bin/sh
# The surface textures of Tarvik's world, made with ImageMagick into the
# host's Textures folder (the first argument): each body's .tex is its tiles
# of the first levels one after another, each a 256 x 256 DXT1 DDS picture.
# The Moon gets grey ground in 13 tiles (levels 1 to 5), the Earth plain
# blue and white in 3 (levels 1 to 3), each from a fixed seed, so every
# build makes the same files.
set -eu
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make_tex() {
  name=$1 tiles=$2 colours=$3
  : > "$work/$name.tex"
  i=1
  while [ "$i" -le "$tiles" ]; do
    convert -size 256x256 -seed "$i" "plasma:$colours" -blur 0x1 \
      -define dds:compression=dxt1 -define dds:mipmaps=0 "$work/tile.dds"
    cat "$work/tile.dds" >> "$work/$name.tex"
    i=$((i + 1))
  done
  mv "$work/$name.tex" "$out/$name.tex"
}
make_tex Moon 13 grey65-grey35
make_tex Earth 3 '#3060a0-#c0c0b0'

#!/usr/bin/env bash
# Converts a few generated pictures to every output format at every depth, and with the options
# that change how a format is saved, and prints one line a case: the case, the console's exit
# code and a hash of each file written. Two builds that print the same lines write the same bytes.
#   scripts/output-hashes.sh path/to/lumaport path/to/generate_samples > hashes.txt
set -euo pipefail

lumaport=$(realpath "$1")
generate=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME" "$work/samples"

"$generate" "$work/all" > /dev/null
# A small odd-sized picture, one an icon is scaled down from, and a flat gradient.
for name in night_lights orientation_quadrants gradient_flat; do
  cp "$work/all/$name.hdr" "$work/samples/"
done

convert() {
  local label=$1
  shift
  rm -rf "$work/out"
  mkdir -p "$work/out"
  local code=0
  "$lumaport" -q -i "$work/samples/" -o "$work/out/" "$@" > /dev/null 2>&1 || code=$?
  local hashes
  hashes=$(cd "$work/out" && find . -type f | sort | xargs -r sha256sum | cut -c1-16 | tr '\n' ' ')
  echo "$label exit=$code $hashes"
}

formats="bmp dds exr gif hdr ico j2k jng jp2 jpg jxr pbm pcx pfm pgm png ppm psd tga tiff wbmp webp
xpm"
for ext in $formats; do
  upper=${ext^^}
  # Depths a format refuses are converted too: the refusal must stay the same.
  for bpp in 0 1 4 8 16 24 32 48 96; do
    convert "$ext bpp=$bpp" -c "$ext" "--$upper-BPP=$bpp"
  done
done

# 8-bit RLE files differ from run to run of one build: FreeImage leaves the pad byte of an odd
# literal run as the memory held it. The pixels read back the same.
convert "bmp rle 8" -c bmp --BMP-BPP=8 --BMP-COMPRESSION=RLE
convert "bmp rle 4" -c bmp --BMP-BPP=4 --BMP-COMPRESSION=RLE
convert "bmp exact 8" -c bmp --BMP-BPP=8 --BMP-COLOR-TABLE=EXACT
convert "bmp exact rle 8" -c bmp --BMP-BPP=8 --BMP-COLOR-TABLE=EXACT --BMP-COMPRESSION=RLE
convert "tga rle 24" -c tga --TGA-BPP=24 --TGA-COMPRESSION=RLE
convert "tga rle 16" -c tga --TGA-BPP=16 --TGA-COMPRESSION=RLE
for level in NONE ZLIB1 ZLIB6 ZLIB9; do
  convert "png $level" -c png --PNG-COMPRESSION=$level
done
convert "png interlaced" -c png --PNG-INTERLACED
for quality in 1 50 100; do
  convert "jpg quality $quality" -c jpg --JPG-QUALITY=$quality
done
convert "jpg quality 0" -c jpg --JPG-QUALITY=0
convert "jpg chroma high progressive" -c jpg --JPG-CHROMA=HIGH --JPG-SAVE-AS=PROGRESSIVE
convert "jpg chroma low optimized" -c jpg --JPG-CHROMA=LOW --JPG-SAVE-AS=OPTIMIZED
convert "jpg grey" -c jpg --JPG-BPP=8
for compression in NONE CCITTFAX3 CCITTFAX4 PACKBITS DEFLATE ADOBEDEFLATE LZW JPEG LOGLUV; do
  convert "tiff $compression" -c tiff --TIFF-COMPRESSION=$compression
done
convert "tiff cmyk" -c tiff --TIFF-BPP=32 --TIFF-COLOR-MODE=CMYK
convert "tiff 1 ccittfax4" -c tiff --TIFF-BPP=1 --TIFF-COMPRESSION=CCITTFAX4
for quality in 1 75 100; do
  convert "webp quality $quality" -c webp --WEBP-QUALITY=$quality
done
convert "webp quality 101" -c webp --WEBP-QUALITY=101
for compression in NONE ZIP PIZ PXR24 B44; do
  convert "exr $compression" -c exr --EXR-COMPRESSION=$compression
done

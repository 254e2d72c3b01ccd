#!/usr/bin/env bash
# The whole show captured on both OpenGL dialects, OpenGL 3.3 core and a
# strict OpenGL ES 3.0, at 320x240 in 16 and 32 bpp, and compared frame by
# frame: for each depth, the frames compared, the largest difference of any
# channel of any pixel (in 1/255 steps), and how many channel values and
# frames differ at all. The two renderings are meant to be within 2/255.
#   bench/gfx/dialect_frames.sh [BUILD_DIR] [FPS]
# FPS: frames per second of show time captured (default 2; the whole show
# either way, fewer frames). Needs ffmpeg (PNG to raw RGB) and cmp.
set -euo pipefail
build=${1:-build}
fps=${2:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset ZORVENIA_START_ORDER
export XDG_CONFIG_HOME="$work/config"  # the default settings, whatever is stored
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy MESA_GLES_VERSION_OVERRIDE=3.0
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for bpp in 16 32; do
  for dialect in gl33 es3; do
    ZORVENIA_GL=$dialect "$build/zorvenia-capture" --fps "$fps" --size 320x240 --bpp "$bpp" \
      --frames "$work/$dialect" 2> "$work/$dialect.log" || { cat "$work/$dialect.log" >&2; exit 1; }
    # Every frame, in order, as one file of RGB bytes.
    ls "$work/$dialect"/*.png | sort > "$work/$dialect.list"
    sed 's/^/file /' "$work/$dialect.list" > "$work/$dialect.concat"
    ffmpeg -v error -f concat -safe 0 -i "$work/$dialect.concat" -f rawvideo -pix_fmt rgb24 "$work/$dialect.rgb"
  done
  frames=$(wc -l < "$work/gl33.list")
  [ "$frames" = "$(wc -l < "$work/es3.list")" ] || { echo "$bpp bpp: frame counts differ" >&2; exit 1; }
  [ "$(stat -c %s "$work/gl33.rgb")" = "$(stat -c %s "$work/es3.rgb")" ] || { echo "sizes differ" >&2; exit 1; }
  # cmp -l: one line per differing byte, its 1-based offset and both values in octal.
  { cmp -l "$work/gl33.rgb" "$work/es3.rgb" || true; } |
    awk -v frames="$frames" -v bpp="$bpp" -v frame=$((320 * 240 * 3)) '
      function oct(s,   v, i) { v = 0; for (i = 1; i <= length(s); ++i) v = v * 8 + substr(s, i, 1); return v }
      { d = oct($2) - oct($3); if (d < 0) d = -d; if (d > max) max = d; ++n; hit[int(($1 - 1) / frame)] = 1 }
      END { for (f in hit) ++differ
            printf "%s bpp: %d frames compared, largest channel difference %d/255, %d channel values in %d frames differ\n",
                   bpp, frames, max, n, differ }'
  rm -rf "$work/gl33" "$work/es3" "$work"/*.rgb
done

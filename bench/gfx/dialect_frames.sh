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
source "$(dirname "$0")/show_frames.sh"
export MESA_GLES_VERSION_OVERRIDE=3.0
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for bpp in 16 32; do
  for dialect in gl33 es3; do
    ZORVENIA_GL=$dialect capture_show_frames "$build/zorvenia-capture" "$dialect" "$bpp" "$fps"
  done
  compare_show_frames gl33 es3 "$bpp"
done

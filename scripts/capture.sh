#!/usr/bin/env bash
# Renders the whole show to BUILD_DIR/zorvenia.mp4 at 1280x960, 60 fps,
# headless and frame-exact (`make capture`; `make run` without a display).
#   scripts/capture.sh [BUILD_DIR]
set -euo pipefail
build_dir=${1:-build}
out="$build_dir/zorvenia.mp4"
echo "capture: rendering the whole show to $out (1280x960, 60 fps); this takes a while"
"$build_dir/zorvenia-capture" --size 1280x960 --bpp 32 --fps 60 --out "$out"
echo "capture: the video is $out"

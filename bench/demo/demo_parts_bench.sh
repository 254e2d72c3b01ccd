#!/usr/bin/env bash
# Every part of the show headless at 640x480 and 1024x768: frames per second
# per part and the engine's share of a frame (bench/demo/demo_parts.cpp).
#   bench/demo/demo_parts_bench.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
for size in 640x480 1024x768; do
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/bench/demo/demo_parts" "$size"
  echo
done

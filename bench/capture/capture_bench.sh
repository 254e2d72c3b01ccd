#!/usr/bin/env bash
# Whole-process figures for zorvenia-capture: the whole show at 640x480,
# 30 fps, headless, with every frame read back and the audio mixed but
# nothing encoded (--discard), then the same with H.264 + AAC encoding
# (--out). Each run ends with the tool's own line: its speed against real
# time and the share of rendering, read-back, audio and writing. The capture
# is meant to run at least twice as fast as real time without encoding.
#   bench/capture/capture_bench.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset ZORVENIA_START_ORDER
export XDG_CONFIG_HOME="$work/config"  # the default settings, whatever is stored
run() {
  local label=$1
  shift
  local start end
  start=$(date +%s.%N)
  "$build/zorvenia-capture" --size 640x480 --bpp 32 --fps 30 "$@" 2> "$work/log"
  end=$(date +%s.%N)
  echo "$label: $(echo "$end - $start" | bc -l | cut -c1-6) s in all"
  tail -n 1 "$work/log"
}
run "read back and mixed, not encoded (needs at least 2x real time)" --discard
run "encoded to H.264 + AAC" --out "$work/show.mp4"

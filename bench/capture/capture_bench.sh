#!/usr/bin/env bash
# Whole-process figures for zorvenia-capture: the whole show at 640x480,
# 30 fps, headless, with every frame read back and the audio mixed but
# nothing encoded (--discard), then the same with H.264 + AAC encoding
# (--out). Each run ends with the tool's own line: its speed against real
# time; the processor time it took, in all and per frame (every thread, from
# the loading fade on: on a busy machine the better measure of what a
# capture costs); the shares of the application thread's frame time
# (rendering, read-back, audio, handing frames and audio over to the
# writers, which includes waiting for them when they are behind); each
# writer thread's own processor time per frame; and the peak resident
# memory. The load average is printed before and after each run: the
# machine's other work slows the figures down.
#   bench/capture/capture_bench.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset ZORVENIA_START_ORDER
export XDG_CONFIG_HOME="$work/config"  # the default settings, whatever is stored
run() {
  local TIMEFORMAT="$1: %R s in all, processor %U s user + %S s system"
  shift
  echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
  time "$build/zorvenia-capture" --size 640x480 --bpp 32 --fps 30 "$@" 2> "$work/log"
  tail -n 1 "$work/log"
  echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
}
run "read back and mixed, not encoded" --discard
run "encoded to H.264 + AAC" --out "$work/show.mp4"

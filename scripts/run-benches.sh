#!/usr/bin/env bash
# Runs every Google Benchmark program the build made (bench/<area>/bench_*),
# headless unless a display is there, then the whole-process measurements.
set -euo pipefail
build_dir=${1:-build}
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
found=0
for bin in "$build_dir"/bench/*/bench_*; do
  [ -x "$bin" ] || continue
  found=1
  echo "== $(basename "$bin")"
  "$bin" --benchmark_min_time=0.2
done
if [ "$found" -eq 0 ]; then
  echo "no benchmarks built yet"
fi
for script in bench/*/*.sh; do
  [ -f "$script" ] || continue
  echo "== $script"
  bash "$script" "$build_dir"
done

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
# REF_BUILD, when set, names an earlier build whose show and capture files
# this one's are compared with (bench/gfx/show_compare.sh,
# bench/capture/capture_compare.sh); without it those comparisons are skipped.
for script in bench/*/*.sh; do
  [ -f "$script" ] || continue
  case "$(basename "$script")" in
    show_frames.sh) continue ;;  # sourced by the frame comparisons
    show_compare.sh | capture_compare.sh)
      if [ -z "${REF_BUILD:-}" ]; then
        echo "== $script: skipped (REF_BUILD names the build to compare with)"
        continue
      fi
      echo "== $script $REF_BUILD $build_dir"
      bash "$script" "$REF_BUILD" "$build_dir"
      continue
      ;;
  esac
  echo "== $script"
  bash "$script" "$build_dir"
done

#!/usr/bin/env bash
# Every part of the show headless at 640x480 and 1024x768: frames per second
# per part, the engine's share of a frame and what each frame hands OpenGL
# (bench/demo/demo_parts.cpp).
#   bench/demo/demo_parts_bench.sh [BUILD_DIR] [gl33 | es3 | both]
# The second argument picks the OpenGL dialect (ZORVENIA_GL; ES contexts are
# made strict 3.0); without it the driver decides. "both" runs each size on
# both, one after the other, and ends with a table of each part on both: frames
# per second, processor milliseconds per frame, and GL's processor time as a
# share of ES's (100% the same, below 100% ES costs more).
set -euo pipefail
build=${1:-build}
dialect=${2:-}
case "$dialect" in
  "" | gl33 | es3) dialects=("$dialect") ;;
  both) dialects=(gl33 es3) ;;
  *) echo "usage: $0 [BUILD_DIR] [gl33 | es3 | both]" >&2; exit 2 ;;
esac
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for size in 640x480 1024x768; do
  for d in "${dialects[@]}"; do
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ZORVENIA_GL=$d MESA_GLES_VERSION_OVERRIDE=3.0 \
      "$build/bench/demo/demo_parts" "$size" | tee "$out/$size.${d:-any}"
    echo
  done
  if [ "$dialect" = both ]; then
    # Rows of the first tables: "# part frames fps ... cpu-ms" (the work table
    # after them is left out); parts are matched by number. The share compares
    # processor time per frame (the last column), which other load on the
    # machine disturbs far less than frames per second.
    echo "$size: ES 3.0 against GL 3.3 core (share: GL's processor time per frame over ES's)"
    awk 'FNR == 1 { file++; timings = 1 }
         /^What each frame/ { timings = 0 }
         timings && $1 ~ /^[0-9]+$/ { name[$1] = $2; fps[file, $1] = $4; cpu[file, $1] = $NF; n = ($1 > n ? $1 : n) }
         END { printf "%2s  %-18s %9s %9s %11s %10s %7s\n", "#", "part", "gl33 fps", "es3 fps",
                      "gl33 cpu ms", "es3 cpu ms", "share";
               for (i = 1; i <= n; ++i)
                 printf "%2d  %-18s %9.1f %9.1f %11.2f %10.2f %6.0f%%\n", i, name[i], fps[1, i], fps[2, i],
                        cpu[1, i], cpu[2, i], (cpu[2, i] > 0 ? 100 * cpu[1, i] / cpu[2, i] : 0) }' \
      "$out/$size.gl33" "$out/$size.es3"
    echo
  fi
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

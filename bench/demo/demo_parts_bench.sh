#!/usr/bin/env bash
# Every part of the show headless at 640x480 and 1024x768: frames per second
# per part and the engine's share of a frame (bench/demo/demo_parts.cpp).
#   bench/demo/demo_parts_bench.sh [BUILD_DIR] [gl33 | es3 | both]
# The second argument picks the OpenGL dialect (ZORVENIA_GL; ES contexts are
# made strict 3.0); without it the driver decides. "both" runs each size on
# both, one after the other, and ends with each part's ES 3.0 frame rate as a
# share of its GL 3.3 core one.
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
    # Rows of the tables: "# part frames fps ..."; parts are matched by number.
    echo "$size: frames per second, ES 3.0 against GL 3.3 core"
    awk 'FNR == 1 { file++ } $1 ~ /^[0-9]+$/ { name[$1] = $2; fps[file, $1] = $4; n = ($1 > n ? $1 : n) }
         END { printf "%2s  %-18s %9s %9s %7s\n", "#", "part", "gl33 fps", "es3 fps", "es3/gl33";
               for (i = 1; i <= n; ++i)
                 printf "%2d  %-18s %9.1f %9.1f %6.0f%%\n", i, name[i], fps[1, i], fps[2, i],
                        fps[1, i] > 0 ? 100 * fps[2, i] / fps[1, i] : 0 }' "$out/$size.gl33" "$out/$size.es3"
    echo
  fi
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

#!/usr/bin/env bash
# Whole-process figures for `vantor-scene render`: 300 frames of the generated
# scene at 640x480 and 1024x768, headless, PNG writing included; then, with
# perf, the share of the time spent in the engine, in the graphics stand-in,
# in the GL driver (Mesa) and elsewhere (PNG/zlib, libc, kernel).
#   bench/render/render_tool_bench.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/render/write_generated_scene" "$work/scene"
for size in 640x480 1024x768; do
  start=$(date +%s.%N)
  "$build/vantor-scene" render "$work/scene" 'scenes\bench.lws' --frames 0:299:1 \
    --size "$size" --out "$work/frames-$size"
  end=$(date +%s.%N)
  echo "$size: $(echo "300 / ($end - $start)" | bc -l | cut -c1-6) frames/s (300 frames, PNG included)"
done
if command -v perf >/dev/null; then
  perf record -q -e cpu-clock -o "$work/perf.data" -- "$build/vantor-scene" render "$work/scene" \
    'scenes\bench.lws' --frames 0:299:1 --size 640x480 --out "$work/perf-frames" 2>/dev/null
  # Function names (without parameter lists, as perf prints them) of the two libraries.
  names() { nm -C --defined-only "$1" | awk '$2 ~ /[TtWw]/ {sub(/^[^ ]+ [^ ]+ /, ""); print}' \
    | sed -E 's/\([^()]*\)( const)?$//' | sort -u; }
  names "$build/libvantor.a" > "$work/engine.syms"
  names "$build/platform/gfx/libvantor_gfx.a" > "$work/gfx.syms"
  perf report -i "$work/perf.data" --stdio --sort dso,sym --percent-limit 0 2>/dev/null \
    | awk -v engineSyms="$work/engine.syms" -v gfxSyms="$work/gfx.syms" '
      BEGIN {
        while ((getline s < engineSyms) > 0) engine[s] = 1
        while ((getline s < gfxSyms) > 0) gfx[s] = 1
      }
      /^ +[0-9.]+%/ {
        pct = $1; sub(/%/, "", pct)
        line = $0; sub(/^ +[0-9.]+% +/, "", line)
        sym = line; sub(/^.*\[.\] /, "", sym); gsub(/ +$/, "", sym)
        if (line ~ /^vantor-scene /) {
          if (sym in engine) e += pct; else if (sym in gfx) g += pct; else t += pct
        } else if (line ~ /^(\[JIT\]|swrast|libLLVM|libgallium|libEGL|libGL|libglapi|.*dri)/) d += pct
        else if (line ~ /^(libz|libpng)/) p += pct
        else o += pct
      }
      END {
        # Rows below 0.005 % print as 0.00 %; share out what the rows add up to.
        total = e + g + d + p + t + o; e *= 100 / total; g *= 100 / total; d *= 100 / total
        p *= 100 / total; t *= 100 / total; o *= 100 / total
        printf "640x480 time share: engine %.1f%%, graphics stand-in %.1f%%, GL driver (llvmpipe) %.1f%%,\n", e, g, d
        printf "  PNG writing (libpng, zlib) %.1f%%, tool %.1f%%, other (kernel, libc) %.1f%%\n", p, t, o
      }'
fi

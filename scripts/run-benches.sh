#!/usr/bin/env bash
# Runs every Google Benchmark program the build made (bench/ folders register them).
set -euo pipefail
build_dir=${1:-build}
found=0
for bin in "$build_dir"/bench/*/bench_* "$build_dir"/bench/bench_*; do
  [ -x "$bin" ] || continue
  found=1
  echo "== $(basename "$bin")"
  "$bin" --benchmark_min_time=0.2
done
if [ "$found" -eq 0 ]; then
  echo "no benchmarks built yet"
fi

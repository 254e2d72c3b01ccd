#!/usr/bin/env bash
# fuzz/run.sh BUILD_DIR FUZZ_DIR SECONDS [TARGET...]
#
# Runs each fuzz target (all of them when none is named) for SECONDS, one at
# a time and under `nice -n 19`. Seeds are made first from the tests' byte
# builders and from the content of BUILD_DIR/Zorvenia.alf (when it is there);
# what a run finds stays in FUZZ_DIR/corpus/TARGET for the next run. Crash,
# hang and leak inputs land in FUZZ_DIR/artifacts/, each run's output in
# FUZZ_DIR/logs/TARGET.log. Exits 1 when any target found something.
#
# A hang is an input that takes over 5 s. Niced on a shared machine, a run
# can be starved of the CPU for that long, so libFuzzer only keeps such
# inputs (slow-unit-*) and stops at 25 s; each kept one is then timed again
# on its own and counts as a finding only when it still takes over 5 s.
set -uo pipefail

BUILD_DIR=$1
FUZZ_DIR=$2
SECONDS_EACH=$3
shift 3
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
  TARGETS=(archive scene object motion jpeg module settings)
fi
SOURCE_DIR=$(cd "$(dirname "$0")/.." && pwd)

content=()
if [ -f "$BUILD_DIR/Zorvenia.alf" ] && [ -x "$BUILD_DIR/alf" ]; then
  if [ ! -d "$FUZZ_DIR/show-content" ]; then
    "$BUILD_DIR/alf" extract "$BUILD_DIR/Zorvenia.alf" "$FUZZ_DIR/show-content.tmp" >/dev/null &&
      mv "$FUZZ_DIR/show-content.tmp" "$FUZZ_DIR/show-content"
  fi
  [ -d "$FUZZ_DIR/show-content" ] && content=("$FUZZ_DIR/show-content")
else
  echo "fuzz: no $BUILD_DIR/Zorvenia.alf; seeds from the tests' builders only"
fi
rm -rf "$FUZZ_DIR/seeds"
"$FUZZ_DIR/fuzz/fuzz_seeds" "$FUZZ_DIR/seeds" "${content[@]}" || exit 1

mkdir -p "$FUZZ_DIR/artifacts" "$FUZZ_DIR/logs"
failed=()
for target in "${TARGETS[@]}"; do
  corpus="$FUZZ_DIR/corpus/$target"
  log="$FUZZ_DIR/logs/$target.log"
  mkdir -p "$corpus" "$FUZZ_DIR/seeds/$target"
  echo "fuzz: $target for ${SECONDS_EACH}s"
  nice -n 19 "$FUZZ_DIR/fuzz/fuzz_$target" -max_total_time="$SECONDS_EACH" -max_len=65536 \
    -timeout=25 -report_slow_units=5 -rss_limit_mb=2048 -dict="$SOURCE_DIR/fuzz/dict/$target.dict" \
    -artifact_prefix="$FUZZ_DIR/artifacts/$target-" -print_final_stats=1 \
    "$corpus" "$FUZZ_DIR/seeds/$target" >"$log" 2>&1
  status=$?
  for slow in "$FUZZ_DIR/artifacts/$target-slow-unit-"*; do
    [ -e "$slow" ] || continue
    ms=$("$FUZZ_DIR/fuzz/fuzz_$target" "$slow" 2>&1 | sed -n 's/^Executed .* in \([0-9]*\) ms$/\1/p')
    if [ "${ms:-0}" -gt 5000 ]; then
      echo "  $target: $slow takes ${ms} ms on its own"
      status=1
    else
      rm -f "$slow"
    fi
  done
  grep -E '^#[0-9]+[[:space:]]+DONE|^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$log" |
    sed "s/^/  $target: /"
  echo "  $target: corpus $(find "$corpus" -type f | wc -l) files"
  if [ $status -ne 0 ]; then
    failed+=("$target")
    grep -E 'ERROR|SUMMARY|fuzz check failed|Test unit written' "$log" | head -8 | sed "s/^/  $target: /"
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: findings in ${failed[*]} (inputs in $FUZZ_DIR/artifacts, logs in $FUZZ_DIR/logs)"
  exit 1
fi
echo "fuzz: no findings"

#!/usr/bin/env bash
# Start/stop soak of the real zorvenia (make soak; not part of make test).
#
# Starts build/zorvenia under an X server of its own (Xvfb) SOAK_RUNS times
# (50 by default) and presses Esc at a different moment each time: in the
# setup dialog, while the show loads, during the loading picture's fade, and
# in each part of the show (ZORVENIA_START_ORDER reaches the later parts
# without waiting). Every run must end by itself with status 1 and no
# message, within SOAK_DEADLINE seconds of the Esc (a run still going then is
# a hang and is killed), and the settings file must be byte for byte what it
# was after the first run saved it.
#
# The moments are set from the first two runs: Enter in the setup dialog,
# then Esc at once; since Esc during loading is acted upon when the main loop
# starts, the time from Enter to the end is the loading time with its
# one-second fade, which places the fade and the show for the later runs.
#
# Usage: tests/e2e/soak.sh [BUILD_DIR]. Writes BUILD_DIR/soak/runs.txt (one
# line per run) and what a failed run printed (run-N-output.txt), prints a
# summary; exits 1 when any run failed.
set -u

build_dir=$(cd "${1:-build}" && pwd)
runs=${SOAK_RUNS:-50}
deadline=${SOAK_DEADLINE:-60}
program="$build_dir/zorvenia"
for tool in Xvfb xdotool sha256sum; do
  command -v "$tool" >/dev/null || { echo "soak: $tool is missing (make deps)" >&2; exit 2; }
done
[ -x "$program" ] && [ -f "$build_dir/Zorvenia.alf" ] || { echo "soak: build $program and its archive first" >&2; exit 2; }

out_dir="$build_dir/soak"
rm -rf "$out_dir"
mkdir -p "$out_dir/config"
results="$out_dir/runs.txt"
scratch=$(mktemp -d)
xvfb_pid=""
demo_pid=""
# Put before a command started in the background: the kernel kills it when
# this script ends, however it ends (the trap below is for the ordinary end).
tethered=(setpriv --pdeathsig KILL)

cleanup() {
  [ -n "$demo_pid" ] && kill -KILL "$demo_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# An X server on a free display number; it writes the number once it is ready.
"${tethered[@]}" Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb_pid=$!
for ((tries = 300; tries > 0; tries--)); do
  grep -q . "$scratch/display" 2>/dev/null && break
  sleep 0.1
done
grep -q . "$scratch/display" || { echo "soak: Xvfb did not start" >&2; exit 2; }
export DISPLAY=":$(head -n1 "$scratch/display")"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }
dialog_title="VantorII version 0.56 beta"  # the setup dialog's caption

# The setup dialog's window, once shown (empty when the program ended first
# or 60 seconds passed).
wait_for_dialog() {
  local tries=600 id name
  while [ $tries -gt 0 ] && kill -0 "$demo_pid" 2>/dev/null; do
    for id in $(xdotool search --onlyvisible --class zorvenia 2>/dev/null); do
      name=$(xdotool getwindowname "$id" 2>/dev/null)
      [ "$name" = "$dialog_title" ] && { echo "$id"; return; }
    done
    sleep 0.1
    tries=$((tries - 1))
  done
}

settings_file="$out_dir/config/VantorII/registry"
settings_hash=""
loaded_after=""  # seconds from Enter to the end of loading (the fade included)
max_exit=0
failures=0

# run_one NUMBER MOMENT ORDER DELAY [save]: MOMENT "dialog" presses Esc DELAY
# seconds after the setup dialog shows; any other presses Enter (OK) first
# and Esc DELAY seconds later. ORDER is ZORVENIA_START_ORDER ("-" for none).
run_one() {
  local number=$1 moment=$2 order=$3 delay=$4 save=${5:-} keys="Return"
  local output="$scratch/output" dialog t_enter t_esc t_end status ok=yes why=""
  [ -n "$save" ] && keys="alt+s Return"
  if [ "$order" = "-" ]; then
    XDG_CONFIG_HOME="$out_dir/config" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
      "${tethered[@]}" env -u ZORVENIA_START_ORDER "$program" >"$output" 2>&1 &
  else
    XDG_CONFIG_HOME="$out_dir/config" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
      ZORVENIA_START_ORDER="$order" "${tethered[@]}" "$program" >"$output" 2>&1 &
  fi
  demo_pid=$!
  dialog=$(wait_for_dialog)
  if [ -z "$dialog" ]; then
    ok=no why="no setup dialog"
    t_esc=$(now)
  elif [ "$moment" = dialog ]; then
    sleep "$delay"
    t_esc=$(now)
    xdotool windowfocus --sync "$dialog" key Escape 2>/dev/null
  else
    xdotool windowfocus --sync "$dialog" key --delay 50 $keys 2>/dev/null
    t_enter=$(now)
    sleep "$delay"
    t_esc=$(now)
    xdotool key Escape 2>/dev/null
  fi

  local polls=$((deadline * 20))
  while kill -0 "$demo_pid" 2>/dev/null && [ $polls -gt 0 ]; do
    sleep 0.05
    polls=$((polls - 1))
  done
  t_end=$(now)
  if kill -0 "$demo_pid" 2>/dev/null; then
    # Its children too: SDL shows a message box from a child process of its own.
    pkill -KILL -P "$demo_pid" 2>/dev/null
    kill -KILL "$demo_pid" 2>/dev/null
    ok=no why="${why:-still running ${deadline}s after Esc (hang)}"
  fi
  wait "$demo_pid" 2>/dev/null
  status=$?
  demo_pid=""
  local to_exit
  to_exit=$(elapsed "$t_esc" "$t_end")
  [ "$status" -eq 1 ] || { ok=no; why="${why:-status $status}"; }
  if grep -q -e "Demo Exit Message" -e "Vantor II -" "$output"; then
    ok=no why="${why:-a message: $(tr '\n' ' ' <"$output" | cut -c1-120)}"
  fi
  # The first run saved the settings; no run may change them afterwards.
  if [ -f "$settings_file" ]; then
    local hash
    hash=$(sha256sum <"$settings_file" | cut -d' ' -f1)
    if [ -z "$settings_hash" ]; then
      settings_hash=$hash
    elif [ "$hash" != "$settings_hash" ]; then
      ok=no why="${why:-the settings file changed}"
    fi
  elif [ -n "$settings_hash" ]; then
    ok=no why="${why:-the settings file is gone}"
  fi
  if [ "$moment" != dialog ] && [ -n "${t_enter:-}" ] && [ -z "$loaded_after" ]; then
    loaded_after=$(elapsed "$t_enter" "$t_end")
  fi
  max_exit=$(awk -v a="$max_exit" -v b="$to_exit" 'BEGIN { print (b > a) ? b : a }')
  if [ "$ok" != yes ]; then
    failures=$((failures + 1))
    cp "$output" "$out_dir/run-$number-output.txt"
  fi
  printf '%2d %-8s order %-3s esc %5ss  status %3s  esc->end %6ss  %s\n' \
    "$number" "$moment" "$order" "$delay" "$status" "$to_exit" "${why:-ok}" | tee -a "$results"
}

echo "soak: $runs runs of $program on $DISPLAY; log in $results"
n=1
# Calibration: Esc right after OK (the first run also saves the settings).
run_one $n loading - 0 save; n=$((n + 1))
run_one $n loading - 0; n=$((n + 1))
fade_at=$(awk -v l="$loaded_after" 'BEGIN { printf "%.2f", (l > 1.2) ? l - 1.0 : 0.2 }')
echo "soak: loading with its fade took ${loaded_after}s; the fade starts about ${fade_at}s after OK"

parts=(- 1 8 16 19 23 26 28 38 40 44)
dialog_runs=5 fade_runs=8
remaining=$((runs - n + 1))
loading_runs=$(((remaining - dialog_runs - fade_runs) / 3))
show_runs=$((remaining - dialog_runs - fade_runs - loading_runs))
for ((i = 0; i < dialog_runs && n <= runs; i++)); do
  run_one $n dialog - "$(awk -v i=$i 'BEGIN { printf "%.2f", i * 0.3 }')"; n=$((n + 1))
done
for ((i = 1; i <= loading_runs && n <= runs; i++)); do
  run_one $n loading - "$(awk -v i=$i -v k=$loading_runs -v f="$fade_at" 'BEGIN { printf "%.2f", f * i / (k + 1) }')"
  n=$((n + 1))
done
for ((i = 0; i < fade_runs && n <= runs; i++)); do
  run_one $n fade - "$(awk -v i=$i -v k=$fade_runs -v f="$fade_at" 'BEGIN { printf "%.2f", f + (i + 0.5) / k }')"
  n=$((n + 1))
done
for ((i = 0; i < show_runs && n <= runs; i++)); do
  order=${parts[$((i % ${#parts[@]}))]}
  # Into the part: 1 to 5 seconds after the loading ended.
  run_one $n show "$order" "$(awk -v i=$i -v l="$loaded_after" 'BEGIN { printf "%.2f", l + 1 + (i % 5) }')"
  n=$((n + 1))
done

echo "soak: $((n - 1)) runs, $failures failed; longest time from Esc to the end: ${max_exit}s"
# Per moment: runs, statuses seen, longest time from Esc to the end.
awk '{ runs[$2]++; status[$2] = status[$2] (index(status[$2], " " $8 " ") ? "" : " " $8 " ");
       t = $10 + 0; if (t > worst[$2]) worst[$2] = t }
     END { for (m in runs) printf "  %-8s %2d runs, status%s longest Esc to end %.2fs\n", m, runs[m], status[m], worst[m] }' "$results"
[ "$failures" -eq 0 ]
